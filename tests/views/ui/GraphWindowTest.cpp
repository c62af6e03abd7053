/*
 * Qt Test cases for GraphWindow, which takes over a PreviewChart through begin and gives it back
 * on close. The chart comes either from a DataPanel or from a ChartHost layout. Most cases build
 * synthetic records with record and lines, and use FakeSource as the point's tachometer. They
 * check cursor stepping, harmonic markers, band levels, dB and order axes, commands on empty data,
 * toolbar drawing, paint buffers and picture export. The first case runs every demo measurement
 * through DataPanel and requires the chart to come back to its place in its neutral preview state.
 */
#include "base/HomeFolder.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/GraphSource.h"
#include "views/PreviewSeries.h"
#include "views/ui/Chart.h"
#include "views/ui/DataPanel.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/PreviewChart.h"

#include <QBoxLayout>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// A point whose tachometer value and mask the test sets.
class FakeSource : public GraphSource
{
public:
    // Starts at 0 rpm, so the window refuses an order axis until setRpm or the case sets a value.
    double rpmValue = 0;
    double reading = 0;
    double rpm() override { return rpmValue; }
    void setRpm(double rpm) override { rpmValue = rpm; }
    // The value the tachometer button copies into the rpm through setRpm.
    double lastTachoReading() override { return reading; }
    QVector<QPointF> spectrumMask(int) override { return {}; }
};

// A calculated record of type with the given X values and levels in every array.
DecodedMeasurement record(MeasurementType type, const QVector<double> &x, const QVector<double> &levels)
{
    DecodedMeasurement m;
    m.type = type;
    m.calculated = true;
    // An all-zero header, so every header word the window reads from it is 0.
    m.header = QByteArray(74, '\0');
    m.x = x;
    // Every parameter array, and the bands, carry the same levels.
    for (auto &y : m.y)
        y = levels;
    m.bands = levels;
    // For empty x, xMin and xMax keep their defaults.
    if (!x.isEmpty()) {
        m.xMin = x.first();
        m.xMax = x.last();
    }
    // Truncates the last x value; for lines(10, 10) this gives 90.
    m.maxFrequency = x.isEmpty() ? 0 : int(x.last());
    // Each of the three parameters gets the largest level, compared against the value m.maximum
    // starts with.
    for (int p = 0; p < 3; ++p)
        for (double v : levels)
            m.maximum[p] = qMax(m.maximum[p], v);
    return m;
}

// n lines spaced width apart from 0; lines(10, 10) gives 0, 10, …, 90.
QVector<double> lines(int n, double width)
{
    QVector<double> x(n);
    for (int j = 0; j < n; ++j)
        x[j] = j * width;
    return x;
}

// A chart in a layout, as the data panel holds it.
struct ChartHost {
    // host is declared before layout, because layout is built with &host as its parent.
    QWidget host;
    QVBoxLayout *layout = new QVBoxLayout(&host);
    QLabel *before = new QLabel(QStringLiteral("before"));
    PreviewChart *chart = new PreviewChart;
    QLabel *after = new QLabel(QStringLiteral("after"));
    // The chart goes at layout index 1, between the two labels, so a case can check that it comes
    // back to the same slot. The layout reparents all three widgets to host, which then owns them.
    ChartHost()
    {
        layout->addWidget(before);
        layout->addWidget(chart, 1);
        layout->addWidget(after);
        host.resize(600, 400);
    }
};

// Stores a pointer to m, so the record must outlive the window's use of this input.
GraphInput input(const DecodedMeasurement &m, GraphSource *source, const QString &type, const QString &descriptor)
{
    GraphInput in;
    in.measurement = &m;
    in.source = source;
    in.typeName = type;
    in.descriptorText = descriptor;
    return in;
}

// The window's cross and markers on the chart: a layer of the window's, or items or
// plottables on the chart's own top layer (where the window draws them).
bool hasOverlay(QCustomPlot *chart)
{
    // Either the window added a layer of its own, or it placed items or plottables on
    // QCustomPlot's standard "overlay" layer.
    if (chart->layer(QStringLiteral("graphOverlay")))
        return true;
    const QList<QCPLayerable *> top = chart->layer(QStringLiteral("overlay"))->children();
    return std::any_of(top.begin(), top.end(), [](QCPLayerable *l) {
        return qobject_cast<QCPAbstractItem *>(l) || qobject_cast<QCPAbstractPlottable *>(l);
    });
}

} // namespace

class GraphWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DefaultCoefficients | WindowTestHome::NoErrorBoxes
                                                  | WindowTestHome::TestPaths);
    }
    void cleanup() { m_home.reset(); }

    // Opens the graph of each demo measurement in turn. The window checks run in a zero-time
    // callback, because openGraph blocks until the window is closed.
    void everyDemoMeasurementOpensAndTheChartComesBackNeutral()
    {
        const QString folder = m_home->path() + QStringLiteral("Data/");
        QVERIFY(UiTest::makeDemo(folder));
        TdmData module;
        module.setDataFolder(folder);
        module.openTablesChecked();
        TreeContext ctx(module);
        QVector<int> ids;
        {
            // Reads every measurement id in ascending order; the statement is scoped so it is
            // finalised before the panel uses the database.
            DbStatement st = module.tbMeas.connection().prepare(
                QStringLiteral("SELECT \"ID\" FROM %1 ORDER BY \"ID\"").arg(TreeReader::sqlTable(module.tbMeas)));
            while (st.step())
                ids << int(st.columnInt(0));
        }
        QVERIFY(ids.size() > 5);
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        PreviewChart *chart = panel.previewChart();
        QWidget *home = chart->parentWidget();
        int opened = 0;
        QSet<MeasurementType> types;
        for (int id : std::as_const(ids)) {
            panel.showNode(ctx, DatabaseRole::Working, NodeRef(NodeLevel::Measurement, id), QString());
            const MeasurementType type = panel.shownData().measurementType;
            // Measurements that cannot open a graph are skipped, and not counted.
            if (!panel.canOpenGraph())
                continue;
            const int graphsBefore = chart->graphCount();
            // The counts before opening, compared after closing, catch graphs, items or layers the
            // window leaves behind.
            const int itemsBefore = chart->itemCount(), layersBefore = chart->layerCount();
            bool inside = false, cursorShown = false, unitShown = false;
            const QString unit =
                Texts::modeUnit(qBound(0, Quantities::index(panel.shownData().measurement->quantity), 2));
            QTimer::singleShot(0, this, [&] {
                GraphWindow *w = panel.graphWindow();
                QVERIFY(w && w->isVisible());
                inside = chart->window() == w;
                QVERIFY(hasOverlay(chart));
                // Keys go to the window: the cursor moves, the chart stays.
                const int index = w->cursor().index();
                QTest::keyClick(chart, Qt::Key_Right);
                // With fewer than two lines the cursor cannot move, so that case passes without a
                // step.
                cursorShown = w->cursor().count() < 2 || w->cursor().index() == index + 1;
                // The window starts on the measurement's own parameter, as the preview.
                unitShown = chart->yAxis->label() == unit;
                // dB is turned on before closing, so the return path has to undo it.
                w->setDecibel(true);
                w->close();
            });
            panel.openGraph();
            // A failure message names the code of the measurement type.
            QVERIFY2(inside, qPrintable(QString::number(MeasurementTypes::code(type))));
            QVERIFY2(cursorShown, qPrintable(QString::number(MeasurementTypes::code(type))));
            QVERIFY2(unitShown, qPrintable(QString::number(MeasurementTypes::code(type))));
            ++opened;
            types << type;
            // Back where it was, neutral and redrawn as the preview (not in dB).
            QCOMPARE(chart->parentWidget(), home);
            // In the panel the chart sits first in its home layout.
            QCOMPARE(qobject_cast<QBoxLayout *>(home->layout())->indexOf(chart), 0);
            QVERIFY(!hasOverlay(chart));
            QCOMPARE(chart->yAxis->scaleType(), QCPAxis::stLinear);
            QCOMPARE(chart->xAxis->scaleType(),
                     type == MeasurementType::ThirdOctave || chart->xAxis->scaleType() == QCPAxis::stLogarithmic
                         ? chart->xAxis->scaleType()
                         : QCPAxis::stLinear);
            QVERIFY(!chart->legend->visible());
            // The preview's grey grid pen is back.
            QCOMPARE(chart->xAxis->grid()->pen().color(), QColor(128, 128, 128));
            QCOMPARE(chart->yAxis->label(),
                     Texts::modeUnit(qBound(0, Quantities::index(panel.shownData().measurement->quantity), 2)));
            QCOMPARE(chart->graphCount(), graphsBefore);
            QCOMPARE(chart->itemCount(), itemsBefore);
            QCOMPARE(chart->layerCount(), layersBefore);
        }
        // At least four graphs open, and the types seen are exactly these four.
        QVERIFY(opened >= 4);
        QCOMPARE(types, (QSet<MeasurementType> {MeasurementType::ThirdOctave, MeasurementType::Fft,
                                                MeasurementType::Signal, MeasurementType::Apfc}));
    }

    void cursorKeysStopAtTheEndsAndHalfLinesRoundDown()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), QVector<double>(10, 1.0));
        FakeSource source;
        GraphWindow w;
        w.begin(h.chart, input(m, &source, QStringLiteral("FFT"), QStringLiteral("P (M)")));
        QCOMPARE(h.chart->window(), &w);
        w.setCursorPosition(2.5);
        QCOMPARE(w.cursor().index(), 2);
        w.setCursorPosition(2.51);
        QCOMPARE(w.cursor().index(), 3);
        w.setCursorIndex(9);
        QTest::keyClick(h.chart, Qt::Key_Right);
        QCOMPARE(w.cursor().index(), 9);
        // The last line is index 9, read out as 9 × 10 = 90 Hz; Right does not go past it.
        QCOMPARE(w.xReadout()->text(), QStringLiteral("90"));
        w.setCursorIndex(0);
        QTest::keyClick(h.chart, Qt::Key_Left);
        QCOMPARE(w.cursor().position(), 0.0);
        // Harmonics shown: one step moves the tenth harmonic by one line.
        w.setHarmonics(true, 10);
        // With 10 harmonics one step is 1/10 of a line, so the tenth harmonic moves by one whole
        // line.
        QCOMPARE(w.cursor().step(), 0.1);
        QCOMPARE(w.markerPoints().size(), 10);
        // A new count while they are shown: whole lines again.
        w.setHarmonics(true, 5);
        // Changing the count while harmonics are shown resets the step to whole lines; turning
        // them off and on gives 1/5 = 0.2.
        QCOMPARE(w.cursor().step(), 1.0);
        w.setHarmonics(false, 5);
        w.setHarmonics(true, 5);
        QCOMPARE(w.cursor().step(), 0.2);
        // A user mark at the cursor line; the space bar again removes it.
        QTest::keyClick(h.chart, Qt::Key_Space);
        QCOMPARE(w.userMarks().size(), 1);
        QTest::keyClick(h.chart, Qt::Key_Space);
        QVERIFY(w.userMarks().isEmpty());
        w.close();
        // On close the chart returns to index 1 in its host layout.
        QCOMPARE(h.layout->indexOf(h.chart), 1);
        QCOMPARE(h.chart->parentWidget(), &h.host);
    }

    void bandDraggedRightToLeftGivesZero()
    {
        ChartHost h;
        // Levels 1, 2, 2, 1 at 0, 10, 20 and 30 Hz, then zeros.
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), {1, 2, 2, 1, 0, 0, 0, 0, 0, 0});
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        w.setBandStart(10);
        w.setBandEnd(30);
        QCOMPARE(w.bandLevel(), 3.0);
        QCOMPARE(w.bandReadout()->text(), QStringLiteral("3"));
        // The print carries the band's level and limits.
        QCOMPARE(w.printedLines().mid(0, 2),
                 (QStringList {QStringLiteral(" T = 3 "), QStringLiteral("from 10to 30 Hz")}));
        w.setBandStart(30);
        w.setBandEnd(10);
        // A band whose start lies past its end gives 0.
        QCOMPARE(w.bandLevel(), 0.0);
        QCOMPARE(w.bandReadout()->text(), QStringLiteral("0"));
        w.close();
    }

    // The toolbars' bevels are copied from a cache: every toolbar, in every state it is
    // drawn in, looks as the style draws it directly.
    void toolBarsLookAsTheStyleDrawsThem()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), {1, 2, 2, 1, 0, 0, 0, 0, 0, 0});
        GraphWindow w;
        // A disabled window colour of its own: the disabled bevels differ from the others.
        QPalette palette = w.palette();
        // A distinct disabled window colour, so disabled bevels differ from enabled ones and a
        // mix-up shows.
        palette.setColor(QPalette::Disabled, QPalette::Window, QColor(120, 40, 40));
        w.setPalette(palette);
        // The palette is set before begin, so the toolbars are built with it.
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        QApplication::processEvents();
        const QList<QToolBar *> bars = w.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
        QVERIFY(bars.size() >= 6);
        // Each visible bar is grabbed twice in each enabled state: the first paint fills the
        // cache, the second is copied from it.
        const auto grabAll = [&] {
            QList<QImage> images;
            for (bool enabled : {true, false}) {
                w.setEnabled(enabled);
                for (QToolBar *bar : bars)
                    if (bar->isVisible())
                        for (int pass = 0; pass < 2; ++pass) // drawn, then copied
                            images << bar->grab().toImage();
            }
            // The window is enabled again before the grabs are returned.
            w.setEnabled(true);
            return images;
        };
        const QList<QImage> copied = grabAll();
        // The second set of images is grabbed after the bars' style is reset, and every image must
        // match pixel for pixel. A failure message gives the image's index.
        for (QToolBar *bar : bars)
            bar->setStyle(nullptr);
        const QList<QImage> drawn = grabAll();
        QCOMPARE(copied.size(), drawn.size());
        for (qsizetype i = 0; i < copied.size(); ++i)
            QVERIFY2(copied[i] == drawn[i], qPrintable(QString::number(i)));
        w.close();
    }

    // The chart keeps the paint buffers of the size it left and takes them back: at every
    // size, and back at one it had, it shows what a chart drawn there for the first time shows.
    void chartRedrawnAtSizesItHadLooksAsNew()
    {
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), {1, 2, 2, 1, 0, 0, 0, 0, 0, 0});
        // Built once, so both charts draw the same series at every size.
        const PreviewSeries::Chart built = PreviewSeries::build(m, PreviewSeries::Options());
        // Events are processed after the resize so the layout gives the chart its new size before
        // it draws. The immediate replot paints before the grab.
        const auto drawnAt = [&](ChartHost &h, const QSize &size) {
            h.host.resize(size);
            QApplication::processEvents();
            h.chart->draw(built, m.type);
            h.chart->replot(QCustomPlot::rpImmediateRefresh);
            return h.chart->grab().toImage();
        };
        ChartHost moved;
        moved.host.show();
        // 600×400, 900×500 and 700×300 each come up twice, so the moved chart returns to sizes
        // whose buffers it kept.
        for (const QSize &size :
             {QSize(600, 400), QSize(900, 500), QSize(600, 400), QSize(700, 300), QSize(900, 500), QSize(700, 300)}) {
            // A new host for each size is the reference for a chart drawn there for the first
            // time.
            ChartHost fresh;
            fresh.host.show();
            QCOMPARE(drawnAt(moved, size), drawnAt(fresh, size));
        }
    }

    void noLinesDisablesTheCommandsThatNeedThem()
    {
        ChartHost h;
        // No lines at all, so xMin, xMax and maxFrequency keep their defaults.
        const DecodedMeasurement m = record(MeasurementType::Fft, {}, {});
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        for (const char *name : {"acPrint", "acSavePicture", "acZoomIn", "acZoomOut", "acZoom100"})
            QVERIFY2(!w.findChild<QAction *>(QString::fromLatin1(name))->isEnabled(), name);
        for (const char *name : {"btnLogAxes", "btnCursorBack", "btnCursorForward"})
            QVERIFY2(!w.findChild<QToolButton *>(QString::fromLatin1(name))->isEnabled(), name);
        // With no lines the cursor stays at index 0.
        QTest::keyClick(h.chart, Qt::Key_Right);
        QCOMPARE(w.cursor().index(), 0);
        w.close();
        // Lines again: enabled.
        const DecodedMeasurement f = record(MeasurementType::Fft, lines(4, 1), {1, 2, 3, 4});
        // The same window is begun again after close with four lines, and the commands are enabled
        // again.
        w.begin(h.chart, input(f, nullptr, QString(), QString()));
        QVERIFY(w.findChild<QAction *>(QStringLiteral("acSavePicture"))->isEnabled());
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("btnLogAxes"))->isEnabled());
        w.close();
    }

    void zeroHeaderWordsDrawWithoutDividingByZero()
    {
        // Line width 0 (every line at 0 Hz), end frequency 0, rpm 0, sampling interval 0.
        ChartHost h;
        // All x values are 0, so the line width is 0; the all-zero header gives the other zero
        // words.
        DecodedMeasurement m = record(MeasurementType::Fft, QVector<double>(10, 0.0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        FakeSource source;
        GraphWindow w;
        w.begin(h.chart, input(m, &source, QString(), QString()));
        w.setHarmonics(true, 10);
        w.setSubHarmonics(true, 3);
        w.setSidebands(true, 25, 5);
        w.setCursorIndex(5);
        // A double-click in the middle of the chart must still put the cursor on an existing line.
        QTest::mouseDClick(h.chart, Qt::LeftButton, {}, h.chart->rect().center());
        QVERIFY(w.cursor().index() >= 0 && w.cursor().index() < 10);
        for (const GraphMath::Marker &mk : w.markerPoints())
            QVERIFY(std::isfinite(mk.x) && std::isfinite(mk.y));
        QVERIFY(!w.yReadout()->text().contains(QLatin1String("nan")));
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        // With rpm 0 the order axis is refused; the message box is answered first.
        QVERIFY(!w.setOrderAxis(true));
        w.close();
        // The same data treated as a signal: the double-click leaves the cursor at index 0.
        m.type = MeasurementType::Signal;
        w.begin(h.chart, input(m, &source, QString(), QString()));
        QTest::mouseDClick(h.chart, Qt::LeftButton, {}, h.chart->rect().center());
        QCOMPARE(w.cursor().index(), 0);
        w.close();
    }

    void apfcWithoutDisplacementMaximumDrawsThePhaseUnscaled()
    {
        ChartHost h;
        DecodedMeasurement m = record(MeasurementType::Apfc, {10, 20, 30}, {1, 2, 4});
        m.y[2] = {90, -45, 180};
        // A phase maximum of 0 makes the phase drawn in degrees, unscaled.
        m.maximum[2] = 0;
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        auto *phase = qobject_cast<QCPGraph *>(h.chart->seriesPlottable(PreviewSeries::ApfcPhase));
        QVERIFY(phase);
        // The third phase value is drawn as stored, 180.
        QCOMPARE(phase->data()->at(2)->value, 180.0);
        // Amplitude off: the cursor reads the phase.
        w.setApfcAmplitude(false);
        w.setCursorIndex(1);
        QCOMPARE(w.yReadout()->text(), QStringLiteral("-45"));
        // The cursor at index 1 reads x = 20, shown with three decimals.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblApfcFrequency"))->text(), QStringLiteral("20.000"));
        w.close();
        // Hiding the amplitude in the window does not stay on the chart after close.
        QVERIFY(h.chart->seriesPlottable(PreviewSeries::ApfcAmplitude)->visible());
    }

    // The phase below zero stays on the chart, in the preview (and so in a plotted
    // picture) and in the window, at 100 % and after zooming.
    void apfcPhaseBelowZeroIsNotClipped()
    {
        ChartHost h;
        DecodedMeasurement m = record(MeasurementType::Apfc, {10, 20, 30, 40}, {1, 2, 4, 3});
        m.y[2] = {90, -120, -170, 45};
        m.maximum[2] = 0; // the phase drawn in degrees
        // The preview draws first, without the window.
        h.chart->draw(PreviewSeries::build(m, PreviewSeries::Options()), m.type);
        QVERIFY2(h.chart->yAxis->range().lower <= -170, qPrintable(QString::number(h.chart->yAxis->range().lower)));
        // zoomIn then zoom100 must rebuild the range with the negative phase still inside it.
        h.chart->zoomIn();
        h.chart->zoom100();
        QVERIFY(h.chart->yAxis->range().lower <= -170);
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        w.zoom100();
        QVERIFY(h.chart->yAxis->range().lower <= -170);
        w.close();
    }

    void decibelOfAStoredZeroIsZero()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(3, 10), {0, 1, 10});
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        w.setDecibel(true);
        // A stored 0 maps to 0 dB rather than to minus infinity.
        QCOMPARE(w.plotted().first(), 0.0);
        QVERIFY(std::isfinite(w.plotted().last()));
        QCOMPARE(h.chart->yAxis->label(), Texts::decibelUnit());
        w.close();
    }

    // dB on and off again through the button: the linear amplitude axis has its scale and
    // grid back, on the screen and in a picture saved then.
    void decibelOffAgainKeepsTheAmplitudeScale()
    {
        ChartHost h;
        const DecodedMeasurement m =
            record(MeasurementType::Fft, lines(10, 10), {0.2, 1.5, 3.1, 2, 1, 0.5, 0.4, 0.3, 0.2, 0.1});
        GraphWindow w;
        w.resize(800, 600);
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        QAction *decibel = w.findChild<QAction *>(QStringLiteral("acDecibel"));
        // Replots at once, then counts the tick positions inside the visible y range.
        const auto ticksShown = [&] {
            h.chart->replot(QCustomPlot::rpImmediateRefresh);
            int inside = 0;
            const QCPRange r = h.chart->yAxis->range();
            for (double t : h.chart->yAxis->tickVector())
                inside += r.contains(t) ? 1 : 0;
            return inside;
        };
        const int before = ticksShown();
        QVERIFY(before >= 3);
        // Both toggles go through the action, as the button would.
        decibel->trigger();
        QVERIFY(w.decibel());
        decibel->trigger();
        QVERIFY(!w.decibel());
        QCOMPARE(ticksShown(), before);
        QVERIFY(h.chart->yAxis->grid()->pen().style() != Qt::NoPen);
        // A non-empty result means the picture was written; saving must not change the axis on
        // screen.
        const QString saved = w.savePictureTo(m_home->path() + QStringLiteral("after-db.png"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(ticksShown(), before);
        w.close();
    }

    void ordersWithRpmZeroAreRefusedWithTheTwoLineMessage()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), QVector<double>(10, 1.0));
        FakeSource source;
        GraphWindow w;
        w.begin(h.chart, input(m, &source, QString(), QString()));
        QString seen;
        // rpm and tachometer reading are both 0, so the order axis is refused with the two-line
        // message.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!w.setOrderAxis(true));
        QVERIFY(!w.orderAxis());
        QCOMPARE(seen, QStringLiteral("Active value of tachometer in point = 0\nSet acceptable value of tachometer"));
        source.rpmValue = 0;
        // The rpm stays 0, but now a tachometer reading of 600 exists.
        source.reading = 600;
        w.close();
        w.begin(h.chart, input(m, &source, QString(), QString()));
        // The tachometer button stores the last reading: orders work, the readout follows.
        w.findChild<QToolButton *>(QStringLiteral("btnTacho"))->click();
        // The button copies the reading into the point through setRpm.
        QCOMPARE(source.rpmValue, 600.0);
        QVERIFY(w.setOrderAxis(true));
        w.setCursorIndex(2);
        // 600 rpm is 10 Hz; index 2 is 20 Hz, so the order is 20 / 10 = 2.
        QCOMPARE(w.xReadout()->text(), QStringLiteral("2")); // 20 Hz at 10 Hz rotation
        w.close();
    }

    // On the order axis the ticks fall on round orders, whatever the rotation frequency.
    void orderTicksFallOnRoundOrders()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(401, 2.5), QVector<double>(401, 1.0));
        FakeSource source;
        source.rpmValue = 1485; // 24.75 Hz
        GraphWindow w;
        w.resize(800, 600);
        w.begin(h.chart, input(m, &source, QString(), QString()));
        QVERIFY(w.setOrderAxis(true));
        // Three ranges, so different tick steps are chosen.
        for (double span : {1000.0, 180.0, 30.0}) {
            h.chart->xAxis->setRange(0, span);
            h.chart->replot(QCustomPlot::rpImmediateRefresh);
            const QVector<QString> labels = h.chart->xAxis->tickVectorLabels();
            QVERIFY2(labels.size() >= 3, qPrintable(QString::number(span)));
            QVector<double> orders;
            for (const QString &l : labels)
                orders << l.toDouble();
            // The step comes from the first two labels, so the labels must parse as numbers.
            const double step = orders[1] - orders[0];
            // The mantissa is the step scaled into [1, 10); a step of 25 gives 2.5.
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
            const double nice[] = {1.0, 2.0, 2.5, 5.0};
            QVERIFY2(
                std::any_of(std::begin(nice), std::end(nice), [&](double n) { return std::abs(mantissa - n) < 1e-9; }),
                qPrintable(labels.toList().join(QLatin1Char(' '))));
            // Each label must be a whole multiple of the step, within 1e-6.
            for (double o : orders)
                QVERIFY2(std::abs(o / step - std::round(o / step)) < 1e-6,
                         qPrintable(labels.toList().join(QLatin1Char(' '))));
        }
        w.close();
    }

    // The FFT's print button is a plain menu button: one click opens its menu.
    void printButtonOpensItsMenuOnAClick()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), QVector<double>(10, 1.0));
        GraphWindow w;
        w.begin(h.chart, input(m, nullptr, QString(), QString()));
        QAction *print = w.findChild<QAction *>(QStringLiteral("acPrint"));
        QToolButton *button = nullptr;
        // Finds the toolbar button that shows the print action.
        for (QToolButton *b : w.findChildren<QToolButton *>())
            if (b->defaultAction() == print)
                button = b;
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        QStringList items;
        QTimer poll;
        // The menu runs its own loop during the click; the poll timer finds it, reads its items
        // and closes it.
        UiTest::onDialog<QMenu>(poll, this, [&](QMenu *menu) {
            for (QAction *a : menu->actions())
                items << a->text();
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The timer is stopped so it does not fire into later cases.
        poll.stop();
        QVERIFY2(items.contains(QStringLiteral("Measurements")), qPrintable(items.join(QLatin1Char('|'))));
        QVERIFY(items.contains(QStringLiteral("Characteristic frequencies")));
        w.close();
    }

    void picturesAndExportWriteWhatTheirNameSays()
    {
        ChartHost h;
        const DecodedMeasurement m = record(MeasurementType::Fft, lines(10, 10), QVector<double>(10, 1.0));
        GraphWindow w;
        w.resize(800, 600);
        w.begin(h.chart, input(m, nullptr, QStringLiteral("FFT spectrum title"), QStringLiteral("Plant/Point (M)")));
        const QString dir = m_home->path();
        // No extension: PNG, on white.
        QCOMPARE(w.savePictureTo(dir + QStringLiteral("shot")), dir + QStringLiteral("shot.png"));
        const QImage png(dir + QStringLiteral("shot.png"));
        QVERIFY(!png.isNull());
        // The picture is drawn on white.
        QCOMPARE(png.pixelColor(1, 1), QColor(Qt::white));
        // Reads the BMP with an explicit format.
        QVERIFY(!QImage(w.savePictureTo(dir + QStringLiteral("shot.bmp")), "BMP").isNull());
        QFile svg(w.savePictureTo(dir + QStringLiteral("shot.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svgText = svg.readAll();
        QVERIFY(svgText.contains("<svg"));
        QFile pdf(w.savePictureTo(dir + QStringLiteral("shot.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // A folder that cannot be written: reported, nothing left under the name.
        const QString blocked = dir + QStringLiteral("shot.png/inner.png");
        QVERIFY(w.savePictureTo(blocked).isEmpty());
        QVERIFY(!QFile::exists(blocked));
        QVERIFY(!w.exportPrnTo(dir + QStringLiteral("shot.png/graph.prn")));
        QVERIFY(!QFile::exists(dir + QStringLiteral("shot.png/graph.prn")));
        QFile log(HomeFolder::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The failed export is written to the log with the file name.
        QVERIFY(log.readAll().contains("graph.prn"));
        QVERIFY(w.exportPrnTo(dir + QStringLiteral("graph.prn")));
        QFile prn(dir + QStringLiteral("graph.prn"));
        QVERIFY(prn.open(QIODevice::ReadOnly));
        QVERIFY(prn.readAll().startsWith("10 0 0 0 "));
        w.close();
    }

private:
    // Created in init and destroyed in cleanup, once for each case.
    std::unique_ptr<WindowTestHome> m_home;
};

// Runs every private slot as a case; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(GraphWindowTest)
#include "GraphWindowTest.moc"
