/*
 * Asks for a node name in a line edit and accepts only a name that no sibling has. ask() builds
 * the dialog, runs it modally and copies the text back only on Save. save() checks the sibling
 * names before accepting. The event filter drops key presses that carry characters above code 128
 * when national characters are not allowed.
 */
#include "db/tree/ui/NameDialog.h"

#include "base/ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameDialog::NameDialog(const QString &title, const QString &prompt, int maxLength, const QStringList &siblingNames,
                       const QString &name, bool nationalAllowed, QWidget *parent)
    : QDialog(parent), m_siblings(siblingNames), m_national(nationalAllowed)
{
    setObjectName(QStringLiteral("frmName"));
    setWindowTitle(title.isEmpty() ? tr("Enter name") : title);
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(prompt, this);
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("edName"));
    // A maxLength of 0 or less leaves the edit without a limit.
    if (maxLength > 0)
        m_edit->setMaxLength(maxLength);
    // The dialog sees the edit's key presses before the edit does.
    m_edit->installEventFilter(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NameDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString NameDialog::name() const { return m_edit->text(); }

bool NameDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Without national characters, typed characters above code 128 are ignored.
    if (watched == m_edit && !m_national && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (const QChar c : text)
            if (c.unicode() > 128)
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NameDialog::save()
{
    // The comparison is exact, so "abc" passes beside "ABC". Because the list includes the node
    // itself, saving a rename with the name unchanged is refused too.
    if (m_siblings.contains(name(), Qt::CaseSensitive)) {
        MessageBox::error(this, tr("This name alredy exists. Duplicate names on same level not allowed."));
        // The dialog stays open so the user can try another name.
        return;
    }
    accept();
}

bool NameDialog::ask(QWidget *parent, const QString &title, const QString &prompt, int maxLength,
                     const QStringList &siblingNames, QString &name, bool nationalAllowed)
{
    NameDialog dialog(title, prompt, maxLength, siblingNames, name, nationalAllowed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On Cancel the caller's name is left untouched.
    name = dialog.name();
    return true;
}
