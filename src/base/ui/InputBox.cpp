/*
 * Builds a modal one-line input dialog centred on the primary screen. The static ask runs it and
 * writes the edited text back only when OK is pressed; on Cancel or close the text stays
 * unchanged.
 */
#include "base/ui/InputBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

InputBox::InputBox(const QString &title, const QString &prompt, const QString &text, QWidget *parent)
    : QDialog(parent), m_edit(new QLineEdit(text, this))
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    m_edit->setMaxLength(255);
    m_edit->selectAll();
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // 180 quarter character widths by 63 eighth character heights, as dialog units go.
    const QFontMetrics fm(font());
    // For example, an average character width of 6 and a line height of 16 give 270 by 126 pixels.
    resize(180 * fm.averageCharWidth() / 4, 63 * fm.height() / 8);
    // The dialog is centred on the whole primary screen rather than on the parent, and is not
    // moved when there is no primary screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool InputBox::ask(QWidget *parent, const QString &title, const QString &prompt, QString &text)
{
    InputBox box(title, prompt, text, parent);
    if (box.exec() != QDialog::Accepted)
        return false;
    text = box.edit()->text();
    return true;
}
