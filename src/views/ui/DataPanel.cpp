/*
 * A tabbed panel that shows one tree node at a time: its picture and remarks, measurement values
 * and summary, spectrum preview, template set-up, properties, masks, node resource and attributes.
 * showNode clears the panel, reads the node into m_data, and records the context, data folder,
 * node and type. It then sets each page's visibility, decodes and draws a measurement, and returns
 * to the page last used for that kind of node. The value table is filled lazily, the first time
 * the Data page becomes current. leaveNode and clearShown store remarks, picture notation and the
 * current page before the shown state is dropped.
 */
#include "views/ui/DataPanel.h"

#include "base/DatabaseRole.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/ui/AnimationBand.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/GroupedHeaderView.h"
#include "base/ui/MessageBox.h"
#include "base/ui/WaitWindow.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeAttributes.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/NodeRemarks.h"
#include "db/tree/ShownNodeWriter.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/AttributeGrid.h"
#include "db/tree/ui/NodePicturePage.h"
#include "db/tree/ui/NodePropertiesFrame.h"
#include "db/tree/ui/PictureViewWindow.h"
#include "db/tree/ui/RemarksGrid.h"
#include "meas/VibrationSeverity.h"
#include "meas/ui/MeasurementTableModel.h"
#include "meas/ui/SetupEditor.h"
#include "views/FftLevelFilter.h"
#include "views/GraphSource.h"
#include "views/MaskMeasurement.h"
#include "views/MeasurementPresentation.h"
#include "views/PreviewSeries.h"
#include "views/ui/FftFilterBar.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/LinearMaskList.h"
#include "views/ui/MasksTab.h"
#include "views/ui/NodeResourceTab.h"
#include "views/ui/PreviewChart.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Tab captions in page order. retranslateUi looks them up by tab index, so their order must match
// kPageNames.
const char *const kPageTexts[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Picture"),       QT_TRANSLATE_NOOP("MainWindow", "Data"),
    QT_TRANSLATE_NOOP("MainWindow", "Spectrum"),      QT_TRANSLATE_NOOP("MainWindow", "Parameters"),
    QT_TRANSLATE_NOOP("MainWindow", "Properties"),    QT_TRANSLATE_NOOP("MainWindow", "Mask"),
    QT_TRANSLATE_NOOP("MainWindow", "Node resource"), QT_TRANSLATE_NOOP("MainWindow", "Attributes"),
};
// Page object names, one page made per name in this order. The remembered page of a node kind is
// matched against these names, so renaming one loses the pages stored under the old name.
const char *const kPageNames[] = {"tsPicture",    "tsData", "tsSpectr",   "tsParameters",
                                  "tsProperties", "tsMask", "tsResource", "tsAttributes"};

QString noData() { return QCoreApplication::translate("MainWindow", "No data"); }

// Only these types get a Spectrum page and can open the graph window.
bool isChartType(MeasurementType type)
{
    return type == MeasurementType::ThirdOctave || type == MeasurementType::Fft || type == MeasurementType::Signal
           || type == MeasurementType::Apfc;
}

// The data page follows the settings: conversion to 1/3 octave, noise reduction, deleted rows.
MeasurementPresentation::Options presentationOptions()
{
    // The settings are read on each call, so a change applies the next time a record is chosen or
    // calculated.
    MeasurementPresentation::Options o;
    o.thirdOctave = settings().ConvertTo_1_3;
    o.noiseReduction = settings().NoiseReduction;
    o.showDeleted = settings().ShowDeleted;
    return o;
}

// One line per remark: a dated entry gives its day, month and year, a space and the trimmed text;
// an undated entry gives only the text.
QString remarksText(const QVector<RemarkEntry> &entries)
{
    QStringList lines;
    for (const RemarkEntry &e : entries)
        lines << (e.date.isValid() ? e.date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') : QString())
                     + e.text.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Tabs are created with empty captions, which retranslateUi fills. Each block then fills one page,
// and clear() at the end leaves the panel showing no node.
DataPanel::DataPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_activePath = new QLabel(this);
    m_activePath->setObjectName(QStringLiteral("PanelActivePath"));
    layout->addWidget(m_activePath);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcData"));
    // One empty page per name, in order, so each tab index equals its page constant.
    for (const char *name : kPageNames) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(name));
        m_pages->addTab(page, QString());
    }
    // Picture page: the picture itself belongs to the pictures; below it the remarks list.
    {
        auto *v = new QVBoxLayout(m_pages->widget(PicturePage));
        m_picture = new NodePicturePage(m_pages->widget(PicturePage));
        v->addWidget(m_picture, 1);
        connect(m_picture, &NodePicturePage::viewRequested, this, &DataPanel::viewPicture);
        m_remarks = new RemarksGrid(m_pages->widget(PicturePage));
        v->addWidget(m_remarks);
        // An edit marks the remarks as unsaved, to be stored by clearShown or leaveNode, and is
        // mirrored to the Properties page at once.
        connect(m_remarks, &RemarksGrid::remarksChanged, this, [this] {
            m_remarksChanged = true;
            m_properties->setRemarks(remarksText(m_remarks->entries()));
        });
    }
    createDataPage(m_pages->widget(DataPage));
    // Spectrum page: the chart preview and the measurement's data remark.
    {
        auto *v = new QVBoxLayout(m_pages->widget(SpectrumPage));
        m_chart = new PreviewChart(m_pages->widget(SpectrumPage));
        v->addWidget(m_chart, 1);
        connect(m_chart->openGraphAction(), &QAction::triggered, this, &DataPanel::openGraph);
        m_chartRemark = new QLabel(m_pages->widget(SpectrumPage));
        m_chartRemark->setObjectName(QStringLiteral("lblChartRemark"));
        v->addWidget(m_chartRemark);
    }
    // Parameters page: the set-up editor of a template (made at its first use) and its data
    // remark.
    {
        auto *v = new QVBoxLayout(m_pages->widget(ParametersPage));
        m_setupRemark = new QLabel(m_pages->widget(ParametersPage));
        m_setupRemark->setObjectName(QStringLiteral("lblParametersRemark"));
        v->addWidget(m_setupRemark);
    }
    {
        auto *v = new QVBoxLayout(m_pages->widget(PropertiesPage));
        m_properties = new NodePropertiesFrame(m_pages->widget(PropertiesPage));
        v->addWidget(m_properties);
        connect(m_properties, &NodePropertiesFrame::machineClassChanged, this, &DataPanel::refreshSeverityStates);
    }
    {
        auto *v = new QVBoxLayout(m_pages->widget(MaskPage));
        m_masksTab = new MasksTab(m_pages->widget(MaskPage));
        v->addWidget(m_masksTab);
        connect(m_masksTab, &MasksTab::spectrumMaskShown, this, &DataPanel::openMaskGraph);
        connect(m_masksTab, &MasksTab::masksChanged, this, &DataPanel::refreshMaskState);
    }
    {
        auto *v = new QVBoxLayout(m_pages->widget(ResourcePage));
        m_resourceTab = new NodeResourceTab(m_pages->widget(ResourcePage));
        v->addWidget(m_resourceTab);
    }
    {
        auto *v = new QVBoxLayout(m_pages->widget(AttributesPage));
        m_attributes = new AttributeGrid(m_pages->widget(AttributesPage));
        v->addWidget(m_attributes);
        connect(m_attributes, &AttributeGrid::listChanged, this, &DataPanel::saveAttributes);
    }
    layout->addWidget(m_pages, 1);
    createPopups();
    m_pages->setCurrentIndex(PicturePage);
    // While showNode runs, its own page switches do not call pageChanged; showNode calls it once
    // at the end.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (!m_showing)
            pageChanged();
    });
    // The texts are set first, then clear() puts every page into its empty state.
    retranslateUi();
    clear();
}

// The set-up editor is made on first use and placed at the top of the Parameters page, above its
// remark label.
SetupEditor *DataPanel::setupEditor()
{
    if (!m_setup) {
        QWidget *page = m_pages->widget(ParametersPage);
        m_setup = new SetupEditor(page);
        m_setup->setBearingChooser([this](TdmData &module) { return LinearMaskList::chooseBearing(this, module, 0); });
        // A history given before the editor existed is handed over once and then dropped, so the
        // editor becomes its only holder.
        if (m_pendingSensitivities)
            m_setup->setSensitivityHistory(*m_pendingSensitivities);
        m_pendingSensitivities.reset();
        static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, m_setup, 1);
    }
    return m_setup;
}

// Without an editor the history is only kept, so setting it never creates the editor.
void DataPanel::setSensitivityHistory(const QList<double> &values)
{
    if (m_setup)
        m_setup->setSensitivityHistory(values);
    else
        m_pendingSensitivities = values;
}

QList<double> DataPanel::sensitivityHistory()
{
    // A pending history is returned without creating the editor. When there is neither an editor
    // nor a pending history, the editor is created to answer.
    if (m_setup || !m_pendingSensitivities)
        return setupEditor()->sensitivityHistory();
    return *m_pendingSensitivities;
}

void DataPanel::createDataPage(QWidget *page)
{
    // The type's name, the FFT filter bar, the value grid and the summary grid below a
    // splitter, the data remark of balancing records under the summary.
    auto *v = new QVBoxLayout(page);
    m_dataTypeLabel = new QLabel(page);
    m_dataTypeLabel->setObjectName(QStringLiteral("lblDataType"));
    v->addWidget(m_dataTypeLabel);
    m_filter = new FftFilterBar(page);
    v->addWidget(m_filter);
    connect(m_filter, &FftFilterBar::filterChanged, this, &DataPanel::applyFilter);
    m_dataSplit = new QSplitter(Qt::Vertical, page);
    m_dataSplit->setObjectName(QStringLiteral("splitSummary"));
    m_dataSplit->setChildrenCollapsible(false);
    m_valueGrid = new QTableView(m_dataSplit);
    m_valueGrid->setObjectName(QStringLiteral("gridData"));
    // The value grid gets a grouped header view; the summary grid keeps the default one.
    m_valueGrid->setHorizontalHeader(new GroupedHeaderView(m_valueGrid));
    m_valueModel = new MeasurementTableModel(m_valueGrid);
    m_valueGrid->setModel(m_valueModel);
    m_valueGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    // Cell edits in the value grid go to alignmentValueEdited, which decides whether they are
    // stored.
    connect(m_valueModel, &MeasurementTableModel::valueEdited, this, &DataPanel::alignmentValueEdited);
    m_summaryBox = new QWidget(m_dataSplit);
    auto *sv = new QVBoxLayout(m_summaryBox);
    sv->setContentsMargins(0, 0, 0, 0);
    m_summaryGrid = new QTableView(m_summaryBox);
    m_summaryGrid->setObjectName(QStringLiteral("gridSummary"));
    m_summaryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summaryModel = new MeasurementTableModel(m_summaryGrid);
    m_summaryGrid->setModel(m_summaryModel);
    sv->addWidget(m_summaryGrid, 1);
    m_dataRemark = new QLabel(m_summaryBox);
    m_dataRemark->setObjectName(QStringLiteral("lblDataRemark"));
    m_dataRemark->setWordWrap(true);
    sv->addWidget(m_dataRemark);
    // Extra height goes to the value grid, while the summary keeps the size given to it.
    m_dataSplit->setStretchFactor(0, 1);
    m_dataSplit->setStretchFactor(1, 0);
    v->addWidget(m_dataSplit, 1);
    // The height the user gives the summary comes back for the type.
    connect(m_dataSplit, &QSplitter::splitterMoved, this, [this] {
        // Stored per measurement type code, and only while the summary is visible and a type is
        // shown, so hiding the summary records nothing.
        if (m_summaryBox->isVisible() && m_shownType != MeasurementType::Nothing)
            setSummaryHeight(MeasurementTypes::code(m_shownType), m_dataSplit->sizes().value(1));
    });
}

QCustomPlot *DataPanel::chart() const { return m_chart; }

// The three page actions are shared by the grid popup and the chart popup, and their enabled state
// is refreshed just before either one shows.
void DataPanel::createPopups()
{
    m_gridPopup = new QMenu(this);
    m_gridPopup->setObjectName(QStringLiteral("pmGrid"));
    m_printData = m_gridPopup->addAction(QString());
    m_printData->setObjectName(QStringLiteral("miPrintData"));
    m_gridPopup->addSeparator();
    // Each action switches only to a tab that is visible at the moment it is triggered.
    const auto pageCommand = [this](const char *name, int page) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, page] {
            if (m_pages->isTabVisible(page))
                m_pages->setCurrentIndex(page);
        });
        return a;
    };
    m_showSpectrum = pageCommand("miSpectrum", SpectrumPage);
    m_showData = pageCommand("miData", DataPage);
    m_showPicture = pageCommand("miPicture", PicturePage);
    m_gridPopup->addActions({m_showSpectrum, m_showData, m_showPicture});
    // Both grids open the same menu at the click position in their viewport.
    for (QTableView *grid : {m_valueGrid, m_summaryGrid}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
            updatePopupCommands();
            m_gridPopup->popup(grid->viewport()->mapToGlobal(pos));
        });
    }
    QMenu *chartPopup = m_chart->popup();
    chartPopup->addActions({m_showSpectrum, m_showData});
    // The chart popup has only the Spectrum and Data actions, refreshed when it is about to show.
    connect(chartPopup, &QMenu::aboutToShow, this, &DataPanel::updatePopupCommands);
}

void DataPanel::updatePopupCommands()
{
    m_showSpectrum->setEnabled(m_pages->isTabVisible(SpectrumPage));
    m_showData->setEnabled(m_pages->isTabVisible(DataPage));
    // The Picture command is enabled whenever a node is shown, i.e. its role is not None.
    m_showPicture->setEnabled(m_shownRole != DatabaseRole::None);
}

void DataPanel::retranslateUi()
{
    m_printData->setText(tr("Print data"));
    m_showSpectrum->setText(tr("Spectrum"));
    m_showData->setText(tr("Data"));
    m_showPicture->setText(tr("Picture"));
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabText(i, QCoreApplication::translate("MainWindow", kPageTexts[i]));
    // "No data" stays until a measurement has been drawn; then the label shows the shown type's
    // name.
    if (!m_drawn)
        m_dataTypeLabel->setText(noData());
    else
        m_dataTypeLabel->setText(MeasurementTypes::name(m_shownType));
    m_remarks->retranslateUi();
    m_picture->retranslateUi();
    m_attributes->retranslateUi();
    m_properties->retranslateUi();
    m_chart->retranslateUi();
    m_filter->retranslateUi();
    m_masksTab->retranslateUi();
    // The graph window is made in the language of its first opening: a closed one goes, and
    // the next opening makes it in the new language (an open one is modal over the menus).
    if (m_graph && !m_graph->isOpen()) {
        // Setting m_graph to null makes openGraph and openMaskGraph create a fresh window.
        delete m_graph;
        m_graph = nullptr;
    }
    if (m_setup)
        m_setup->retranslateUi();
}

void DataPanel::setPath(const QString &path) { m_activePath->setText(path); }

// Non-empty texts collect in m_statusLog, which showNode clears. An empty text is still emitted so
// the status line clears.
void DataPanel::setStatus(const QString &text)
{
    if (!text.isEmpty())
        m_statusLog << text;
    Q_EMIT statusTextChanged(text);
}

void DataPanel::setPageVisible(int page, bool visible) { m_pages->setTabVisible(page, visible); }

void DataPanel::activatePage(int page)
{
    if (m_pages->isTabVisible(page))
        m_pages->setCurrentIndex(page);
}

// True only while the context's tables are open on the same data folder recorded by showNode.
// Writes check it so they never go to a database opened since.
bool DataPanel::sameDatabase() const
{
    return m_ctx && m_ctx->module.tablesOpen() && m_ctx->module.dataFolder() == m_folder;
}

// The parent row's id of a shown measurement (its point); 0 without a context or for any other
// level.
int DataPanel::pointOfShown() const
{
    if (!m_ctx || m_shown.level != NodeLevel::Measurement)
        return 0;
    return TreeReader(m_ctx->module).parentOf(m_shown).id;
}

const DecodedMeasurement *DataPanel::shownRecord() const
{
    const DecodedMeasurement *m = m_data.measurement.get();
    return m ? &MeasurementPresentation::shownRecord(*m, presentationOptions()) : nullptr;
}

// Remarks and picture notation are stored, then the current page is remembered under the node's
// level and type code. Templates remember no page.
void DataPanel::leaveNode()
{
    if (!m_shown.isValid())
        return;
    storeRemarks();
    m_picture->storeNotation();
    // The page last used for this kind of node comes back next time.
    if (!m_shownTemplate)
        setTabPage(m_shown.level, MeasurementTypes::code(m_shownType), false, m_pages->currentWidget()->objectName());
}

void DataPanel::storeRemarks()
{
    // Nothing is written for read-only remarks, or once the database is not the one the node came
    // from.
    if (!m_shown.isValid() || !sameDatabase() || m_remarks->isReadOnly())
        return;
    try {
        NodeRemarks(m_ctx->module).store(m_shown, m_remarks->entries());
        m_remarksChanged = false;
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The remarks of %1 could not be stored: %2").arg(m_data.path, e.message()));
    }
}

void DataPanel::clear() { clearShown(true); }

// Empties every page and drops the shown node.
void DataPanel::clearShown(bool redrawChart)
{
    // Unsaved remarks are stored first, while m_ctx and m_shown are still set; after they are
    // reset below, storeRemarks would return without writing.
    if (m_remarksChanged)
        storeRemarks();
    m_filter->release();
    m_filter->hide();
    m_summaryBox->hide();
    m_valueModel->setTable(MeasurementTable());
    m_summaryModel->setTable(MeasurementTable());
    m_dataTypeLabel->setText(noData());
    m_dataRemark->clear();
    m_chartRemark->clear();
    if (m_setup)
        m_setup->clear();
    m_setupRemark->clear();
    // showNode passes false here, and its exit guard repaints the chart when nothing was drawn, so
    // a half-cleared chart is never painted.
    m_chart->clearChart(redrawChart);
    m_chart->setTag(0);
    // Only these pages are hidden here; showNode sets the Attributes page per node.
    for (int page : {DataPage, SpectrumPage, ParametersPage, MaskPage, ResourcePage})
        setPageVisible(page, false);
    m_picture->storeNotation();
    m_picture->clear();
    m_remarks->setEntries({});
    m_remarks->setReadOnly(true);
    m_remarksChanged = false;
    m_attributes->setList({}, false);
    if (m_masksTab)
        m_masksTab->setPoint(nullptr, 0);
    m_properties->setInput({});
    m_properties->setMachineClassNode(nullptr, NodeRef(), false);
    m_properties->setRemarks(QString());
    // From here on sameDatabase() is false, so no later write reaches a database until showNode
    // sets a context again.
    m_ctx = nullptr;
    m_folder.clear();
    m_shownRole = DatabaseRole::None;
    m_shown = NodeRef();
    m_shownType = MeasurementType::Nothing;
    m_shownTemplate = false;
    m_data = TNodeData();
    m_drawn = false;
    m_tableFilled = false;
}

// Shows one node; every exit, including the early return, passes through the scope guards below.
void DataPanel::showNode(TreeContext &ctx, DatabaseRole role, const NodeRef &ref, const QString &path)
{
    m_statusLog.clear();
    // The panel is painted once, as shown: a status step painted on the way paints whatever
    // else is pending in the window, and so would paint this panel half cleared.
    const bool updates = updatesEnabled();
    // Updates stay off until the guard restores the previous setting on return.
    setUpdatesEnabled(false);
    const auto paintOnce = qScopeGuard([this, updates] { setUpdatesEnabled(updates); });
    WaitWindow *wait = WaitWindow::instance();
    // The wait window and the status line are reset however this ends.
    const auto reset = qScopeGuard([this, wait] {
        m_showing = false;
        if (!m_drawn)
            m_chart->refresh(); // cleared below without a redraw
        if (wait)
            wait->hideWait();
        Q_EMIT statusTextChanged(QString());
    });
    // Cleared without a chart redraw; the reset guard refreshes the chart only if no measurement
    // was drawn.
    clearShown(false);
    setPath(path);
    m_showing = true;
    NodeDataReader reader(ctx);
    TNodeData data;
    // On failure m_ctx stays null after clearShown, so the panel shows the path and empty pages.
    if (!reader.read(ref, &data, ref.level == NodeLevel::Measurement))
        return; // a node whose row is gone shows nothing
    // Context, folder, role and node are recorded only after a successful read; pointOfShown and
    // sameDatabase depend on them below.
    m_ctx = &ctx;
    m_folder = ctx.module.dataFolder();
    m_shownRole = role;
    m_shown = ref;
    m_data = std::move(data);
    // Non-measurement nodes have type Nothing, and the page memory keys them by that type's code.
    m_shownType = ref.level == NodeLevel::Measurement ? m_data.measurementType : MeasurementType::Nothing;
    m_shownTemplate = ref.level == NodeLevel::Measurement && m_data.isTemplate;

    // Remarks: read-only when the row cannot be changed.
    NodeRemarks remarks(ctx.module);
    m_remarks->setEntries(remarks.load(ref));
    m_remarks->setReadOnly(!remarks.canModify(ref));
    m_remarksChanged = false;
    m_properties->setRemarks(remarksText(m_remarks->entries()));

    showNodePicture();
    activatePage(PicturePage);
    // The node resource of a point; the templates have no mileage.
    setPageVisible(ResourcePage, ref.level == NodeLevel::Point && role != DatabaseRole::Templates);
    // Levels up to Point own attributes. They can be edited only when the module and its
    // attributes table are writable and the table is open.
    const bool ownsAttributes = ref.level <= NodeLevel::Point;
    setPageVisible(AttributesPage, ownsAttributes);
    if (ownsAttributes)
        m_attributes->setList(m_data.attributes, !ctx.module.readOnly() && ctx.module.tbAttributes.isOpen()
                                                     && !ctx.module.tbAttributes.isReadOnly());
    // The Mask page serves a point and the measurements below it; a measurement uses its parent
    // point from pointOfShown.
    setPageVisible(MaskPage, ref.level >= NodeLevel::Point);
    if (ref.level >= NodeLevel::Point)
        m_masksTab->setPoint(&ctx.module, ref.level == NodeLevel::Point ? ref.id : pointOfShown());

    if (ref.level == NodeLevel::Measurement) {
        // The set-up editor is created and filled for every measurement node, not only templates.
        setupEditor()->fill(ctx, m_data);
        if (m_data.measurement)
            m_setupRemark->setText(m_data.measurement->dataRemark.left(40));
        // Templates are neither decoded, drawn, mask-evaluated nor written back; they show only
        // the Parameters page.
        if (!m_shownTemplate) {
            decodeAndDraw();
            evaluateMaskAlarm();
            try {
                ShownNodeWriter(ctx).storeBearingState(m_data);
            } catch (const OrvantaError &e) {
                ErrorReport::show(e.message());
            }
        }
        setPageVisible(DataPage, !m_shownTemplate);
        setPageVisible(SpectrumPage, m_drawn && !m_shownTemplate && isChartType(m_shownType));
        setPageVisible(ParametersPage, m_shownTemplate);
        // These types, and any measurement whose Spectrum page is hidden, open on Data. For
        // example, a drawn FFT opens on Spectrum, while a Tacho record opens on Data.
        const bool dataFirst = m_shownType == MeasurementType::Tacho || m_shownType == MeasurementType::Bearing
                               || m_shownType == MeasurementType::Balance
                               || m_shownType == MeasurementType::SlideBearing
                               || m_shownType == MeasurementType::Alignment || m_shownType == MeasurementType::Termo
                               || !m_pages->isTabVisible(SpectrumPage);
        activatePage(m_shownTemplate ? ParametersPage : (dataFirst ? DataPage : SpectrumPage));
    }
    if (!m_shownTemplate) {
        // A remembered page wins over the default only when its tab is visible; the current page's
        // name is passed as the fallback.
        const QString page =
            tabPage(ref.level, MeasurementTypes::code(m_shownType), false, m_pages->currentWidget()->objectName());
        for (int i = 0; i < m_pages->count(); ++i)
            if (m_pages->widget(i)->objectName() == page && m_pages->isTabVisible(i))
                m_pages->setCurrentIndex(i);
    }
    if (ref.level == NodeLevel::Point)
        ShownNodeWriter(ctx).pointShown(ref.id);
    showProperties();
    // Cleared before pageChanged, so that call fills the value table when the Data page ended up
    // current.
    m_showing = false;
    pageChanged();
}

// Calculates the record with the current options, warns when the 1/3 octave conversion is too
// coarse, then draws the preview. The type label reads "No data" while drawing and the type name
// afterwards.
void DataPanel::decodeAndDraw()
{
    DecodedMeasurement *m = m_data.measurement.get();
    if (!m)
        return;
    const QString typeName = m_data.typeName;
    const MeasurementPresentation::Options options = presentationOptions();
    setStatus(tr("Calculating data") + QStringLiteral(" [") + typeName + QStringLiteral("]..."));
    MeasurementPresentation::calculate(*m, options);
    if (options.thirdOctave && MeasurementPresentation::conversionTooCoarse(*m))
        MessageBox::warning(
            this, tr("Frequency resolution too low for 1/3 octave analysis. 3200 lines / 1000Hz are recommended"));
    setStatus(tr("Visualizing data") + QStringLiteral(" [") + typeName + QStringLiteral("]..."));
    // Reset before drawing, so the type name appears only once drawing is done.
    m_dataTypeLabel->setText(noData());
    drawPreview();
    m_chartRemark->setText(m->dataRemark);
    m_dataTypeLabel->setText(typeName);
    m_filter->setVisible(m_shownType == MeasurementType::Fft && !m_shownTemplate);
    m_drawn = true;
}

void DataPanel::drawPreview()
{
    // Callers reach this only with a measurement present, so the shown record is not null here.
    const DecodedMeasurement &shown = *shownRecord();
    PreviewSeries::Options o;
    o.parameter = Quantities::index(shown.quantity);
    // Once the graph window exists its three-point button decides for both views.
    o.threePoint = m_graph ? m_graph->threePoint() : settings().ThreePointAverage;
    o.descriptorText = m_data.descriptorText();
    // Only FFT and 1/3 octave records get a mask, and only with a context. A failed mask read is
    // only logged, and the preview is drawn without it.
    if (m_ctx && (shown.type == MeasurementType::Fft || shown.type == MeasurementType::ThirdOctave)) {
        try {
            o.mask = DatabaseGraphSource(*m_ctx, pointOfShown(), shown).spectrumMask(Quantities::index(shown.quantity));
        } catch (const OrvantaError &e) {
            Log::append(e.message());
        }
    }
    m_chart->draw(PreviewSeries::build(shown, o), shown.type);
}

bool DataPanel::canOpenGraph() const
{
    // True only for a drawn, non-template chart type whose preview has content.
    return m_drawn && !m_shownTemplate && isChartType(m_shownType) && shownRecord() && !m_chart->isEmpty();
}

void DataPanel::openGraph()
{
    // There is a single graph window; nothing happens while it is open.
    if (!canOpenGraph() || (m_graph && m_graph->isOpen()))
        return;
    if (!m_graph)
        m_graph = new GraphWindow(window());
    const DecodedMeasurement &shown = *shownRecord();
    // The source and the input refer to objects of this call, which live until openGraph returns.
    std::unique_ptr<DatabaseGraphSource> source;
    if (m_ctx)
        source = std::make_unique<DatabaseGraphSource>(*m_ctx, pointOfShown(), shown);
    GraphInput input;
    input.measurement = &shown;
    input.typeName = m_data.typeName;
    input.descriptorText = m_data.descriptorText();
    input.source = source.get();
    input.properties = propertiesInput();
    input.propertiesOwner = m_data.measurement;
    input.node = m_data;
    m_graph->open(m_chart, input);
    // The preview is redrawn because the three-point choice now comes from the graph window.
    drawPreview();
    // The point's mask links and its spectra's alarm states are re-read after the window.
    refreshMaskState();
}

void DataPanel::refreshMaskState()
{
    // The shown point, or the parent point of a shown measurement; nothing happens without a
    // context or a point.
    const int point = m_shown.level == NodeLevel::Point ? m_shown.id : pointOfShown();
    if (!m_ctx || !point)
        return;
    try {
        m_ctx->notify().maskLinksChanged(NodeRef(NodeLevel::Point, point), MaskStore(m_ctx->module).hasLinks(point));
        // The point's masks may have changed: its spectra's states follow them.
        AlarmStates(*m_ctx).updatePoints({point});
    } catch (const OrvantaError &e) {
        Log::append(QStringLiteral("Mask links of point %1 could not be read: %2").arg(point).arg(e.message()));
    }
}

void DataPanel::refreshSeverityStates(const NodeRef &node)
{
    if (!m_ctx)
        return;
    try {
        // The severity zones of the spectra below the node follow its new class.
        AlarmStates(*m_ctx).updateSubtree(node);
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The alarm states below the node could not be updated: %1").arg(e.message()));
    }
}

// Shows a mask as a measurement of its point in the graph window, then shows the node again with
// its Mask page active.
void DataPanel::openMaskGraph(const MaskInfo &mask)
{
    if (!m_ctx || (m_graph && m_graph->isOpen()))
        return;
    const int point = m_shown.level == NodeLevel::Point ? m_shown.id : pointOfShown();
    DbTable &meas = m_ctx->module.tbMeas;
    // All rows are made visible before the search, so a measurement row hidden by a filter is
    // still found.
    TreeNodes::showAllRows(meas);
    if (!point || !meas.locate(DbColumns::Measurements::PID, point))
        return;
    if (!m_graph)
        m_graph = new GraphWindow(window());
    const DecodedMeasurement m = MaskMeasurement::build(mask);
    DatabaseGraphSource source(*m_ctx, point, m);
    GraphInput input;
    input.measurement = &m;
    input.typeName = MeasurementTypes::name(m.type);
    input.descriptorText = mask.name;
    input.source = &source;
    m_graph->open(m_chart, input);
    refreshMaskState();
    // The point again, on its masks.
    TreeContext &ctx = *m_ctx;
    // Copies are taken because showNode's clearShown resets m_ctx, m_shownRole and m_shown;
    // passing the members themselves would hand showNode a node reference that changes under it.
    const DatabaseRole role = m_shownRole;
    const NodeRef shown = m_shown;
    showNode(ctx, role, shown, m_activePath->text());
    activatePage(MaskPage);
}

// Only records the writer says take part in mask alarms are evaluated; errors are reported and the
// panel goes on.
void DataPanel::evaluateMaskAlarm()
{
    if (!m_ctx || !ShownNodeWriter::evaluatesMaskAlarm(m_data))
        return;
    setStatus(tr("Masks calculating") + QStringLiteral(" [") + m_data.typeName + QStringLiteral(")..."));
    try {
        ShownNodeWriter(*m_ctx).evaluateMaskAlarm(m_data);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

// Runs after each user page change, and once at the end of showNode.
void DataPanel::pageChanged()
{
    // Every page change stores the set-up of a template shown.
    if (m_shownTemplate && sameDatabase() && m_setup)
        m_setup->store(false);
    // The value table is filled once per shown node; clearShown resets m_tableFilled for the next
    // one.
    if (m_pages->currentIndex() == DataPage && m_data.measurement && !m_shownTemplate && !m_tableFilled)
        fillValueTable();
    // The resource tab gets a context only for a non-template point, and null otherwise.
    if (m_pages->currentIndex() == ResourcePage && m_resourceTab)
        m_resourceTab->showPoint(
            m_shown.level == NodeLevel::Point && m_shownRole != DatabaseRole::Templates ? m_ctx : nullptr, m_shown.id);
}

// Fills the value and summary grids from the presentation of the shown measurement, then sizes the
// columns and the summary.
void DataPanel::fillValueTable()
{
    const DecodedMeasurement *shown = shownRecord();
    if (!shown || !m_ctx)
        return;
    m_filter->release();
    m_valueModel->showAllRows();
    WaitWindow *wait = WaitWindow::instance();
    const QString text = tr("Filling data tables") + QStringLiteral(" [") + m_data.typeName + QStringLiteral("]...");
    setStatus(text);
    // Inside showNode the wait window and the status line are handled by showNode's own guard, so
    // they are touched here only on a later page switch.
    if (wait && !m_showing) {
        wait->setAnimation(AnimationBand::SearchFile);
        wait->showWait(text, 0, WaitWindow::AnimatedPicture);
    }
    const auto done = qScopeGuard([this, wait] {
        if (wait && !m_showing)
            wait->hideWait();
        if (!m_showing)
            Q_EMIT statusTextChanged(QString());
    });
    // Both grids stay hidden while filling, and only the value grid is shown again
    // unconditionally.
    m_valueGrid->hide();
    m_summaryBox->hide();

    const MeasurementPresentation::Content content =
        MeasurementPresentation::present(*m_data.measurement, presentationOptions(), m_ctx, m_shown);
    if (!content.siblingError.isEmpty())
        ErrorReport::show(content.siblingError);
    m_valueModel->setEditable(content.valuesEditable);
    m_valueModel->setTable(content.values);
    m_summaryModel->setTable(content.summary);
    for (QTableView *grid : {m_valueGrid, m_summaryGrid}) {
        const auto *model = static_cast<MeasurementTableModel *>(grid->model());
        const QFontMetrics fm(grid->font());
        for (int c = 0; c < model->columnCount(); ++c) {
            const int fieldIndex = model->table().visibleFields().at(c);
            const int chars = model->table().field(fieldIndex).width;
            // A field width in characters times the width of '0', plus 10, or 60 without a width,
            // but never less than the header's hint; with 8 characters and a 7-pixel '0', that is
            // 66.
            grid->setColumnWidth(c, qMax(chars > 0 ? chars * fm.horizontalAdvance(QLatin1Char('0')) + 10 : 60,
                                         grid->horizontalHeader()->sectionSizeHint(c)));
        }
    }

    m_valueGrid->show();
    m_dataRemark->setVisible(content.dataRemarkShown);
    m_dataRemark->setText(content.dataRemark);
    m_tableFilled = true;
    // The summary is sized after it is shown, so its grid reports its real width.
    if (content.summaryShown) {
        m_summaryBox->show();
        sizeSummary(content.type, content.alignmentProgram);
    }
}

// Measures the page and grids, lets the presentation lay out the summary, then applies its column
// widths.
void DataPanel::sizeSummary(MeasurementType type, int program)
{
    MeasurementPresentation::SummaryGeometry g;
    g.rowHeight = m_valueGrid->verticalHeader()->defaultSectionSize();
    g.pageHeight = m_pages->widget(DataPage)->height();
    g.gridTop = m_dataSplit->y();
    g.splitHeight = m_dataSplit->height();
    g.summaryWidth = m_summaryGrid->width();
    g.summaryColumns = m_summaryModel->columnCount();
    g.valueRows = m_valueModel->rowCount();
    const MeasurementPresentation::SummaryLayout layout = MeasurementPresentation::layoutSummary(type, program, g);
    for (int c = 0; c < layout.columnWidths.size(); ++c)
        m_summaryGrid->setColumnWidth(c, layout.columnWidths.at(c));
    // The splitter gets the layout's total minus the summary height for the values, and that
    // height for the summary.
    m_dataSplit->setSizes({layout.total - layout.height, layout.height});
}

// Shows only the rows passing the level threshold when the filter is active on an FFT record;
// otherwise every row is shown.
void DataPanel::applyFilter()
{
    const DecodedMeasurement *shown = shownRecord();
    if (!m_filter->isActive() || !shown || shown->type != MeasurementType::Fft) {
        m_valueModel->showAllRows();
        return;
    }
    m_valueModel->setShownRows(
        FftLevelFilter::rows(m_valueModel->table(), m_filter->quantity(), m_filter->threshold()));
}

void DataPanel::alignmentValueEdited(int tableRow, const QString &text)
{
    if (!m_ctx)
        return;
    // The writer decides whether the edit applies; sameDatabase() tells it whether it may store
    // the value.
    const ShownNodeWriter::AlignmentEdit edit =
        ShownNodeWriter(*m_ctx).editAlignmentValue(m_data, m_valueModel->table(), tableRow, text, sameDatabase());
    if (!edit.applied)
        return;
    m_valueModel->setCell(tableRow, QStringLiteral("AlStrValue"), edit.cellText);
    if (!edit.error.isEmpty())
        ErrorReport::show(edit.error);
}

// Only for nodes up to Point and the database they came from. After saving, the attributes are
// reloaded, so the grid shows what is stored.
void DataPanel::saveAttributes(const AttributeList &list)
{
    if (!sameDatabase() || m_shown.level > NodeLevel::Point)
        return;
    try {
        NodeAttributes attributes(m_ctx->module);
        attributes.save(m_shown, list);
        // Reloaded even after a failed save, so the grid never keeps attributes that were not
        // stored.
        m_data.attributes = attributes.load(m_shown);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        m_data.attributes = NodeAttributes(m_ctx->module).load(m_shown);
    }
    m_attributes->setList(m_data.attributes, true);
}

void DataPanel::showProperties()
{
    m_properties->setInput(propertiesInput(), m_data.measurement);
    // The machine class is editable only in a writable Working database.
    m_properties->setMachineClassNode(m_ctx ? &m_ctx->module : nullptr, m_shown,
                                      m_ctx && !m_ctx->module.readOnly() && m_shownRole == DatabaseRole::Working);
}

// Collects the node's name, date and measurement, and for measurements the masks that name it.
NodePropertiesInput DataPanel::propertiesInput() const
{
    NodePropertiesInput in;
    in.hasNode = m_shown.isValid();
    in.level = m_shown.level;
    in.name = m_data.Name;
    in.creationDate = m_data.creationDate;
    in.measurement = m_data.measurement.get();
    if (m_ctx && m_shown.level == NodeLevel::Measurement) {
        MaskLookup::nameMasks(m_ctx->module, m_shown, in);
        // The overall severity beside the masks, for the class the point has or inherits.
        if (in.measurement && in.measurement->type == MeasurementType::Fft) {
            try {
                // The class the node has or inherits; any error leaves the severity unset.
                const int machineClass = MachineClassStore(m_ctx->module).effectiveClass(m_shown);
                in.severity =
                    VibrationSeverity::describe(*in.measurement, VibrationSeverity::MachineClass(machineClass),
                                                VibrationSeverity::limitsOfSettings(settings().SeverityLimits));
            } catch (const OrvantaError &) {
                // The properties show without the zone.
            }
        }
    }
    return in;
}

// Nodes above a point take their alarm state from AlarmStates; a point adds whether it has linked
// masks. Read errors keep the state from the node's data.
int DataPanel::shownStateImage() const
{
    if (!m_ctx || !m_shown.isValid())
        return 0;
    bool hasMasks = false;
    int state = m_data.alarmState;
    try {
        // 0 without a context or a shown node.
        if (m_shown.level < NodeLevel::Point)
            state = AlarmStates(*m_ctx).nodeState(m_shown);
        else if (m_shown.level == NodeLevel::Point)
            hasMasks = !MaskStore(m_ctx->module).linkedMasks(m_shown.id).isEmpty();
    } catch (const OrvantaError &) {
        // The state image only; the alarm state stands.
    }
    return TreeRow::stateImageOf(m_shown.level, state, hasMasks);
}

void DataPanel::showNodePicture()
{
    if (!m_ctx || !m_shown.isValid() || !sameDatabase()) {
        m_picture->clear();
        return;
    }
    m_picture->showNode(m_ctx->module, m_data, shownStateImage());
}

// The notation is stored before the viewer opens, and the picture page reloads afterwards to show
// what the viewer left.
bool DataPanel::viewPicture()
{
    if (!m_ctx || !m_shown.isValid() || !sameDatabase())
        return false;
    m_picture->storeNotation();
    const bool opened = PictureViewWindow::view(this, m_ctx->module, m_data, shownStateImage());
    // The page is reloaded whether or not the viewer opened.
    showNodePicture();
    return opened;
}
