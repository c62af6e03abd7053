// Measures the FFT stack view on 100 spectra of 6400 lines:
//   open   = from the command to the window's first paint: the spectra read, decoded and
//            calculated, the common grid built once, the window laid out and painted
//            (target: under 1000 ms), against reading and decoding the same rows alone;
//   cursor = one cursor step, painted (target: under 30 ms);
//   turn   = one rotation step, the whole stack drawn again (target: under 50 ms).
//
// usage: bench_trends [runs]
#include "BenchDemo.h"
#include "BenchRows.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "meas/MeasurementGenerator.h"
#include "views/ui/StackView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// nsecsElapsed keeps fractions of a millisecond that elapsed() would round away, which matters for
// steps measured against 30 and 50 ms targets.
double elapsedMs(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Answers every prompt with Yes so that loading never stops to wait for a dialog.
class Yes : public UserPrompt
{
public:
    Button ask(Kind, const QString &, int) override { return UserPrompt::Yes; }
};

// Adds 100 6400-line spectra a week apart under the point; returns them.
QVector<NodeRef> stackOf(TreeContext &ctx, int point)
{
    QVector<NodeRef> out;
    namespace M = DbColumns::Measurements;
    DbTable &t = ctx.module.tbMeas;
    for (int k = 0; k < 100; ++k) {
        MeasurementGenerator::Params p;
        p.lines = 6400;
        p.noiseFloor = 0.01;
        p.peaks = {{100, 2.0 + k * 0.01}, {200, 0.8}, {2000, 1.0 + k * 0.02}};
        // A distinct seed per spectrum gives each one different noise, and the same noise on every
        // run.
        p.seed = unsigned(k + 1);
        p.date = QDateTime(QDate(2022, 1, 3).addDays(7 * k), QTime(10, 0));
        const MeasurementRow row = MeasurementGenerator::generate(p);
        t.append();
        t.setValue(M::PID, point);
        t.setValue(M::Name, QStringLiteral("FFT %1").arg(k + 1));
        t.setValue(M::TYPE, MeasurementTypes::code(p.type));
        t.setValue(M::CREATION_DATE, p.date);
        t.setBlob(M::HEADER, row.header);
        t.setBlob(M::DATA, row.data);
        t.post();
        // The ID is read only after post, once the row has been written.
        out << NodeRef(NodeLevel::Measurement, t.value(M::ID).toInt());
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // At least 3 runs, 5 by default.
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 5;
    QTemporaryDir home;
    TdmData module;
    if (!BenchDemo::openDemo(QStringLiteral(ORVANTA_CLI), home.path(), module))
        return 1;
    TreeContext ctx(module);
    const QVector<NodeRef> nodes = stackOf(ctx, 1);

    std::vector<double> open, read;
    // One iteration more than runs: iteration 0 only warms caches and is not recorded.
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        NodeDataReader reader(ctx);
        for (const NodeRef &n : nodes) {
            TNodeData data;
            reader.read(n, &data, true);
        }
        // The floor reads and decodes the same 100 rows, with no view built.
        const double floor = elapsedMs(t);

        t.restart();
        Yes prompt;
        NullProgress progress;
        // The open time covers the load, building the view, showing it, pumping events and one
        // forced repaint.
        const auto loaded = StackView::load(nullptr, ctx, nodes, progress, prompt, false);
        {
            StackView view(TrendStack(loaded->members), loaded->descriptors);
            view.show();
            QApplication::processEvents();
            view.repaint();
            const double opened = elapsedMs(t);
            if (i > 0) {
                open.push_back(opened);
                read.push_back(floor);
            }
        }
        // The view has been destroyed at the end of the scope above; pumping events here lets each
        // run start without it.
        QApplication::processEvents();
    }

    Yes prompt;
    NullProgress progress;
    const auto loaded = StackView::load(nullptr, ctx, nodes, progress, prompt, false);
    StackView view(TrendStack(loaded->members), loaded->descriptors);
    view.show();
    QApplication::processEvents();
    // Sets the cursor and paints once, so the first timed step does not include the first paint.
    view.setCursorIndex(1000);
    view.canvas()->repaint();
    std::vector<double> cursor, turn;
    for (int i = 0; i < runs * 10; ++i) {
        QElapsedTimer t;
        t.start();
        // The cursor moves forward for 10 steps, then back for 10: i = 0 to 9 gives 1001 to 1010,
        // and i = 10 to 19 returns it to 1000.
        view.setCursorIndex(view.cursorIndex() + (i % 20 < 10 ? 1 : -1));
        view.canvas()->repaint();
        cursor.push_back(elapsedMs(t));
        t.restart();
        // The second argument cycles through 300 to 359, so every step redraws the stack at a new
        // angle.
        view.setViewValue(1, 300 + i % 60);
        view.canvas()->repaint();
        turn.push_back(elapsedMs(t));
    }
    // Reduces each group of 10 steps to its median, turning runs × 10 samples into runs rows; the
    // step count is a multiple of 10, so no partial group is left over.
    auto perRun = [](const std::vector<double> &v) {
        std::vector<double> out;
        for (std::size_t i = 0; i + 10 <= v.size(); i += 10)
            out.push_back(median(std::vector<double>(v.begin() + long(i), v.begin() + long(i) + 10)));
        return out;
    };
    BenchRows::print("trends.open", "open a stack of 100 x 6400 lines to first paint / read and decode the rows", "ms",
                     "<1000", open, read);
    BenchRows::print("trends.cursor", "cursor step in the stack, painted", "ms", "<30", perRun(cursor));
    BenchRows::print("trends.turn", "rotation step, whole stack drawn", "ms", "<50", perRun(turn));

    std::printf("FFT stack view, 100 spectra x 6400 lines, median of %d runs\n", runs);
    std::printf("  read and decode the rows:        %.1f ms\n", median(read));
    std::printf("  open to first paint:             %.1f ms, target < 1000 ms\n", median(open));
    std::printf("  cursor step, painted:            %.2f ms (worst %.2f), target < 30 ms\n", median(cursor),
                *std::max_element(cursor.begin(), cursor.end()));
    std::printf("  rotation step, painted:          %.2f ms (worst %.2f), target < 50 ms\n", median(turn),
                *std::max_element(turn.begin(), turn.end()));
    return 0;
}
