/*
 * Builds the data side of the main window: a path label above eight tab pages. Only the data page
 * (a value table and a summary table) and the spectrum page (a chart) get content here. showNode
 * clears the panel, records which node is shown, switches to the page tabPage names for that
 * node's kind, and, for a measurement, reads it, computes its values and fills the tables and the
 * chart. leaveNode hands the current page back to setTabPage for that kind of node. Tab texts and
 * page names live in two parallel arrays indexed by tab position.
 */
#include "app/ui/TDataPanel.h"

#include "app/Settings.h"
#include "app/Texts.h"
#include "app/ui/Chart.h"
#include "app/ui/MeasurementTableModel.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "meas/MeasCalculations.h"
#include "meas/ValueTables.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These strings are only marked for translation here. retranslateUi translates them by tab index,
// so their order must match kPageNames.
const char *const kPageTexts[] = {
    QT_TRANSLATE_NOOP("TMainForm", "Picture"),    QT_TRANSLATE_NOOP("TMainForm", "Data"),
    QT_TRANSLATE_NOOP("TMainForm", "Spectrum"),   QT_TRANSLATE_NOOP("TMainForm", "Parameters"),
    QT_TRANSLATE_NOOP("TMainForm", "Properties"), QT_TRANSLATE_NOOP("TMainForm", "Mask"),
    QT_TRANSLATE_NOOP("TMainForm", "Node resourse"), QT_TRANSLATE_NOOP("TMainForm", "Attributes"),
};
// These page object names are what tabPage and setTabPage work with, and what showNode searches
// for.
const char *const kPageNames[] = {"tsPicture", "tsData", "tsSpectr", "tsParameters",
                                  "tsProperties", "tsMask", "tsResource", "tsAttributes"};

} // namespace

TDataPanel::TDataPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_activePath = new QLabel(this);
    m_activePath->setObjectName(QStringLiteral("PanelActivePath"));
    layout->addWidget(m_activePath);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcData"));
    // Tabs are added in array order, so widget(1) is the data page and widget(2) the spectrum
    // page.
    for (const char *name : kPageNames) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(name));
        m_pages->addTab(page, QString());
    }
    // Data page: the type's name, the value grid and the summary grid below a splitter.
    {
        QWidget *page = m_pages->widget(1);
        auto *v = new QVBoxLayout(page);
        m_dataTypeLabel = new QLabel(page);
        m_dataTypeLabel->setObjectName(QStringLiteral("lblDataType"));
        v->addWidget(m_dataTypeLabel);
        auto *split = new QSplitter(Qt::Vertical, page);
        auto *values = new QTableView(split);
        values->setObjectName(QStringLiteral("gridData"));
        // Each model is parented to its view and is deleted with it.
        m_valueModel = new MeasurementTableModel(values);
        values->setModel(m_valueModel);
        auto *summary = new QTableView(split);
        summary->setObjectName(QStringLiteral("gridSummary"));
        m_summaryModel = new MeasurementTableModel(summary);
        summary->setModel(m_summaryModel);
        // Stretch 1 gives the splitter all the height left below the type label.
        v->addWidget(split, 1);
    }
    // Spectrum page: the chart preview.
    {
        QWidget *page = m_pages->widget(2);
        auto *v = new QVBoxLayout(page);
        m_chart = new QCustomPlot(page);
        m_chart->setObjectName(QStringLiteral("chartPreview"));
        m_chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        v->addWidget(m_chart);
    }
    layout->addWidget(m_pages, 1);
    m_pages->setCurrentIndex(0);
    retranslateUi();
}

void TDataPanel::retranslateUi()
{
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabText(i, QCoreApplication::translate("TMainForm", kPageTexts[i]));
    // While a node is shown the label holds its type name, so a language switch leaves it alone.
    if (!m_shown.isValid())
        m_dataTypeLabel->setText(QCoreApplication::translate("TMainForm", "No data"));
}

void TDataPanel::setPath(const QString &path) { m_activePath->setText(path); }

void TDataPanel::leaveNode()
{
    // The page last used for this kind of node comes back next time.
    if (m_shown.isValid() && !m_shownTemplate)
        setTabPage(m_shown.level, m_shownType, false, m_pages->currentWidget()->objectName());
}

void TDataPanel::clear()
{
    m_valueModel->setTable(MeasurementTable());
    m_summaryModel->setTable(MeasurementTable());
    m_dataTypeLabel->setText(QCoreApplication::translate("TMainForm", "No data"));
    m_chart->clearGraphs();
    m_chart->clearPlottables();
    m_chart->replot();
    // After this reset, isShown() is false for every node and leaveNode() does nothing until the
    // next showNode.
    m_shownRole = -1;
    m_shown = NodeRef();
    m_shownType = 0;
    m_shownTemplate = false;
}

void TDataPanel::showNode(TreeContext &ctx, int role, const NodeRef &ref, int type, bool isTemplate, const QString &path)
{
    setPath(path);
    clear();
    m_shownRole = role;
    m_shown = ref;
    // Only measurements keep their type. Other levels use 0, so all nodes of one level share one
    // page choice.
    m_shownType = ref.level == NodeLevel::Measurement ? type : 0;
    m_shownTemplate = isTemplate;
    const QString page = tabPage(ref.level, m_shownType, m_shownTemplate, m_pages->currentWidget()->objectName());
    // findChild searches recursively, so the indexOf check makes sure the widget found is a tab
    // page itself and not a widget nested inside a page.
    if (QWidget *w = m_pages->findChild<QWidget *>(page); w && m_pages->indexOf(w) >= 0)
        m_pages->setCurrentWidget(w);
    if (ref.level != NodeLevel::Measurement)
        return;
    TNodeData data;
    // If reading fails or there is no measurement, the panel stays cleared and shows "No data".
    if (!NodeDataReader(ctx).read(ref, &data, true) || !data.measurement)
        return;
    DecodedMeasurement &m = *data.measurement;
    m_dataTypeLabel->setText(data.typeName);
    // Templates show only their type name, with no values and no preview.
    if (data.isTemplate)
        return;
    // Values are computed with the current settings before either table is filled.
    ComputeMeasurementValues(m, settings().ConvertTo_1_3, settings().NoiseReduction);
    MeasurementTable values = MeasurementTable::gridData();
    FillValueTable(values, m, false);
    m_valueModel->setTable(values);
    MeasurementTable summary = MeasurementTable::summaryData();
    FillSummaryTable(summary, m, false);
    m_summaryModel->setTable(summary);

    // The preview: the measured quantity over frequency (or time), bars for 1/3 octave.
    const DecodedMeasurement &shown = (settings().ConvertTo_1_3 && m.thirdOctave) ? *m.thirdOctave : m;
    // Type 3 plots its bands. Other types pick y by quantity, clamped to 0..2, so a quantity of 5
    // reads y[2].
    const QVector<double> &y = shown.type == 3 ? shown.bands : shown.y[qBound(0, shown.quantity, 2)];
    // The graph is drawn only when x is non-empty and matches y in length. Otherwise the chart
    // stays empty, but it is still replotted.
    if (!shown.x.isEmpty() && shown.x.size() == y.size()) {
        QCPGraph *graph = m_chart->addGraph();
        // The true flag tells QCustomPlot the keys are already sorted, so x must be ascending.
        graph->setData(shown.x, y, true);
        // Series index: type 3 gives 0, type 6 gives 2, type 8 gives 3, and every other type gives
        // 1.
        graph->setName(Texts::seriesName(shown.type == 3 ? 0 : shown.type == 6 ? 2 : shown.type == 8 ? 3 : 1));
        if (shown.type == 3 || shown.type == 4)
            graph->setLineStyle(QCPGraph::lsStepCenter);
        m_chart->xAxis->setLabel(shown.type == 6 ? QCoreApplication::translate("TMainForm", "Time, s")
                                                 : QCoreApplication::translate("TMainForm", "Frequency, Hz"));
        m_chart->yAxis->setLabel(Texts::modeUnit(shown.quantity));
        m_chart->rescaleAxes();
    }
    m_chart->replot();
}
