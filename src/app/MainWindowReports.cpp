// The main window's print and export commands: they hand the marked nodes to the reports
// and to the spreadsheet export.
#include "app/MainWindow.h"
#include "app/WaitWindowProgress.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/tree/TreeContext.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "export/ui/ExportWindow.h"
#include "reports/DataTreeReport.h"
#include "reports/ui/PrintCommands.h"
#include "reports/ui/ReportRunner.h"
#include "reports/ui/ShownTreeLines.h"
#include "views/ui/DataPanel.h"
#include "views/ui/FftFilterBar.h"
#include "views/ui/FrequencySettingsWindow.h"
#include "views/ui/StackView.h"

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

void MainWindow::exportToExcel()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    WaitWindowProgress shown(progress());
    ExportWindow::exportMeasurements(this, *ctx, nodes, shown);
}

void MainWindow::printDefectFrequencies(bool shortForm)
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    WaitWindowProgress shown(progress());
    PrintCommands::printDefectFrequencies(this, *ctx, nodes, shown, shortForm);
}

void MainWindow::openSummaryReport()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (ctx && !nodes.isEmpty())
        FrequencySettingsWindow::open(this, *ctx, nodes);
}

void MainWindow::printTree()
{
    const QTreeView *view = tree(m_role);
    if (!view || !view->model())
        return;
    DataTreeReport report(shownTreeLines(view));
    NullProgress progress;
    ReportRunner::preview(this, report, progress);
}

void MainWindow::showTrend()
{
    TreeContext *ctx = treeContext(m_role);
    NodeTreeModel *model = treeModel(m_role);
    if (!ctx || !model)
        return;
    // The measurements among the marked nodes (or under the selected one), in tree order.
    const auto byLevel = model->nodesByLevel(selectedNode());
    QVector<NodeRef> nodes;
    for (const QModelIndex &i : byLevel.at(NodeLevel::Measurement))
        nodes << refOf(m_role, i);
    std::optional<TrendSource::Loaded> loaded;
    {
        WaitWindowProgress shown(progress());
        loaded = StackView::load(this, *ctx, nodes, shown, *m_prompt, settings().NoiseReduction);
    }
    if (loaded)
        StackView::showModal(this, *loaded);
}
