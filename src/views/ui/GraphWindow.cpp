/*
 * A modal window that borrows a preview chart from the layout it sits in, drives it through a
 * GraphSession while open, and hands it back restored on close. open calls begin, which resets the
 * toolbars with initialise, opens the session, records where the chart lived and shows the window;
 * a nested event loop then runs until finish emits closed. Each user choice goes to the session
 * first, after which rebuild or refreshCursor redraws the overlay graphs, markers, labels and
 * readouts; the mask and defect tools share the same session. finish resets the chart's axes,
 * legend, grid and visibility, puts it back at its recorded layout index and stretch, and closes
 * the session.
 */
#include "views/ui/GraphWindow.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/ui/NodePropertiesFrame.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "meas/DisplayFormat.h"
#include "reports/ChartReport.h"
#include "reports/DefectFrequencyReport.h"
#include "reports/ui/ReportRunner.h"
#include "views/GraphSource.h"
#include "views/PreviewSeries.h"
#include "views/PrnExport.h"
#include "views/ui/Chart.h"
#include "views/ui/GraphDefectTools.h"
#include "views/ui/GraphMaskTools.h"
#include "views/ui/PreviewChart.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Bottom-axis labels in orders of the rotation frequency.
class OrderTicker : public QCPAxisTicker
{
public:
    // Holds the rotation speed in rpm; rpm / 60 is the rotation frequency in Hz. With 3000 rpm
    // that is 50 Hz, so a tick at 150 Hz is labelled 3.
    explicit OrderTicker(double rpm) : m_rpm(rpm) {}

protected:
    // Ticks at round orders: the step is chosen over the range in orders.
    double getTickStep(const QCPRange &range) override
    {
        const double rotation = m_rpm / 60;
        // The negated test also catches zero, negative and NaN speeds, which fall back to the
        // ordinary Hz step.
        if (!(rotation > 0))
            return QCPAxisTicker::getTickStep(range);
        // The range is converted to orders so the default ticker picks a round step in orders,
        // which is then scaled back to Hz. With 3000 rpm, 0..1000 Hz becomes 0..20 orders, and a
        // step of 2 orders becomes 100 Hz.
        return QCPAxisTicker::getTickStep(QCPRange(range.lower / rotation, range.upper / rotation)) * rotation;
    }
    QString getTickLabel(double tick, const QLocale &, QChar, int) override
    {
        // With zero rpm the labels are left empty instead of dividing by zero.
        return m_rpm != 0 ? DisplayFormat::formatFloat(tick / (m_rpm / 60), QStringLiteral("0.###")) : QString();
    }

private:
    double m_rpm;
};

// Creates a named check box owned by the bar and appends it at the bar's end.
QCheckBox *check(QToolBar *bar, const QString &name, const QString &text)
{
    auto *c = new QCheckBox(text, bar);
    c->setObjectName(name);
    bar->addWidget(c);
    return c;
}

QSpinBox *spin(QToolBar *bar, const QString &name, int min, int max, int value)
{
    auto *s = new QSpinBox(bar);
    s->setObjectName(name);
    // The range is set before the value, so values above the spin box's default maximum are not
    // clamped.
    s->setRange(min, max);
    s->setValue(value);
    bar->addWidget(s);
    return s;
}

} // namespace

GraphWindow::GraphWindow(QWidget *parent)
    : GraphViewBase(QStringLiteral("GraphWindow"), parent), m_session(new GraphSession(this))
{
    // One instance is kept until shutdown.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // While open, the window blocks input to the other windows of the application.
    setWindowModality(Qt::ApplicationModal);
    resize(1280, 760);
    // The three-point choice from the settings applies before any measurement is opened.
    m_session->setThreePoint(settings().ThreePointAverage);
    // The base view reads and moves the session's cursor.
    setCursorModel(&m_session->cursor());
    createToolBars();
    // After the tools' own connections: they redraw their part first.
    connect(m_session, &GraphSession::changed, this, &GraphWindow::sessionChanged);
    // Runs after createToolBars, so every named bar already exists when the layout is restored.
    restoreToolBars();
    keepToolBarBevels();
}

GraphWindow::~GraphWindow()
{
    // A window still open at destruction gives the borrowed chart back first.
    if (isOpen())
        finish();
}

void GraphWindow::createToolBars()
{
    QToolBar *main = mainToolBar();
    m_printMenu = new QMenu(this);
    // This menu is attached to the print button only for FFT measurements (see setMeasurement).
    m_printMenu->addAction(tr("Measurements"), this, &GraphWindow::print);
    m_printMenu->addAction(tr("Characteristic frequencies"), this, [this] { printDefectFrequencies(false); });
    m_printMenu->addAction(tr("Characteristic frequencies (brief)"), this, [this] { printDefectFrequencies(true); });
    // Escape closes the window like the exit button.
    main->actions().first()->setShortcut(Qt::Key_Escape);
    m_export = main->addAction(tr("Export graph to MathCAD"), this, [this] {
        const QString name =
            QFileDialog::getSaveFileName(this, tr("Save as"), QString(), tr("Structured file (*.prn)"));
        // A cancelled dialog returns an empty name, so nothing is written.
        if (!name.isEmpty())
            exportPrnTo(name);
    });
    m_export->setObjectName(QStringLiteral("acExport"));
    m_export->setIconText(tr("Export"));
    main->addSeparator();
    m_decibelAction = main->addAction(tr("dB"));
    m_decibelAction->setObjectName(QStringLiteral("acDecibel"));
    m_decibelAction->setToolTip(tr("Levels in dB"));
    m_decibelAction->setCheckable(true);
    connect(m_decibelAction, &QAction::toggled, this, &GraphWindow::setDecibel);

    m_parameterButton = new QToolButton(main);
    m_parameterButton->setObjectName(QStringLiteral("btnParameter"));
    m_parameterButton->setPopupMode(QToolButton::InstantPopup);
    m_parameterButton->setToolTip(tr("Parameter"));
    auto *parameterMenu = new QMenu(m_parameterButton);
    // One checkable action per quantity code; showParameter keeps the check marks in step with the
    // session.
    for (int p = 0; p < Quantities::Count; ++p) {
        m_parameterItems[p] = parameterMenu->addAction(Quantities::letterText(Quantities::fromCode(p)));
        m_parameterItems[p]->setCheckable(true);
        connect(m_parameterItems[p], &QAction::triggered, this, [this, p] { setParameter(p); });
    }
    m_parameterButton->setMenu(parameterMenu);
    main->addWidget(m_parameterButton);

    m_orderAction = main->addAction(tr("Frequency"));
    m_orderAction->setObjectName(QStringLiteral("acOrders"));
    m_orderAction->setIconText(tr("Hz"));
    m_orderAction->setCheckable(true);
    connect(m_orderAction, &QAction::toggled, this, [this](bool on) {
        // The session refuses the order axis without a tachometer value; the action is unchecked
        // with its signals blocked so this slot does not run again.
        if (!setOrderAxis(on)) {
            const QSignalBlocker block(m_orderAction);
            m_orderAction->setChecked(false);
        }
    });
    m_phases = main->addAction(tr("Show phases"));
    m_phases->setObjectName(QStringLiteral("acPhases"));
    m_phases->setIconText(tr("Phases"));
    m_phases->setCheckable(true);
    connect(m_phases, &QAction::toggled, this, [this](bool on) {
        if (m_preview)
            m_preview->setPhaseMarkersVisible(on);
    });
    m_threePoint = main->addAction(tr("Show value by one or three points"));
    m_threePoint->setObjectName(QStringLiteral("acThreePoint"));
    m_threePoint->setIconText(tr("3 points"));
    m_threePoint->setCheckable(true);
    m_threePoint->setChecked(settings().ThreePointAverage);
    connect(m_threePoint, &QAction::toggled, this, &GraphWindow::setThreePoint);
    m_labels = main->addAction(tr("Show/Hide label with values in the current point"));
    m_labels->setObjectName(QStringLiteral("acLabels"));
    m_labels->setIconText(tr("Label"));
    m_labels->setCheckable(true);
    connect(m_labels, &QAction::toggled, this, [this] { refreshCursor(); });

    // Pointer: the tachometer value of the point and its last reading.
    QToolBar *pointer = pointerToolBar();
    pointer->addSeparator();
    m_tacho = new QLineEdit(pointer);
    m_tacho->setObjectName(QStringLiteral("edTacho"));
    m_tacho->setToolTip(tr("Active tachometer value in the point"));
    // Accepts speeds from 0 to 1e7 rpm with up to three decimals.
    m_tacho->setValidator(new QDoubleValidator(0, 1e7, 3, m_tacho));
    m_tacho->setMaximumWidth(70);
    pointer->addWidget(new QLabel(tr("rpm") + QLatin1Char(' '), pointer));
    pointer->addWidget(m_tacho);
    connect(m_tacho, &QLineEdit::editingFinished, this, [this] {
        if (!isOpen())
            return;
        bool ok = false;
        // The text is read in the current locale, as showRpm writes it; only a valid and changed
        // value is stored.
        const double v = QLocale().toDouble(m_tacho->text(), &ok);
        if (ok && v != m_session->rpm())
            storeRpm(v);
    });
    connect(m_tacho, &QLineEdit::returnPressed, this, [this] {
        // Return sends the focus back to the chart so the cursor keys act on it again.
        if (chart())
            chart()->setFocus();
    });
    m_tachoButton = new QToolButton(pointer);
    m_tachoButton->setObjectName(QStringLiteral("btnTacho"));
    pointer->addWidget(m_tachoButton);
    // Copies the point's last tachometer reading into its active value.
    connect(m_tachoButton, &QToolButton::clicked, this, [this] { storeRpm(m_session->lastTachoReading()); });

    m_harmonicsBar = addTool(QStringLiteral("tbHarmonics"), tr("Harmonics"));
    m_hOn = check(m_harmonicsBar, QStringLiteral("chkHarmonics"), QStringLiteral("H"));
    // Defaults: 10 harmonics, 3 sub-harmonics, and 5 sidebands 25 Hz apart.
    m_hCount = spin(m_harmonicsBar, QStringLiteral("spnHarmonics"), 0, 1000, 10);
    m_sOn = check(m_harmonicsBar, QStringLiteral("chkSubHarmonics"), QStringLiteral("S"));
    m_sCount = spin(m_harmonicsBar, QStringLiteral("spnSubHarmonics"), 0, 1000, 3);
    m_mOn = check(m_harmonicsBar, QStringLiteral("chkSidebands"), QStringLiteral("M"));
    m_mStep = new QDoubleSpinBox(m_harmonicsBar);
    m_mStep->setObjectName(QStringLiteral("spnSidebandHz"));
    m_mStep->setRange(0, 100000);
    m_mStep->setDecimals(3);
    m_mStep->setSuffix(QStringLiteral(" Hz"));
    m_mStep->setValue(25);
    m_harmonicsBar->addWidget(m_mStep);
    m_harmonicsBar->addWidget(new QLabel(QStringLiteral(" X "), m_harmonicsBar));
    m_mCount = spin(m_harmonicsBar, QStringLiteral("spnSidebands"), 1, 1000, 5);
    m_hOn->setToolTip(tr("Harmonics"));
    m_sOn->setToolTip(tr("Subharmonics"));
    m_mOn->setToolTip(tr("Modulations"));
    connect(m_hOn, &QCheckBox::toggled, this, [this](bool on) { setHarmonics(on, m_hCount->value()); });
    connect(m_hCount, &QSpinBox::valueChanged, this, [this](int h) { setHarmonics(m_hOn->isChecked(), h); });
    connect(m_sOn, &QCheckBox::toggled, this, [this](bool on) { setSubHarmonics(on, m_sCount->value()); });
    connect(m_sCount, &QSpinBox::valueChanged, this, [this](int s) { setSubHarmonics(m_sOn->isChecked(), s); });
    // One lambda reads all three controls, so a change in any of them resends the full sideband
    // set.
    const auto sidebands = [this] { setSidebands(m_mOn->isChecked(), m_mStep->value(), m_mCount->value()); };
    connect(m_mOn, &QCheckBox::toggled, this, sidebands);
    connect(m_mStep, &QDoubleSpinBox::valueChanged, this, sidebands);
    connect(m_mCount, &QSpinBox::valueChanged, this, sidebands);

    // The APFC bar is shown only for APFC measurements (see begin).
    m_apfcBar = addTool(QStringLiteral("tbApfc"), tr("APFC"));
    m_amplitude = check(m_apfcBar, QStringLiteral("chkAmplitude"), tr("Amplitude"));
    m_phase = check(m_apfcBar, QStringLiteral("chkPhase"), tr("Phase"));
    m_apfcAmplitude = new QLabel(m_apfcBar);
    m_apfcFrequency = new QLabel(m_apfcBar);
    m_apfcPhase = new QLabel(m_apfcBar);
    for (QLabel *l : {m_apfcAmplitude, m_apfcFrequency, m_apfcPhase}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(70);
        m_apfcBar->addWidget(l);
    }
    m_apfcAmplitude->setObjectName(QStringLiteral("lblApfcAmplitude"));
    m_apfcFrequency->setObjectName(QStringLiteral("lblApfcFrequency"));
    m_apfcPhase->setObjectName(QStringLiteral("lblApfcPhase"));
    connect(m_amplitude, &QCheckBox::toggled, this, &GraphWindow::setApfcAmplitude);
    connect(m_phase, &QCheckBox::toggled, this, [this](bool on) {
        // The phase box hides the phase series directly on the chart, without going through the
        // session.
        if (m_preview)
            if (QCPAbstractPlottable *p = m_preview->seriesPlottable(PreviewSeries::ApfcPhase)) {
                p->setVisible(on);
                requestReplot();
            }
    });

    // The mask and defect tools get the same session, so their edits and this window's view share
    // one state.
    m_maskTools = new GraphMaskTools(this, m_session);
    m_maskBar = m_maskTools->maskBar();
    m_linearMaskBar = m_maskTools->linearMaskBar();
    addToolBar(Qt::BottomToolBarArea, m_maskBar);
    // A row of their own: beside the mask bar the linear-mask commands overflow.
    addToolBarBreak(Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, m_linearMaskBar);
    m_defectTools = new GraphDefectTools(this, m_session);
    m_defectBar = m_defectTools->defectBar();
    addToolBar(Qt::BottomToolBarArea, m_defectBar);
    // The measurement's properties beside the chart.
    auto *dock = new QDockWidget(tr("Properties"), this);
    dock->setObjectName(QStringLiteral("dockProperties"));
    m_properties = new NodePropertiesFrame(dock);
    m_properties->setMinimumWidth(380); // the values are read, not clipped
    dock->setWidget(m_properties);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    panelMenu()->addAction(dock->toggleViewAction());
    m_middleLineBar = m_defectTools->middleLineBar();
    // A row of its own: its readouts and the refined speed overflow beside the others.
    addToolBarBreak(Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, m_middleLineBar);
}

void GraphWindow::open(PreviewChart *chart, const GraphInput &input)
{
    begin(chart, input);
    // The nested loop makes open block until finish emits closed. If begin refused to open
    // (already open, no chart or no measurement), the loop is skipped and open returns at once.
    QEventLoop loop;
    connect(this, &GraphWindow::closed, &loop, &QEventLoop::quit);
    if (isOpen())
        loop.exec();
}

// Resets every toggle to its starting state for a new measurement.
void GraphWindow::initialise()
{
    m_markers.clear();
    // Signals are blocked so the toggles' slots do not run against a session that is only half set
    // up.
    const QSignalBlocker b1(m_decibelAction), b2(m_orderAction), b3(m_phases), b4(m_hOn), b5(m_sOn), b6(m_mOn),
        b7(m_legend), b8(m_logYAction), b9(m_amplitude), b10(m_phase), b11(m_labels);
    m_decibelAction->setChecked(false);
    m_orderAction->setChecked(false);
    m_phases->setChecked(false);
    m_hOn->setChecked(false);
    m_sOn->setChecked(false);
    m_mOn->setChecked(false);
    m_legend->setChecked(false);
    m_logYAction->setChecked(false);
    // Amplitude and phase start visible; everything else starts off.
    m_amplitude->setChecked(true);
    m_phase->setChecked(true);
    m_labels->setChecked(false);
    // The flags are set directly, without the handlers that the toggles would trigger.
    setLogYFlag(false);
    setLogXFlag(false);
    const QSignalBlocker b12(m_grid);
    m_grid->setChecked(true);
    // The readouts are written by the first rebuild and cursor refresh (unchanged texts
    // cost no new layout).
    updateOrderAxis();
}

void GraphWindow::begin(PreviewChart *chart, const GraphInput &input)
{
    // A second open while one is already running is ignored, as are a null chart and an input
    // without a measurement.
    if (isOpen() || !chart || !input.measurement)
        return;
    m_input = input;
    // The session starts afresh and reads the point's tachometer values.
    m_session->open(input.measurement, input.source, input.descriptorText);
    initialise();
    m_maskTools->reset();
    // Where the chart goes back to.
    m_home = chart->parentWidget();
    // -1 means the chart did not sit in a box layout; finish then only reparents it to its former
    // parent.
    m_homeIndex = -1;
    if (m_home)
        if (auto *box = qobject_cast<QBoxLayout *>(m_home->layout())) {
            m_homeIndex = box->indexOf(chart);
            // The stretch is kept so the chart gets the same share of its home layout when it
            // returns.
            m_homeStretch = m_homeIndex >= 0 ? box->stretch(m_homeIndex) : 0;
        }
    m_preview = chart;
    // Replots are queued while the window drives the chart; finish switches this off again.
    chart->setQueuedReplots(true);
    borrowChart(chart);
    // From here on the chart redraws its series whenever the session rebuilds them.
    chart->follow(m_session);
    const MeasurementType type = m_session->measurement()->type;
    setMeasurement();
    m_apfcBar->setVisible(type == MeasurementType::Apfc);
    m_orderAction->setEnabled(type == MeasurementType::Fft);
    m_middleLineBar->setVisible(m_session->isEnvelope());
    m_defectTools->opened();
    // Starts at the measurement's first line, clamped to the last index and never below 0. With
    // firstLine 5 and 3 points the cursor goes to 2; with no points it goes to 0.
    setCursorIndex(qMin(GraphMath::firstLine(*m_session->measurement()), qMax(0, cursor().count() - 1)));
    refreshCursor();
    show();
    activateWindow();
    chart->setFocus();
}

void GraphWindow::setMeasurement()
{
    const DecodedMeasurement &m = *m_session->measurement();
    const MeasurementType type = m.type;
    const bool spectrum = m_session->isSpectrum();
    // Harmonics need an FFT; masks and defects apply to every spectrum.
    m_harmonicsBar->setVisible(type == MeasurementType::Fft);
    m_maskBar->setVisible(spectrum);
    m_linearMaskBar->setVisible(spectrum);
    m_defectBar->setVisible(spectrum);
    // Phase markers need the measurement's phase flag and are never offered for third-octave data.
    m_phases->setEnabled(m.phaseFlag && type != MeasurementType::ThirdOctave);
    // The comparison avoids touching the button when its menu is unchanged.
    if (QMenu *menu = type == MeasurementType::Fft ? m_printMenu : nullptr; m_print->menu() != menu) {
        m_print->setMenu(menu);
        // A plain menu button: a click opens the menu, no press-and-hold.
        if (auto *button = qobject_cast<QToolButton *>(mainToolBar()->widgetForAction(m_print)))
            button->setPopupMode(menu ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    }
    // Third-octave data and logarithmic-frequency APFC data start on a logarithmic X axis.
    setLogXFlag(type == MeasurementType::ThirdOctave || PreviewSeries::apfcLogFrequency(m));
    setPointCount(int(m.x.size()));
    showRpm();
    // The button shows the last tachometer reading with two decimals.
    m_tachoButton->setText(tr("Freq. %1 rpm").arg(m_session->lastTachoReading(), 0, 'f', 2));
    // Editing the speed needs a spectrum with a source; the button also needs a positive reading
    // to copy.
    m_tacho->setEnabled(spectrum && m_session->source());
    m_tachoButton->setEnabled(spectrum && m_session->source() && m_session->lastTachoReading() > 0);
    m_parameterButton->setEnabled(type == MeasurementType::Fft);
    m_properties->setInput(m_input.properties, m_input.propertiesOwner);
    setWindowTitle(m_input.typeName);
    // The session starts on the measurement's own parameter.
    showParameter();
    // The cursor starts at the first point; begin then moves it to the measurement's first line.
    setCursorIndex(0);
}

void GraphWindow::showParameter()
{
    const int parameter = m_session->parameter();
    m_parameterButton->setText(Quantities::letterText(Quantities::fromCode(parameter)));
    // Checks only the item of the current parameter among codes 0 to 2.
    for (int p = 0; p < 3; ++p)
        m_parameterItems[p]->setChecked(p == parameter);
    const QVector<double> &x = m_session->measurement()->x;
    const auto [lo, hi] = m_session->levelRange();
    // An empty X vector gives a 0..0 data range instead of reading outside it.
    setDataRange(x.isEmpty() ? 0 : x.first(), x.isEmpty() ? 0 : x.last(), lo, hi);
    rebuild();
}

void GraphWindow::setParameter(int parameter)
{
    // Only codes 0 to 2 are accepted, and only while open and when the parameter actually changes.
    if (!isOpen() || parameter == m_session->parameter() || parameter < 0 || parameter > 2)
        return;
    // If the mask tools do not allow their state to be discarded, the menu's check marks go back
    // to the current parameter and nothing changes.
    if (!m_maskTools->mayDiscard()) {
        for (int p = 0; p < 3; ++p)
            m_parameterItems[p]->setChecked(p == m_session->parameter());
        return;
    }
    m_session->setParameter(parameter);
    showParameter();
}

void GraphWindow::setDecibel(bool on)
{
    if (!isOpen() || on == m_session->decibel())
        return;
    // Same rule as setParameter: when the mask tools refuse, the action is re-checked to the
    // session's current scale with its signals blocked.
    if (!m_maskTools->mayDiscard()) {
        const QSignalBlocker block(m_decibelAction);
        m_decibelAction->setChecked(m_session->decibel());
        return;
    }
    m_session->setDecibel(on);
    const QSignalBlocker block(m_decibelAction);
    m_decibelAction->setChecked(on);
    rebuild();
}

void GraphWindow::setThreePoint(bool on)
{
    // The action is updated without signals, since this slot is also its toggled handler.
    const QSignalBlocker block(m_threePoint);
    m_threePoint->setChecked(on);
    // The session keeps the choice even while closed, so the next measurement opens with it.
    m_session->setThreePoint(on);
    if (isOpen())
        rebuild();
}

// Redraws everything that depends on the session's series, in order: the series themselves, the
// overlay and marker graphs, the axes, the masks, the band level, and the cursor last, since it
// draws into the marker graphs.
void GraphWindow::rebuild()
{
    if (!isOpen())
        return;
    const DecodedMeasurement &m = *m_session->measurement();
    // The preview chart draws the new series (it follows the session).
    m_session->rebuild();
    m_defectTools->styleMiddleLine();
    requestReplot();
    createOverlay();
    createMarkerGraphs();
    m_preview->setPhaseMarkersVisible(m_phases->isChecked());
    if (m.type == MeasurementType::Apfc)
        setApfcAmplitude(m_amplitude->isChecked());
    applyAxes();
    drawMasks();
    recomputeBandLevel();
    refreshCursor();
}

void GraphWindow::applyAxes()
{
    QCustomPlot *c = chart();
    // The series builder's own axis choice holds unless the user chose logarithmic X.
    if (logX() && c->xAxis->scaleType() != QCPAxis::stLogarithmic) {
        c->xAxis->setScaleType(QCPAxis::stLogarithmic);
        c->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog));
    }
    updateOrderAxis();
    const bool grid = m_grid->isChecked();
    const QPen pen = grid ? QPen(QColor(128, 128, 128), 0, Qt::DotLine) : QPen(Qt::NoPen);
    c->xAxis->grid()->setPen(pen);
    c->yAxis->grid()->setPen(pen);
    c->legend->setVisible(m_legend->isChecked());
    if (m_session->decibel()) {
        // Levels in dB from 0 up, a tick every 10 dB.
        QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
        ticker->setTickStep(10);
        c->yAxis->setTicker(ticker);
        // The top is the largest plotted level plus 5 %, never less than 10 dB. A maximum of 62 dB
        // gives 0..65.1; a maximum of 4 dB gives 0..10.5.
        double top = 10;
        for (double v : m_session->plotted())
            top = qMax(top, v);
        c->yAxis->setRange(0, top * 1.05);
    }
    // On a logarithmic Y axis, logYChanged applies the scale and refreshes the cursor instead of a
    // plain replot.
    if (logY())
        logYChanged();
    else
        requestReplot();
}

void GraphWindow::createMarkerGraphs()
{
    QCustomPlot *c = chart();
    m_markerGraphs.clear();
    // Each marker graph draws circles only, on the overlay layer, outside the legend and not
    // selectable.
    const auto points = [&](const QColor &pen, const QColor &brush, double size) {
        QCPGraph *g = c->addGraph();
        g->setLayer(overlay());
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, pen, brush, size));
        g->removeFromLegend();
        g->setSelectable(QCP::stNone);
        return g;
    };
    // Order of GraphMath::MarkerKind: red 2nd harmonic, white others (outlined so they
    // show on white), green sub-harmonics and lower sidebands, blue upper sidebands.
    m_markerGraphs << points(Qt::red, Qt::red, 8) << points(Qt::black, Qt::white, 8)
                   << points(Qt::darkGreen, Qt::green, 8) << points(Qt::darkGreen, Qt::green, 8)
                   << points(Qt::blue, Qt::blue, 8);
    m_marksGraph = points(QColor(255, 0, 255), Qt::transparent, 12); // user marks: fuchsia circles
    m_pointLabel = new QCPItemText(c);
    m_pointLabel->setLayer(overlay());
    m_pointLabel->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pointLabel->setPadding(QMargins(4, 2, 4, 2));
    m_pointLabel->setBrush(QColor(255, 255, 225));
    m_pointLabel->setPen(QPen(Qt::black));
    // Hidden until refreshCursor decides whether labels are on.
    m_pointLabel->setVisible(false);
}

double GraphWindow::lineX(int index) const { return m_session->lineX(index); }

double GraphWindow::lineY(int index) const { return m_session->lineY(index); }

// The level of the selection band between its current limits, computed by the session.
double GraphWindow::computeBandLevel() const { return m_session->bandLevel(bandStart(), bandEnd()); }

QString GraphWindow::xText(double x) const
{
    if (!m_session->orderAxis())
        return GraphViewBase::xText(x);
    // On the order axis, X is shown in orders with up to five decimals; with zero rpm the text is
    // empty.
    return m_session->rpm() != 0 ? DisplayFormat::formatFloat(m_session->inOrders(x), QStringLiteral("0.#####"))
                                 : QString();
}

void GraphWindow::refreshCursor()
{
    // The base first moves the cursor and writes its readouts; the label below reuses the base's Y
    // readout text.
    GraphViewBase::refreshCursor();
    if (!isOpen() || !chart())
        return;
    drawMarkers();
    drawUserMarks();
    const int i = cursor().index();
    if (m_pointLabel) {
        // The label shows only when labels are switched on and there are points.
        m_pointLabel->setVisible(m_labels->isChecked() && cursor().count() > 0);
        m_pointLabel->position->setCoords(lineX(i), lineY(i));
        m_pointLabel->setText(QStringLiteral("X=") + xText(lineX(i)) + QStringLiteral(" Y=") + yReadout()->text());
    }
    updateApfcPanel();
    m_defectTools->refreshReadouts();
    // Only the overlay is replotted, not the whole chart.
    replotOverlay();
}

void GraphWindow::drawMarkers()
{
    // Markers are grouped by kind into per-graph vectors; a graph whose kind has no markers
    // receives empty data and so shows nothing.
    m_markers = m_session->markers(logX());
    QVector<QVector<double>> xs(m_markerGraphs.size()), ys(m_markerGraphs.size());
    for (const GraphMath::Marker &mk : std::as_const(m_markers)) {
        const int k = int(mk.kind);
        xs[k] << mk.x;
        ys[k] << mk.y;
    }
    for (int k = 0; k < m_markerGraphs.size(); ++k)
        m_markerGraphs[k]->setData(xs[k], ys[k]);
}

void GraphWindow::drawUserMarks()
{
    // No marks graph exists before the first rebuild or after finish.
    if (!m_marksGraph)
        return;
    QVector<double> xs, ys;
    const QVector<QPointF> &marks = m_session->userMarks();
    for (const QPointF &p : marks) {
        xs << p.x();
        ys << p.y();
    }
    m_marksGraph->setData(xs, ys);
    // Labels "X=... Y=..." beside the marks.
    for (int i = chart()->itemCount() - 1; i >= 0; --i) {
        QCPAbstractItem *item = chart()->item(i);
        if (item->property("userMark").toBool())
            chart()->removeItem(item);
    }
    for (const QPointF &p : marks) {
        auto *t = new QCPItemText(chart());
        t->setLayer(overlay());
        t->setProperty("userMark", true);
        t->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        t->position->setCoords(p.x(), p.y());
        t->setColor(QColor(160, 0, 160));
        t->setText(QStringLiteral("X=") + DisplayFormat::formatFloat(p.x(), QStringLiteral("0.#####"))
                   + QStringLiteral(" Y=") + DisplayFormat::formatFloat(p.y(), QStringLiteral("0.#####")));
    }
}

void GraphWindow::toggleUserMark()
{
    // Needs an open measurement with at least one point for the cursor.
    if (!isOpen() || cursor().count() == 0)
        return;
    m_session->toggleUserMark();
    refreshCursor();
}

void GraphWindow::updateApfcPanel()
{
    const DecodedMeasurement &m = *m_session->measurement();
    // Only APFC measurements with points fill the panel; otherwise the old texts stay.
    if (m.type != MeasurementType::Apfc || cursor().count() == 0)
        return;
    const int i = cursor().index();
    // y[0] is shown as the amplitude and y[2] as the phase in degrees, both at the cursor's index.
    m_apfcAmplitude->setText(DisplayFormat::formatFloat(m.y[0].value(i), QStringLiteral("##0.0")));
    m_apfcFrequency->setText(DisplayFormat::formatFloat(lineX(i), QStringLiteral("##0.000")));
    const double phase = m.y[2].value(i);
    m_apfcPhase->setText(DisplayFormat::formatFloat(phase, QStringLiteral("##0")) + QChar(0x00B0));
}

void GraphWindow::setHarmonics(bool on, int count)
{
    {
        // Controls are set with signals blocked, because this is also called from their own slots
        // and from logXChanged.
        const QSignalBlocker b1(m_hOn), b2(m_hCount);
        m_hOn->setChecked(on);
        m_hCount->setValue(count);
    }
    // The session sets the cursor's step.
    m_session->setHarmonics(on, m_hCount->value());
    if (isOpen())
        refreshCursor();
}

void GraphWindow::setSubHarmonics(bool on, int count)
{
    // These blockers last to the end of the method, so refreshCursor also runs with these
    // controls' signals blocked.
    const QSignalBlocker b1(m_sOn), b2(m_sCount);
    m_sOn->setChecked(on);
    m_sCount->setValue(count);
    m_session->setSubHarmonics(on, m_sCount->value());
    if (isOpen())
        refreshCursor();
}

void GraphWindow::setSidebands(bool on, double hz, int count)
{
    {
        const QSignalBlocker b1(m_mOn), b2(m_mStep), b3(m_mCount);
        m_mOn->setChecked(on);
        m_mStep->setValue(hz);
        m_mCount->setValue(count);
    }
    // Clamped values are sent: the step to 0..100000 Hz and the count to 1..1000, so 0 becomes 1.
    m_session->setSidebands(on, m_mStep->value(), m_mCount->value());
    if (isOpen())
        refreshCursor();
}

void GraphWindow::setApfcAmplitude(bool on)
{
    {
        const QSignalBlocker block(m_amplitude);
        m_amplitude->setChecked(on);
    }
    // The session keeps the choice even when the measurement is not APFC.
    m_session->setApfcAmplitude(on);
    if (!isOpen() || m_session->measurement()->type != MeasurementType::Apfc)
        return;
    const DecodedMeasurement &m = *m_session->measurement();
    if (QCPAbstractPlottable *a = m_preview->seriesPlottable(PreviewSeries::ApfcAmplitude))
        a->setVisible(on);
    // Without the amplitude the phase is drawn in degrees, unscaled.
    if (auto *phase = qobject_cast<QCPGraph *>(m_preview->seriesPlottable(PreviewSeries::ApfcPhase))) {
        // With the amplitude shown, the phase is multiplied by GraphMath::apfcPhaseScale so both
        // fit on one axis.
        const double h = on ? GraphMath::apfcPhaseScale(m) : 1.0;
        QVector<double> y(m.x.size());
        for (qsizetype j = 0; j < y.size(); ++j)
            y[j] = h * m.y[2].value(j);
        phase->setData(m.x, y, true);
        // Rescales to the plottables that are still visible, so a hidden amplitude no longer sets
        // the range.
        chart()->rescaleAxes(true);
    }
    requestReplot();
    refreshCursor();
}

bool GraphWindow::setOrderAxis(bool on)
{
    // A false result means the session refused, which the message explains as a zero tachometer
    // value; the focus goes to the speed field and the caller unchecks the action.
    if (!m_session->setOrderAxis(on)) {
        MessageBox::warning(this, tr("Active value of tachometer in point = 0") + QLatin1Char('\n')
                                      + tr("Set acceptable value of tachometer"));
        m_tacho->setFocus();
        return false;
    }
    {
        const QSignalBlocker block(m_orderAction);
        m_orderAction->setChecked(on);
    }
    updateOrderAxis();
    if (chart())
        requestReplot();
    // The band level and cursor readouts are recomputed in the new units.
    recomputeBandLevel();
    refreshCursor();
    return true;
}

void GraphWindow::updateOrderAxis()
{
    const bool orders = m_session->orderAxis();
    // The tooltip names the unit that a click switches to.
    m_orderAction->setToolTip(orders ? tr("Set X-Axis units -  Hz") : tr("Set X-Axis units - \"by order\""));
    if (!chart() || !isOpen() || m_session->measurement()->type != MeasurementType::Fft)
        return;
    // Only open FFT charts get the order ticker. It captures the current rpm, so storeRpm calls
    // this again after a speed change.
    chart()->xAxis->setTicker(orders ? QSharedPointer<QCPAxisTicker>(new OrderTicker(m_session->rpm()))
                                     : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

void GraphWindow::showRpm()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The speed is written without group separators, with up to 10 significant digits.
    m_tacho->setText(locale.toString(m_session->rpm(), 'g', 10));
}

void GraphWindow::storeRpm(double rpm)
{
    // A measurement without a source has no stored speed to change.
    if (!m_session->source())
        return;
    // The tools redraw what follows the rotation speed (GraphSession::Rpm).
    try {
        m_session->storeRpm(rpm);
    } catch (const OrvantaError &e) {
        // On failure the error is shown, and the display below still refreshes to whatever speed
        // the session now holds.
        ErrorReport::show(e.message());
    }
    showRpm();
    updateOrderAxis();
    if (chart())
        requestReplot();
    refreshCursor();
}

void GraphWindow::drawMasks() { m_maskTools->draw(false); }

void GraphWindow::sessionChanged(GraphSession::Changes what)
{
    // While a mask is edited the cursor's Y is the mask's. A mask read again together with
    // the linear mask comes from a rebuild, which places the cursor itself, or a new link.
    if (what & GraphSession::Mask && !(what & GraphSession::LinearLines) && isOpen() && chart())
        refreshCursor();
}

bool GraphWindow::extraKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The mask tools get each key first; a key they do not use falls through.
    if (m_maskTools->key(key, modifiers))
        return true;
    if (key == Qt::Key_Space) {
        toggleUserMark();
        return true;
    }
    // False lets the base view handle the key.
    return false;
}

int GraphWindow::lineAtChartX(double x) const
{
    // -1 when no measurement is open.
    return isOpen() ? GraphMath::lineAt(*m_session->measurement(), x) : -1;
}

void GraphWindow::logXChanged()
{
    if (logX()) {
        // Markers need a linear frequency axis.
        setHarmonics(false, m_hCount->value());
        setSubHarmonics(false, m_sCount->value());
        setSidebands(false, m_mStep->value(), m_mCount->value());
    }
    updateEnabling();
    GraphViewBase::logXChanged();
}

void GraphWindow::logYChanged()
{
    GraphViewBase::logYChanged();
    refreshCursor();
}

void GraphWindow::updateEnabling()
{
    GraphViewBase::updateEnabling();
    const bool data = cursor().count() > 0;
    // Export needs at least one point.
    m_export->setEnabled(data);
    // Marker check boxes are enabled only for an open FFT measurement on a linear X axis.
    const bool markers = !logX() && isOpen() && m_session->measurement()->type == MeasurementType::Fft;
    for (QWidget *w : std::initializer_list<QWidget *> {m_hOn, m_sOn, m_mOn})
        w->setEnabled(markers);
    if (isOpen())
        m_maskTools->updateEnabling();
}

void GraphWindow::zoomIn()
{
    if (m_preview)
        m_preview->zoomIn();
}

void GraphWindow::zoomOut()
{
    if (m_preview)
        m_preview->zoomOut();
}

void GraphWindow::zoom100()
{
    // The selection band is reset even when no measurement is open.
    resetBand();
    if (!m_preview || !isOpen())
        return;
    m_preview->zoom100();
    // Zooming back to 100 % would otherwise lose the dB range and logarithmic scales.
    applyAxes(); // the dB and logarithmic rules hold at 100 % as well
}

bool GraphWindow::exportPrnTo(const QString &fileName)
{
    if (!isOpen())
        return false;
    try {
        // Writes the session's current levels, so the file follows the chosen parameter and scale.
        // Returns true only when the write succeeds; a failure is shown and gives false.
        PrnExport::write(fileName, PrnExport::line(*m_session->measurement(), m_session->levels()));
        return true;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    return false;
}

void GraphWindow::closeEvent(QCloseEvent *event)
{
    if (isOpen())
        m_maskTools->offerSave(); // the window closes whatever the answer
    // finish hides the window and emits closed, which ends the event loop in open.
    finish();
    event->accept();
}

void GraphWindow::finish()
{
    if (!isOpen())
        return;
    // The tools close first while the session and chart are still attached.
    m_maskTools->closing();
    m_defectTools->closing();
    // Read before the session is closed below.
    const MeasurementType type = m_session->measurement()->type;
    const bool logFrequency = PreviewSeries::apfcLogFrequency(*m_session->measurement());
    PreviewChart *chart = m_preview;
    // The chart stops following the session before it is released, so later session changes do not
    // redraw it.
    chart->follow(nullptr);
    releaseChart();
    chart->setQueuedReplots(false);
    // Neutral again: linear axes (1/3 octave and logarithmic APFC keep their frequency
    // axis), no legend, grey grid, all series visible, no zoom.
    const bool logBottom = type == MeasurementType::ThirdOctave || (type == MeasurementType::Apfc && logFrequency);
    chart->xAxis->setScaleType(logBottom ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (!logBottom)
        chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    chart->yAxis->setScaleType(QCPAxis::stLinear);
    chart->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    chart->legend->setVisible(false);
    chart->xAxis->grid()->setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
    chart->yAxis->grid()->setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
    for (int i = 0; i < chart->plottableCount(); ++i)
        chart->plottable(i)->setVisible(true);
    chart->setPhaseMarkersVisible(true);
    if (m_home) {
        // The chart goes back into its box layout at its old index and stretch; otherwise it is
        // only reparented.
        if (auto *box = qobject_cast<QBoxLayout *>(m_home->layout()); box && m_homeIndex >= 0)
            box->insertWidget(m_homeIndex, chart, m_homeStretch);
        else
            chart->setParent(m_home);
        chart->show();
    }
    // Zoom is reset after the axes are restored so the full range uses the neutral scales.
    chart->zoom100();
    m_session->close();
    // These graphs and items belong to the chart; clearing the pointers makes the null checks in
    // drawUserMarks and refreshCursor hold after closing.
    m_preview = nullptr;
    m_markerGraphs.clear();
    m_marksGraph = nullptr;
    m_pointLabel = nullptr;
    m_input = GraphInput();
    hide();
    // Emitted last, once the chart and window are back in their neutral state.
    Q_EMIT closed();
}

ReportChart GraphWindow::printedChart() const
{
    // Prints a copy of the session's chart; only the copy's mask series is changed.
    PreviewSeries::Chart shown = m_session->chart();
    PreviewSeries::Series &mask = shown.series[PreviewSeries::Mask];
    mask.kind = PreviewSeries::Kind::Stairs;
    mask.x.clear();
    mask.y.clear();
    if (const DecodedMeasurement *m = m_session->measurement())
        for (const QPointF &p : m_session->mask())
            if (p.x() >= m->minFrequency && p.x() <= m->maxFrequency) {
                mask.x << p.x();
                mask.y << p.y();
            }
    mask.active = !mask.x.isEmpty();
    ReportChart chart = ReportChart::fromPreview(shown);
    chart.title = m_input.typeName;
    chart.logX = logX();
    // The linear-mask lines are printed as vertical X markers.
    chart.markersX += m_maskTools->linearLines();
    return chart;
}

QStringList GraphWindow::printedLines() const
{
    QStringList lines;
    const DecodedMeasurement *m = m_session->measurement();
    if (!m)
        return lines;
    if (m_session->isSpectrum()) {
        // The selection band: its level and limits (in orders on the order axis).
        double from = bandStart(), to = bandEnd();
        if (m_session->orderAxis()) {
            from = m_session->inOrders(from);
            to = m_session->inOrders(to);
        }
        const QString format = QStringLiteral("0.###");
        lines << tr(" T = %1 ").arg(DisplayFormat::formatFloat(bandLevel(), format))
              << tr("from %1to %2 Hz")
                     .arg(DisplayFormat::formatFloat(from, format), DisplayFormat::formatFloat(to, format));
    }
    // The measurement's remark, when present, is printed as a final line.
    if (!m->dataRemark.isEmpty())
        lines.append(m->dataRemark);
    return lines;
}

void GraphWindow::print()
{
    if (!isOpen())
        return;
    // The report takes the current chart, the node, the printed lines and the setting that
    // controls the parameters page.
    ChartReport report(printedChart(), m_input.node, printedLines(), settings().PrintParametersPage);
    NullProgress progress;
    ReportRunner::preview(this, report, progress);
}

void GraphWindow::printDefectFrequencies(bool shortForm)
{
    // The defect report needs the measurement's source.
    if (!isOpen() || !m_session->source())
        return;
    try {
        TdmData *db = m_session->maskDatabase();
        // Defect kinds come from the mask database's level types; without a database the list is
        // empty.
        const auto kinds =
            DefectFrequencyReport::kindsOf(db ? LevelTypeStore(*db).defectTypes() : QVector<LevelType>());
        QVector<DefectFrequencyReport::Spectrum> spectra(1);
        if (!DefectFrequencyReport::spectrumOf(m_input.node, *m_session->measurement(), *m_session->source(), kinds,
                                               shortForm, settings().EstimationCriterion, &spectra[0]))
            spectra.clear();
        DefectFrequencyReport report(spectra, shortForm);
        NullProgress progress;
        ReportRunner::preview(this, report, progress);
    } catch (...) {
        // Any exception from building or previewing the report is reported, and the window stays
        // open.
        ErrorReport::showCurrentException();
    }
}
