// Measures on a 6400-line envelope spectrum (1000 Hz, 0.156 Hz a line) with the template
// archive's eleven defect types and a bearing linked:
//   refined = the refined-frequency search at -+3 % of 1500 rpm, as the graph window runs
//             it on every opening: a fresh calculator (formulas compiled), then every
//             defect level at each step (target: under 20 ms);
//   middle  = the middle line with the fixed parameters (target: under 2 ms), against the
//             filter's recursion alone over the same lines (one pass, no cut, no copy).
//
// usage: bench_defects [runs]
#include "BenchDemo.h"
#include "BenchRows.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"
#include "views/MiddleLine.h"

#include <QCoreApplication>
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

double elapsedMs(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Keeps a result alive so that the compiler cannot drop the work.
volatile double g_sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 30;
    QTemporaryDir home;
    // The template archive's defect types, through the demo database.
    QVector<LevelType> types;
    {
        TdmData db;
        if (!BenchDemo::openDemo(QStringLiteral(ORVANTA_CLI), home.path(), db))
            return 1;
        types = LevelTypeStore(db).defectTypes();
    }
    if (types.size() != 11)
        return 1;

    // An envelope spectrum: the outer-race tone of a 25 Hz shaft, harmonics and sidebands.
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = 6400;
    p.maxFrequency = 1000;
    p.quantity = Quantity::Acceleration;
    p.integrator = Integrator::Envelope;
    p.noiseFloor = 0.01;
    const double line = 1000.0 / 6400;
    for (int h = 1; h <= 5; ++h) {
        p.peaks.append({int(h * 3.58 * 25.3 / line), 0.5 / h});
        p.peaks.append({int((h * 3.58 + 1) * 25.3 / line), 0.1 / h});
    }
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
    computeMeasurementValues(m, false, false);
    if (!MiddleLine::applies(m) || m.y[0].size() != 6400)
        return 1;
    LinearMask bearing;
    bearing.geometry = {9, 7.98, 0, 39.04, 25, 53.08};
    bearing.lines = bearing.geometry.lines();

    std::vector<double> refined, middle, filter;
    double found = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        DefectCalculator calc(types);
        calc.setMeasurement(&m, 0);
        calc.setLinearMask(bearing);
        found = DefectLevels::refinedRpm(calc, 1500, 3);
        refined.push_back(elapsedMs(t));

        t.restart();
        const QVector<double> line = MiddleLine::compute(m, 0, MiddleLine::fixed());
        middle.push_back(elapsedMs(t));
        g_sink = g_sink + line.last();

        // The floor: the filter's recursion over the same values, nothing else.
        const QVector<double> &y = m.y[0];
        t.restart();
        double acc = y[1];
        for (qsizetype k = 1; k < y.size(); ++k)
            acc = 0.9 * acc + 0.05 * (y[k] + y[k - 1]);
        filter.push_back(elapsedMs(t));
        g_sink = g_sink + acc;
    }
    BenchRows::print("defects.refined", "refined-frequency search, 6400-line envelope, -+3 %, 11 types", "ms", "<20",
                     refined);
    BenchRows::print("defects.middle", "middle line of 6400 lines / the filter recursion alone", "ms", "<2", middle,
                     filter);
    std::printf("note\trefined speed found: %.2f rpm (tones placed for 1518 rpm; one line width is 9.4 rpm)\n", found);
    std::fprintf(stderr, "refined %.3f ms, middle line %.4f ms, filter %.4f ms (medians of %d)\n", median(refined),
                 median(middle), median(filter), runs);
    return 0;
}
