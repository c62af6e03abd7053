// The main window's print and export commands: they hand the marked nodes to the reports
// and to the spreadsheet export.
#include "app/MainWindow.h"
#include "app/WaitWindowProgress.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "export/ui/ExportWindow.h"
#include "reports/DataTreeReport.h"
#include "reports/ui/AlarmsWindow.h"
#include "reports/ui/PrintCommands.h"
#include "reports/ui/ReportRunner.h"
#include "reports/ui/ShownTreeLines.h"
#include "views/ui/DataPanel.h"
#include "views/ui/FftFilterBar.h"
#include "views/ui/FrequencySettingsWindow.h"
#include "views/ui/StackView.h"

#include <QTreeView>

// Each batch command needs a tree context and a non-empty batch; the WaitWindowProgress wraps
// progress() for as long as the command runs.
void MainWindow::printData()
{
    TreeContext *ctx = treeContext(m_role);
    const QVector<NodeRef> nodes = batchNodes();
    if (!ctx || nodes.isEmpty())
        return;
    // Without a filter bar, the preset keeps its default values.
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
    // Prints the lines the view now shows, so collapsed branches and filtered nodes are left out;
    // no progress is reported.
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
    const QVector<NodeRef> nodes = shownMeasurementsBelow(m_role, selectedNode());
    std::optional<TrendSource::Loaded> loaded;
    {
        WaitWindowProgress shown(progress());
        loaded = StackView::load(this, *ctx, nodes, shown, *m_prompt, settings().NoiseReduction);
    }
    if (loaded)
        StackView::showModal(this, *loaded);
}

void MainWindow::showAlarms()
{
    TreeContext *ctx = treeContext(m_role);
    NodeTreeModel *model = treeModel(m_role);
    if (!ctx || !model || !ctx->module.tablesOpen())
        return;
    // Marked nodes take priority; if none are marked, the selected real node is used, and the list
    // may still be empty.
    QList<QModelIndex> starts = model->markedNodes();
    const QModelIndex selected = selectedNode();
    if (starts.isEmpty() && selected.isValid() && !model->isPlaceholder(selected))
        starts << selected;
    QVector<NodeRef> nodes;
    QStringList names;
    for (const QModelIndex &i : std::as_const(starts)) {
        nodes << refOf(m_role, i);
        names << model->path(i);
    }
    AlarmsWindow alarms(*ctx, nodes, names.join(QStringLiteral(", ")), this);
    const DatabaseRole role = m_role;
    // role is captured by value, so activations go to the tree the window was opened for even if
    // m_role changes. A measurement missing from the tree is shown straight in the panel with an
    // empty path, and the graph opens in both cases.
    connect(&alarms, &AlarmsWindow::measurementActivated, this, [this, role, ctx](const NodeRef &measurement) {
        // As a double click in the tree, then the graph window.
        const QModelIndex at = nodeIndex(role, measurement);
        if (at.isValid()) {
            view(role).tree->setCurrentIndex(at);
            view(role).tree->scrollTo(at);
            showNode(at);
        } else {
            m_dataPanel->showNode(*ctx, role, measurement, QString());
        }
        m_dataPanel->openGraph();
    });
    alarms.exec();
}
