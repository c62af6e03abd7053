/*
 * A main window for tools that deletes itself when closed, with a Close toolbar and a context menu
 * of panels that lists the status line and every registered toolbar. When it is destroyed it
 * stores its toolbar layout, geometry and status-line choice under Settings/ plus the class name,
 * and restoreToolBars reads them back. restoreToolBars should run after all toolbars are added,
 * because restoreState matches bars by object name.
 */
#include "base/ui/ToolWindow.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

ToolWindow::ToolWindow(const QString &className, QWidget *parent) : QMainWindow(parent), m_className(className)
{
    setObjectName(className);
    setAttribute(Qt::WA_DeleteOnClose);
    // Creates the status bar now, so the first menu item can be connected to it.
    statusBar();
    m_panelMenu = new QMenu(this);
    QAction *status = m_panelMenu->addAction(tr("Status line"));
    status->setCheckable(true);
    // The status item must stay the first action of the panel menu, because the destructor and
    // restoreToolBars find it by that position.
    status->setChecked(true);
    connect(status, &QAction::toggled, statusBar(), &QWidget::setVisible);
    m_panelMenu->addSeparator();
    m_main = new QToolBar(tr("Main"), this);
    m_main->setObjectName(QStringLiteral("tbMain"));
    QAction *exit = m_main->addAction(tr("Close"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addToolBar(m_main);
    registerToolBar(m_main);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_panelMenu->popup(mapToGlobal(pos)); });
}

ToolWindow::~ToolWindow()
{
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    s.setValue(QStringLiteral("Settings/") + m_className + QStringLiteral("/toolbars"), saveState());
    s.setValue(QStringLiteral("Settings/") + m_className + QStringLiteral("/geometry"), saveGeometry());
    // The item, not the bar: a hidden window's bar reads as invisible.
    s.setValue(QStringLiteral("Settings/") + m_className + QStringLiteral("/statusbar"),
               m_panelMenu->actions().first()->isChecked());
}

void ToolWindow::registerToolBar(QToolBar *bar)
{
    // Using the bar's own toggle action keeps the menu tick in step with the bar's visibility.
    QAction *item = bar->toggleViewAction();
    item->setText(bar->windowTitle());
    m_panelMenu->addAction(item);
}

QToolBar *ToolWindow::addTool(const QString &name, const QString &caption)
{
    auto *bar = new QToolBar(caption, this);
    bar->setObjectName(name);
    addToolBar(bar);
    registerToolBar(bar);
    return bar;
}

void ToolWindow::restoreToolBars()
{
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    restoreGeometry(s.value(QStringLiteral("Settings/") + m_className + QStringLiteral("/geometry")).toByteArray());
    restoreState(s.value(QStringLiteral("Settings/") + m_className + QStringLiteral("/toolbars")).toByteArray());
    // When nothing is stored, the status line is shown.
    const bool status =
        s.value(QStringLiteral("Settings/") + m_className + QStringLiteral("/statusbar"), true).toBool();
    m_panelMenu->actions().first()->setChecked(status);
}
