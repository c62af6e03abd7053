#pragma once

#include "db/tree/TNodeData.h"
#include "meas/NodeProperties.h"
#include "reports/ReportChart.h"
#include "views/GraphMath.h"
#include "views/GraphSession.h"
#include "views/PreviewSeries.h"
#include "views/ui/GraphViewBase.h"

#include <memory>

#include <QPointF>
#include <QString>
#include <QVector>

class GraphDefectTools;
class GraphMaskTools;
class GraphSource;
class NodePropertiesFrame;
class PreviewChart;
class QCheckBox;
class QComboBox;
class QCPGraph;
class QCPItemText;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
struct DecodedMeasurement;

// What the graph window shows: a calculated measurement with its names, and where the
// point's tachometer value and mask come from.
struct GraphInput {
    const DecodedMeasurement *measurement = nullptr;
    QString typeName;       // caption and chart title
    QString descriptorText; // chart footer
    GraphSource *source = nullptr;
    // The node-properties grid of the measurement (input.measurement points into owner).
    NodePropertiesInput properties;
    std::shared_ptr<const DecodedMeasurement> propertiesOwner;
    // The node, for the chart report's path and parameters (invalid: none).
    TNodeData node;
};

// The graph window ("Preview"): one measurement over the data panel's borrowed chart,
// a view over its GraphSession (which holds what is shown and edited),
// with the cursor and its readouts, harmonic/sub-harmonic/sideband markers, A/V/S, dB,
// logarithmic axes, the order axis, phase markers, user marks, the APFC panel, the .prn
// export and the picture. It is modal; one instance lives until shutdown and every
// opening starts afresh. Closing gives the chart back to where it came from, neutral.
// The mask and linear-mask tools (GraphMaskTools) draw, edit and link the point's masks;
// the defect tools (GraphDefectTools) draw defect frequencies and, for envelope spectra,
// the middle line with its readouts and the refined rotation speed.
class GraphWindow : public GraphViewBase
{
    Q_OBJECT
public:
    // The chart as the print shows it: the series built, with the spectrum mask and the
    // linear-mask lines as the mask tools draw them now.
    ReportChart printedChart() const;
    // The text lines under the printed chart: for spectra the selection band's level and
    // limits, then the measurement's remark.
    QStringList printedLines() const;
    explicit GraphWindow(QWidget *parent = nullptr);
    ~GraphWindow() override;

    // Shows the measurement modally over chart and returns when the window is closed.
    void open(PreviewChart *chart, const GraphInput &input);
    // The non-blocking halves of open (tests): begin shows the window, closing it (or
    // finish) gives the chart back.
    void begin(PreviewChart *chart, const GraphInput &input);
    void finish();
    bool isOpen() const { return m_session->isOpen(); }

    // What the window shows and edits.
    GraphSession *session() const { return m_session; }
    // The chart borrowed while the window is open.
    PreviewChart *previewChart() const { return m_preview; }
    // The state of "Show value by one or three points" (the preview follows it).
    bool threePoint() const { return m_session->threePoint(); }
    int parameter() const { return m_session->parameter(); }
    bool decibel() const { return m_session->decibel(); }
    bool orderAxis() const { return m_session->orderAxis(); }
    double rpm() const { return m_session->rpm(); }
    GraphMaskTools *maskTools() const { return m_maskTools; }
    GraphDefectTools *defectTools() const { return m_defectTools; }
    // The current level array (unconverted) and the main series' values.
    const QVector<double> &levels() const { return m_session->levels(); }
    const QVector<double> &plotted() const { return m_session->plotted(); }
    const QVector<GraphMath::Marker> &markerPoints() const { return m_markers; }
    const QVector<QPointF> &userMarks() const { return m_session->userMarks(); }
    // Operations of the commands (the buttons call these).
    void setParameter(int parameter);
    void setDecibel(bool on);
    bool setOrderAxis(bool on); // false: refused (rpm 0), the axis stays in hertz
    void setThreePoint(bool on);
    void setHarmonics(bool on, int count);
    void setSubHarmonics(bool on, int count);
    void setSidebands(bool on, double hz, int count);
    void setApfcAmplitude(bool on);
    void toggleUserMark();
    // Writes the .prn export; errors are shown. Returns whether the file was written.
    bool exportPrnTo(const QString &fileName);

    void zoomIn() override;
    void zoomOut() override;
    void zoom100() override;

Q_SIGNALS:
    void closed();

protected:
    double lineX(int index) const override;
    double lineY(int index) const override;
    double computeBandLevel() const override;
    QString xText(double x) const override;
    void refreshCursor() override;
    bool extraKey(int key, Qt::KeyboardModifiers modifiers) override;
    int lineAtChartX(double x) const override;
    void logXChanged() override;
    void logYChanged() override;
    void updateEnabling() override;
    // The "Chart" report of what the window shows.
    void print() override;
    // The characteristic-frequency report of the shown spectrum, full or short.
    void printDefectFrequencies(bool shortForm);
    void closeEvent(QCloseEvent *event) override;

    // Draws the masks and linear-mask lines after every rebuild.
    void drawMasks();

private:
    void sessionChanged(GraphSession::Changes what);
    void createToolBars();
    void initialise();
    void setMeasurement();
    void rebuild();
    void applyAxes();
    void createMarkerGraphs();
    void drawMarkers();
    void drawUserMarks();
    void updateApfcPanel();
    void updateOrderAxis();
    void storeRpm(double rpm);
    void showRpm();
    void showParameter();

    GraphSession *m_session;
    PreviewChart *m_preview = nullptr;
    QWidget *m_home = nullptr;
    int m_homeIndex = -1;
    int m_homeStretch = 0;
    GraphInput m_input;

    // The markers drawn at the last cursor refresh.
    QVector<GraphMath::Marker> m_markers;
    QVector<QCPGraph *> m_markerGraphs; // by GraphMath::MarkerKind
    QCPGraph *m_marksGraph = nullptr;
    QCPItemText *m_pointLabel = nullptr;

    // Main toolbar additions.
    QAction *m_export, *m_decibelAction, *m_orderAction, *m_phases, *m_threePoint, *m_labels;
    QToolButton *m_parameterButton;
    QAction *m_parameterItems[3];
    QMenu *m_printMenu;
    // Pointer toolbar additions.
    QLineEdit *m_tacho;
    QToolButton *m_tachoButton;
    // Harmonics.
    QToolBar *m_harmonicsBar;
    QCheckBox *m_hOn, *m_sOn, *m_mOn;
    QSpinBox *m_hCount, *m_sCount, *m_mCount;
    QDoubleSpinBox *m_mStep;
    // APFC.
    QToolBar *m_apfcBar;
    QCheckBox *m_amplitude, *m_phase;
    QLabel *m_apfcAmplitude, *m_apfcFrequency, *m_apfcPhase;
    QToolBar *m_maskBar, *m_linearMaskBar;
    GraphMaskTools *m_maskTools;
    GraphDefectTools *m_defectTools;
    QToolBar *m_defectBar, *m_middleLineBar;
    NodePropertiesFrame *m_properties;
};
