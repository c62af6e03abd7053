#pragma once

#include "base/DatabaseRole.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TNodeData.h"
#include "meas/NodeProperties.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class AttributeGrid;
class AttributeList;
class FftFilterBar;
class GraphWindow;
class MeasurementTableModel;
class NodePicturePage;
class NodePropertiesFrame;
class PreviewChart;
class QCustomPlot;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class RemarksGrid;
class MasksTab;
class NodeResourceTab;
struct MaskInfo;
class SetupEditor;
struct DecodedMeasurement;
struct TreeContext;

// The data side of the main window: the active node's path above the pages (picture,
// data, spectrum, parameters, properties, mask, node resource, attributes). Shows one node
// of one tree at a time; the main window tells it which, and calls leaveNode before the
// selection leaves that node, on a role switch and on close (the remarks are stored then).
class DataPanel : public QWidget
{
    Q_OBJECT
public:
    enum Page {
        PicturePage,
        DataPage,
        SpectrumPage,
        ParametersPage,
        PropertiesPage,
        MaskPage,
        ResourcePage,
        AttributesPage
    };

    explicit DataPanel(QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QLabel *activePath() const { return m_activePath; }
    QCustomPlot *chart() const;
    PreviewChart *previewChart() const { return m_chart; }
    RemarksGrid *remarksGrid() const { return m_remarks; }
    AttributeGrid *attributeGrid() const { return m_attributes; }
    NodePropertiesFrame *propertiesFrame() const { return m_properties; }
    FftFilterBar *filterBar() const { return m_filter; }
    MeasurementTableModel *valueModel() const { return m_valueModel; }
    MeasurementTableModel *summaryModel() const { return m_summaryModel; }
    QTableView *summaryGrid() const { return m_summaryGrid; }
    // The set-up editor of the Parameters page, made at its first use (it is the panel's
    // largest part and a start shows no measurement).
    SetupEditor *setupEditor();
    // The probe sensitivities offered as previous values; kept here until the editor exists.
    void setSensitivityHistory(const QList<double> &values);
    QList<double> sensitivityHistory();
    MasksTab *masksTab() const { return m_masksTab; }
    // The picture of the Picture page.
    NodePicturePage *picturePage() const { return m_picture; }
    // ShowNodePicture: the page shows the shown node's picture and marker again.
    void showNodePicture();
    // The state image of the shown node's tree item (alarm state, 8 for a point with masks).
    int shownStateImage() const;
    // Opens the picture view window on the shown node (its marker changes in place), then
    // shows the picture again; false when the node has no picture.
    bool viewPicture();
    // Forgets the shown node's marker after its picture was removed.
    void forgetMarker() { m_data.hasAlarmMarker = false; }
    // The record shown (an empty descriptor when nothing is).
    const TNodeData &shownData() const { return m_data; }
    bool valueTableFilled() const { return m_tableFilled; }
    // Status texts of the last showNode and value-table fill, in order (for tests).
    const QStringList &statusLog() const { return m_statusLog; }

    // What the selection shows: a node of a tree (role); its type and template flag come
    // from its row. showNode re-reads the node even when it is the one shown.
    void showNode(TreeContext &ctx, DatabaseRole role, const NodeRef &ref, const QString &path);
    // The role of the tree whose node is shown; -1 when none is.
    DatabaseRole shownRole() const { return m_shownRole; }
    bool isShown(DatabaseRole role, const NodeRef &ref) const
    {
        return m_shownRole == role && m_shown.level == ref.level && m_shown.id == ref.id;
    }
    // Leaves the shown node: stores its remarks into its REMARK (the row's modification date
    // changes with it) and remembers the page used for its kind of node.
    void leaveNode();
    // clearDataPanel: hides the data pages and forgets the shown node (remarks the user
    // changed are stored first).
    void clear();
    void setPath(const QString &path);
    void retranslateUi();
    // Opens the graph window over the preview chart for the shown measurement (modal);
    // afterwards the preview is drawn again. Nothing happens without a drawn chart.
    void openGraph();
    bool canOpenGraph() const;
    // Opens the graph window on an empty measurement of a spectrum mask of the shown point,
    // where the mask is drawn and edited; the point is shown again afterwards. Nothing
    // happens when the point has no measurement.
    void openMaskGraph(const MaskInfo &mask);
    // Tells the tree whether the shown point (or the point of the shown measurement) has
    // linked masks, after the graph window or the masks tab may have changed its links.
    void refreshMaskState();
    void refreshSeverityStates(const NodeRef &node);
    // The graph window once it was opened (kept until the panel goes).
    GraphWindow *graphWindow() const { return m_graph; }
    // The pop-up of the data grids: "Print data" (the main window prints the selection on
    // it), then the Spectrum, Data and Picture pages; the chart's pop-up offers the pages too.
    QMenu *gridPopup() const { return m_gridPopup; }
    QAction *printDataAction() const { return m_printData; }

Q_SIGNALS:
    // The status line text while a node is decoded, drawn and listed; empty at the end.
    void statusTextChanged(const QString &text);

private:
    // clear() with the chart's redraw left to the caller when it draws next.
    void clearShown(bool redrawChart);
    void createDataPage(QWidget *page);
    void createPopups();
    // The page commands of the pop-ups: on while their page is offered.
    void updatePopupCommands();
    void setStatus(const QString &text);
    void setPageVisible(int page, bool visible);
    void activatePage(int page);
    void pageChanged();
    void decodeAndDraw();
    void drawPreview();
    void evaluateMaskAlarm();
    void fillValueTable();
    void applyFilter();
    void sizeSummary(MeasurementType type, int program);
    void alignmentValueEdited(int tableRow, const QString &text);
    void storeRemarks();
    void saveAttributes(const AttributeList &list);
    void showProperties();
    NodePropertiesInput propertiesInput() const;
    // The record drawn and listed: the converted 1/3 octave of an FFT when converting.
    const DecodedMeasurement *shownRecord() const;
    bool sameDatabase() const;
    int pointOfShown() const;

    QLabel *m_activePath = nullptr;
    QTabWidget *m_pages = nullptr;
    RemarksGrid *m_remarks = nullptr;
    NodePicturePage *m_picture = nullptr;
    QLabel *m_dataTypeLabel = nullptr;
    FftFilterBar *m_filter = nullptr;
    QSplitter *m_dataSplit = nullptr;
    QTableView *m_valueGrid = nullptr;
    QTableView *m_summaryGrid = nullptr;
    QWidget *m_summaryBox = nullptr;
    QLabel *m_dataRemark = nullptr;
    QLabel *m_chartRemark = nullptr;
    MeasurementTableModel *m_valueModel = nullptr;
    MeasurementTableModel *m_summaryModel = nullptr;
    PreviewChart *m_chart = nullptr;
    GraphWindow *m_graph = nullptr;
    NodePropertiesFrame *m_properties = nullptr;
    AttributeGrid *m_attributes = nullptr;
    SetupEditor *m_setup = nullptr;
    std::optional<QList<double>> m_pendingSensitivities;
    MasksTab *m_masksTab = nullptr;
    QLabel *m_setupRemark = nullptr;
    QMenu *m_gridPopup = nullptr;
    QAction *m_printData = nullptr, *m_showSpectrum = nullptr, *m_showData = nullptr, *m_showPicture = nullptr;

    TreeContext *m_ctx = nullptr;
    NodeResourceTab *m_resourceTab = nullptr;
    QString m_folder; // the database the shown node belongs to
    DatabaseRole m_shownRole = DatabaseRole::None;
    NodeRef m_shown;
    MeasurementType m_shownType = MeasurementType::Nothing;
    bool m_shownTemplate = false;
    TNodeData m_data;
    bool m_drawn = false;
    bool m_tableFilled = false;
    bool m_remarksChanged = false;
    bool m_showing = false;
    QStringList m_statusLog;
};
