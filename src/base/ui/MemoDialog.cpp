/*
 * Shows a multi-line plain-text editor with OK and Cancel. edit runs it modally and replaces text
 * with the edited contents only on OK; otherwise it returns false and leaves text unchanged.
 */
#include "base/ui/MemoDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MemoDialog::MemoDialog(const QString &text, QWidget *parent) : QDialog(parent), m_edit(new QPlainTextEdit(text, this))
{
    // The fixed object name lets findChild or a style sheet address the dialog.
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(tr("Changing a memo"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 260);
}

QString MemoDialog::text() const { return m_edit->toPlainText(); }

bool MemoDialog::edit(QWidget *parent, QString &text)
{
    MemoDialog dialog(text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.text();
    return true;
}
