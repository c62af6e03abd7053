/*
 * Builds message boxes from a kind and an OR of UserPrompt buttons, taking the title and button
 * captions from the text catalogue, and returns the button clicked. When not interactive, no box
 * is shown: the text is logged on one line and an answer is picked without asking anyone.
 * DialogPrompt sends the core's questions to these boxes and its choices to a list dialog, and it
 * cancels choices when nobody can answer.
 */
#include "base/ui/MessageBox.h"

#include "base/Log.h"
#include "base/Texts.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace MessageBox {

namespace {
bool g_interactive = true;
}

void setInteractive(bool interactive) { g_interactive = interactive; }
bool isInteractive() { return g_interactive; }

UserPrompt::Button show(QWidget *parent, UserPrompt::Kind kind, const QString &text, int buttons)
{
    if (!g_interactive) {
        Log::append(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        // The first requested button in this order is the answer, so cancelling answers win:
        // Cancel|Yes gives Cancel and Yes|No gives No. When none of these was requested, the
        // answer is Ok.
        for (UserPrompt::Button b : {UserPrompt::Cancel, UserPrompt::No, UserPrompt::Abort, UserPrompt::NoToAll,
                                     UserPrompt::Ok, UserPrompt::Yes})
            if (buttons & b)
                return b;
        return UserPrompt::Ok;
    }
    QMessageBox box(parent);
    // Windows use CR LF inside message texts; Qt wants plain line feeds.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (kind) {
    case UserPrompt::Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(Texts::text(QStringLiteral("strMsgWarning")));
        break;
    case UserPrompt::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(Texts::text(QStringLiteral("strMsgError")));
        break;
    case UserPrompt::Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(Texts::text(QStringLiteral("strMsgInformation")));
        break;
    case UserPrompt::Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(Texts::text(QStringLiteral("strMsgConfirm")));
        break;
    }
    struct ButtonText {
        UserPrompt::Button button;
        const char *id;
        QMessageBox::ButtonRole role;
    };
    // This order decides the order in which buttons are added and so the default button, which is
    // the first one added; for example, Yes|No makes Yes the default.
    static const ButtonText kButtons[] = {
        {UserPrompt::Yes, "strBtnYes", QMessageBox::YesRole},
        {UserPrompt::YesToAll, "strBtnYesToAll", QMessageBox::YesRole},
        {UserPrompt::No, "strBtnNo", QMessageBox::NoRole},
        {UserPrompt::NoToAll, "strBtnNoToAll", QMessageBox::NoRole},
        {UserPrompt::Ok, "strBtnOk", QMessageBox::AcceptRole},
        {UserPrompt::All, "strBtnAll", QMessageBox::AcceptRole},
        {UserPrompt::Retry, "strBtnRetry", QMessageBox::AcceptRole},
        {UserPrompt::Ignore, "strBtnIgnore", QMessageBox::AcceptRole},
        {UserPrompt::Abort, "strBtnAbort", QMessageBox::RejectRole},
        {UserPrompt::Cancel, "strBtnCancel", QMessageBox::RejectRole},
    };
    QHash<QAbstractButton *, UserPrompt::Button> map;
    UserPrompt::Button escape = UserPrompt::NoButton;
    for (const ButtonText &b : kButtons) {
        if (!(buttons & b.button))
            continue;
        QPushButton *pb = box.addButton(Texts::text(QString::fromLatin1(b.id)), b.role);
        map.insert(pb, b.button);
        // escape ends up as the last reject-role or no-role button, or as the first button when
        // none has such a role. For example, Yes|No|Cancel ends with Cancel, and Ok|Retry ends
        // with Ok.
        if (b.role == QMessageBox::RejectRole || b.role == QMessageBox::NoRole || escape == UserPrompt::NoButton)
            escape = b.button;
        if (map.size() == 1)
            box.setDefaultButton(pb);
    }
    // When no known button was requested, an OK button is added but escape stays NoButton, so
    // closing the box without clicking returns NoButton.
    if (map.isEmpty())
        map.insert(box.addButton(Texts::text(QStringLiteral("strBtnOk")), QMessageBox::AcceptRole), UserPrompt::Ok);
    box.exec();
    // A click on no mapped button, such as closing the box, returns escape.
    return map.value(box.clickedButton(), escape);
}

} // namespace MessageBox

UserPrompt::Button DialogPrompt::ask(Kind kind, const QString &text, int buttons)
{
    return MessageBox::show(m_parent, kind, text, buttons);
}

int DialogPrompt::choose(const QString &caption, const QStringList &actions, int preselected)
{
    // Scripted runs have nobody to answer: the question goes to the log and is cancelled.
    if (!MessageBox::isInteractive()) {
        Log::append(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                    + QStringLiteral(" - cancelled (no user to answer)"));
        return -1;
    }
    bool ok = false;
    // The list cannot be edited, and a negative preselection becomes 0. The chosen text is mapped
    // back with indexOf, so when actions repeat, the index of the first match is returned.
    const QString item = QInputDialog::getItem(m_parent, caption, caption, actions, qMax(0, preselected), false, &ok);
    return ok ? int(actions.indexOf(item)) : -1;
}
