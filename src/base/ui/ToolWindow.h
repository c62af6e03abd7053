#pragma once

#include <QMainWindow>

class QMenu;
class QToolBar;

// The base of the tool windows (graph, trend, pictures): a main toolbar with an exit
// button, a status bar, a panel menu with "Status line" and one item per toolbar, and
// toolbar positions kept in the window-state storage under the window's class name.
class ToolWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ToolWindow(const QString &className, QWidget *parent = nullptr);
    ~ToolWindow() override;

    QToolBar *mainToolBar() const { return m_main; }
    QMenu *panelMenu() const { return m_panelMenu; }
    // Adds a toolbar with a ticked item in the panel menu.
    QToolBar *addTool(const QString &name, const QString &caption);
    // Call once the subclass has added its toolbars: restores their positions.
    void restoreToolBars();

private:
    void registerToolBar(QToolBar *bar);

    QString m_className;
    QToolBar *m_main;
    QMenu *m_panelMenu;
};
