// Measures the graph window on a 6400-line FFT measurement:
//   open  = from the command to the window's first paint (series built, chart borrowed,
//           cursor placed, window and chart painted once, as the modal window's event loop
//           paints it), against the data panel's showNode of the same measurement with its
//           chart painted (the target: within 1.5x); the same in CPU time of the process
//           (every thread), which a loaded machine disturbs less than the wall clock;
//   step  = one cursor step with ten harmonics and five sideband pairs shown, painted
//           (target: under 16 ms), against a full replot of the same chart (the floor the
//           overlay layer avoids).
//
// usage: bench_graph [runs]
#include "BenchRows.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasurementGenerator.h"
#include "views/GraphSource.h"
#include "views/ui/DataPanel.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/PreviewChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double elapsedMs(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// CPU time of the process so far (every thread: Qt hands large fills to its own threads).
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Adds a 6400-line FFT under the point; returns the measurement.
NodeRef fftMeasurement(TreeContext &ctx, int point)
{
    MeasurementGenerator::Params p;
    p.lines = 6400;
    p.noiseFloor = 0.01;
    p.peaks = {{100, 2.0}, {200, 0.8}, {2000, 1.0}};
    const MeasurementRow row = MeasurementGenerator::generate(p);
    namespace M = DbColumns::Measurements;
    DbTable &t = ctx.module.tbMeas;
    t.append();
    t.setValue(M::PID, point);
    t.setValue(M::Name, QStringLiteral("FFT 6400"));
    t.setValue(M::TYPE, MeasurementTypes::code(p.type));
    t.setBlob(M::HEADER, row.header);
    t.setBlob(M::DATA, row.data);
    t.post();
    return NodeRef(NodeLevel::Measurement, t.value(M::ID).toInt());
}

// Tells when the chart has been painted in the window after its redraw: the window's first
// paint with the spectrum on it.
class FirstPaint : public QObject
{
public:
    FirstPaint(QCustomPlot *chart, QWidget *window) : m_chart(chart), m_window(window)
    {
        connect(chart, &QCustomPlot::afterReplot, this, [this] { m_replotted = true; });
        chart->installEventFilter(this);
    }
    void reset() { m_replotted = m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_chart && event->type() == QEvent::Paint && m_replotted && m_chart->window() == m_window)
            m_painted = true;
        return false;
    }

private:
    QCustomPlot *m_chart;
    QWidget *m_window;
    bool m_replotted = false, m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 30;
    QTemporaryDir home;
    qputenv("ORVANTA_HOME", home.path().toLocal8Bit());
    loadSettings();
    Language::instance().create();
    // The demo database with a 6400-line FFT added to its first point.
    const QString folder = home.path() + QStringLiteral("/Data/");
    QProcess demo;
    demo.setStandardOutputFile(QProcess::nullDevice());
    demo.start(QStringLiteral(ORVANTA_CLI), {QStringLiteral("demo"), folder});
    if (!demo.waitForFinished(60000) || demo.exitCode() != 0)
        return 1;
    TdmData module;
    module.setDataFolder(folder);
    if (!module.openTablesChecked())
        return 1;
    TreeContext ctx(module);
    const NodeRef fft = fftMeasurement(ctx, 1);

    DataPanel panel;
    panel.resize(1000, 700);
    panel.show();
    GraphWindow window;
    window.resize(1120, 720);
    QApplication::processEvents();

    FirstPaint firstPaint(panel.previewChart(), &window);
    std::vector<double> show, open, showCpu, openCpu;
    for (int i = 0; i < runs + 1; ++i) {
        panel.clear();
        QApplication::processEvents();
        QElapsedTimer t;
        double cpu = cpuMs();
        t.start();
        panel.showNode(ctx, DatabaseRole::Working, fft, QStringLiteral("Demo plant"));
        panel.pages()->setCurrentIndex(DataPanel::SpectrumPage);
        panel.repaint();
        const double shown = elapsedMs(t);
        const double shownCpu = cpuMs() - cpu;

        const DecodedMeasurement &m = *panel.shownData().measurement;
        DatabaseGraphSource source(ctx, TreeReader(module).parentOf(fft).id, m);
        cpu = cpuMs();
        t.restart();
        GraphInput input;
        input.measurement = &m;
        input.typeName = panel.shownData().typeName;
        input.source = &source;
        firstPaint.reset();
        window.begin(panel.previewChart(), input);
        // The queued redraw, then the window's paint (the event loop of the modal window).
        for (int pass = 0; pass < 100 && !firstPaint.painted(); ++pass)
            QApplication::processEvents();
        const double opened = elapsedMs(t);
        const double openedCpu = cpuMs() - cpu;
        if (!firstPaint.painted()) {
            std::fprintf(stderr, "the graph window was not painted\n");
            return 1;
        }
        window.finish();
        QApplication::processEvents();
        if (i == 0)
            continue; // warm-up
        show.push_back(shown);
        open.push_back(opened);
        showCpu.push_back(shownCpu);
        openCpu.push_back(openedCpu);
    }

    // Cursor steps with markers, painted, against full replots.
    const DecodedMeasurement &m = *panel.shownData().measurement;
    GraphInput input;
    input.measurement = &m;
    window.begin(panel.previewChart(), input);
    window.setHarmonics(true, 10);
    window.setSidebands(true, 25, 5);
    window.setCursorIndex(100);
    QCustomPlot *chart = panel.previewChart();
    QApplication::processEvents();
    std::vector<double> step, replot;
    for (int i = 0; i < runs * 10; ++i) {
        QElapsedTimer t;
        t.start();
        window.moveCursor(i % 200 < 100 ? 1 : -1);
        chart->repaint();
        step.push_back(elapsedMs(t));
        t.restart();
        chart->replot(QCustomPlot::rpImmediateRefresh);
        replot.push_back(elapsedMs(t));
    }
    window.finish();

    // One row per run for bench/run-all: the opening against showNode, and the median of
    // that run's ten cursor steps.
    std::vector<double> runSteps;
    for (std::size_t i = 0; i + 10 <= step.size(); i += 10)
        runSteps.push_back(median(std::vector<double>(step.begin() + long(i), step.begin() + long(i) + 10)));
    BenchRows::print("graph.open", "open the graph window to first paint / data panel showNode", "ms", "1.5x", open,
                     show);
    BenchRows::print("graph.opencpu", "open the graph window, CPU time / data panel showNode, CPU time", "ms", "-",
                     openCpu, showCpu);
    BenchRows::print("graph.step", "cursor step with H 10 + M 5, painted", "ms", "<16", runSteps);

    const double sm = median(show), om = median(open), cm = median(step), rm = median(replot);
    std::printf("graph window, 6400-line FFT, median of %d runs (%d steps)\n", runs, int(step.size()));
    std::printf("  data panel showNode, chart painted: %.1f ms\n", sm);
    std::printf("  graph window open to first paint:   %.1f ms, ratio %.2fx, target <= 1.5x\n", om, om / sm);
    std::printf("  the same in CPU time:               %.1f ms / %.1f ms, ratio %.2fx\n", median(openCpu),
                median(showCpu), median(openCpu) / median(showCpu));
    std::printf("  cursor step, H 10 + M 5, painted:   %.2f ms (worst %.2f ms), target < 16 ms\n", cm,
                *std::max_element(step.begin(), step.end()));
    std::printf("  full replot of the same chart:      %.2f ms, step/replot %.2fx\n", rm, cm / rm);
    return 0;
}
