#pragma once

#include <QDialog>
#include <QStringList>

// "Routes file action": what to do with a route file that is on the instrument already.
// One button per action in the given order; single answers on the left, their "all"
// forms beside them, the last action (cancel) on a row of its own. Closing the window
// answers the last action.
class RouteFileActionDialog : public QDialog
{
    Q_OBJECT
public:
    RouteFileActionDialog(const QString &text, const QStringList &actions, QWidget *parent = nullptr);
    // The index of the action chosen.
    int result() const { return m_result; }

    // Shows the dialog and returns the index of the action chosen.
    static int ask(QWidget *parent, const QString &text, const QStringList &actions);

private:
    int m_result = -1;
};
