// The main window's print commands: they hand the marked nodes to the reports.
#include "app/MainWindow.h"
#include "app/WaitWindowProgress.h"
#include "db/tree/TreeContext.h"
#include "base/ProgressReporter.h"
#include "reports/DataTreeReport.h"
#include "reports/ui/PrintCommands.h"
#include "reports/ui/ReportRunner.h"
#include "views/ui/DataPanel.h"
#include "views/ui/FftFilterBar.h"

#include <QTreeView>

void MainWindow::printData()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    PrintCommands::FftFilterPreset filter;
    if (FftFilterBar *bar = m_dataPanel->filterBar()) {
        filter.active = bar->isActive();
        filter.quantity = bar->quantity();
        filter.threshold = bar->threshold();
    }
    WaitWindowProgress shown(progress());
    PrintCommands::printData(this, *ctx, nodes, shown, filter);
}

void MainWindow::printGeneralLevel()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    WaitWindowProgress shown(progress());
    PrintCommands::printGeneralLevel(this, *ctx, nodes, shown);
}

void MainWindow::printCatalogue()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    WaitWindowProgress shown(progress());
    PrintCommands::printCatalogue(this, *ctx, nodes, shown);
}

namespace {

void collectShown(const QTreeView *view, const QModelIndex &parent, int level, QVector<DataTreeReport::Line> &out)
{
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (view->isRowHidden(r, parent))
            continue;
        DataTreeReport::Line line;
        line.level = level;
        line.name = index.data(Qt::DisplayRole).toString();
        line.hasChildren = model->hasChildren(index);
        line.open = line.hasChildren && view->isExpanded(index);
        line.isLast = r == rows - 1;
        out.append(line);
        if (line.open)
            collectShown(view, index, level + 1, out);
    }
}

} // namespace

void MainWindow::printTree()
{
    const QTreeView *view = tree(m_role);
    if (!view || !view->model())
        return;
    QVector<DataTreeReport::Line> lines;
    collectShown(view, view->rootIndex(), 0, lines);
    DataTreeReport report(lines);
    NullProgress progress;
    ReportRunner::preview(this, report, progress);
}
