#pragma once

#include <QString>
#include <QStringList>

// Questions that an operation must ask in its middle (replace a name? create a folder?).
// The core never shows a dialog; it asks through this interface, which the windows answer
// with a message box, the command-line tool with its flags and the tests with a script.
class UserPrompt
{
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum Button {
        NoButton = 0,
        Yes = 0x1,
        No = 0x2,
        Ok = 0x4,
        Cancel = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
        All = 0x80,
        NoToAll = 0x100,
        YesToAll = 0x200,
    };

    virtual ~UserPrompt() = default;

    // Shows text with the given buttons (an OR of Button) and returns the one chosen.
    virtual Button ask(Kind kind, const QString &text, int buttons) = 0;
    // Lets the user pick one of several actions; returns its index or -1 for cancel.
    virtual int choose(const QString &caption, const QStringList &actions, int preselected)
    {
        Q_UNUSED(caption);
        Q_UNUSED(actions);
        return preselected;
    }
};
