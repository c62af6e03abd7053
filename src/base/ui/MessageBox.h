#pragma once

#include "base/UserPrompt.h"

#include <QString>

class QWidget;

// The program's message boxes: one of four kinds, translated titles and buttons, the
// button pressed as the result.
namespace MessageBox {

UserPrompt::Button show(QWidget *parent, UserPrompt::Kind kind, const QString &text, int buttons);
// Scripted runs (--quit-after-start) show no boxes: the text goes to the log and the
// box answers with its cancelling button.
void setInteractive(bool interactive);
bool isInteractive();
inline void error(QWidget *parent, const QString &text) { show(parent, UserPrompt::Kind::Error, text, UserPrompt::Ok); }
inline void warning(QWidget *parent, const QString &text)
{
    show(parent, UserPrompt::Kind::Warning, text, UserPrompt::Ok);
}
inline void information(QWidget *parent, const QString &text)
{
    show(parent, UserPrompt::Kind::Information, text, UserPrompt::Ok);
}
inline bool confirm(QWidget *parent, const QString &text)
{
    return show(parent, UserPrompt::Kind::Confirmation, text, UserPrompt::Yes | UserPrompt::No) == UserPrompt::Yes;
}

} // namespace MessageBox

// Answers the core's questions with message boxes and its choices with a list. Scripted
// runs cancel choices. Commands with questions of their own derive from it.
class DialogPrompt : public UserPrompt
{
public:
    explicit DialogPrompt(QWidget *parent) : m_parent(parent) {}
    Button ask(Kind kind, const QString &text, int buttons) override;
    int choose(const QString &caption, const QStringList &actions, int preselected) override;

protected:
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent;
};
