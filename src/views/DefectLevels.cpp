#include "views/DefectLevels.h"

#include "db/tree/LevelTypes.h"
#include "meas/DecodedMeasurement.h"
#include "meas/Rounding.h"
#include "views/DefectCalculator.h"
#include "views/GraphMath.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace DefectLevels {

namespace {

// Where x Hz lies among the lines xs: the line at or above it (b, 1..n-1) and the weight of
// that line (w, 0..1) in a linear interpolation with line b - 1; w 1 at b = 0, and b = n - 1
// with w 1 beyond the last line.
struct Between {
    qsizetype b = 0;
    double w = 1;
};
Between between(const QVector<double> &xs, qsizetype n, double x)
{
    const qsizetype b = std::lower_bound(xs.begin(), xs.begin() + n, x) - xs.begin();
    if (b == 0 || b == n)
        return {qMax<qsizetype>(0, b == n ? n - 1 : 0), 1};
    return {b, (x - xs[b - 1]) / (xs[b] - xs[b - 1])};
}

// How well a speed explains the spectrum at x Hz: the spectrum over the middle line, both
// interpolated between lines, in decibels above the noise floor; 0 where it is not above
// it. Without a middle line the calculator's level, interpolated between the lines.
double speedScore(const DefectCalculator &calc, const DecodedMeasurement &m, double x)
{
    const QVector<double> &middle = calc.middleLine();
    const QVector<double> &y = m.y[calc.parameter()];
    const qsizetype n = qMin(m.x.size(), middle.isEmpty() ? m.x.size() : qMin(y.size(), middle.size()));
    if (n == 0)
        return 0;
    const Between at = between(m.x, n, x);
    const auto value = [&](qsizetype line) { return middle.isEmpty() ? calc.lineLevel(m.x[line]) : y[line]; };
    const auto blend = [&](const auto &of) {
        return at.w == 1 ? of(at.b) : (1 - at.w) * of(at.b - 1) + at.w * of(at.b);
    };
    if (middle.isEmpty())
        return blend(value);
    const double floor = DefectCalculator::NoiseFloor * blend([&](qsizetype line) { return middle[line]; });
    const double level = blend(value);
    return floor > 0 && level > floor ? 20 * std::log10(level / floor) : 0;
}

} // namespace

double refinedRpm(DefectCalculator &calc, double rpm, double percent)
{
    const DecodedMeasurement *m = calc.measurement();
    if (!m)
        return rpm;
    const int f = qMax(0, GraphMath::firstLine(*m));
    if (f + 2 >= m->x.size())
        return rpm;
    const double width = m->x[f + 2] - m->x[f + 1];
    const double from = (100 - percent) * rpm / 100 / 60;
    const double to = (100 + percent) * rpm / 100 / 60;
    if (!(width > 0) || !std::isfinite(from) || !std::isfinite(to) || !(to > from))
        return rpm;
    // A tenth of a line, and at least 60 speeds over the range.
    const double step = qMin(width / 10, (to - from) / 60);
    const qint64 steps = qint64(std::ceil((to - from) / step - 1e-9));
    const double end = calc.endFrequency();
    const double before = calc.rotationFrequency();
    const double tacho = rpm / 60;
    double best = 0, bestR = tacho, bestPeak = 0;
    for (qint64 k = 0; k <= steps; ++k) {
        const double r = qMin(to, from + k * step);
        calc.setRotationFrequency(r);
        double score = 0, peak = 0;
        for (int i = 0; i < calc.count(); ++i) {
            double sum = 0;
            for (double hz : calc.harmonics(i, end)) {
                const double a = speedScore(calc, *m, hz);
                sum += a * a;
                peak = qMax(peak, a);
            }
            score += std::sqrt(sum);
        }
        // A tie goes to the speed nearer the tachometer's.
        if (score > best * (1 + 1e-12)
            || (score > 0 && score >= best && std::abs(r - tacho) < std::abs(bestR - tacho))) {
            best = score;
            bestR = r;
            bestPeak = peak;
        }
    }
    calc.setRotationFrequency(before);
    // Nothing standing clearly above the noise floor (no bearing, no lines, a healthy
    // spectrum whose noise lines graze the floor): nothing speaks for another speed.
    return bestPeak >= MinimumEvidence ? bestR * 60 : rpm;
}

double thresholdPercent(const LevelType &type, double level)
{
    for (double t : type.dbm)
        if (level < t)
            return level / t * 100;
    return -1;
}

ReportBand reportBand(const LevelType &type, double level)
{
    ReportBand r;
    r.band = type.range(level);
    const double percent = thresholdPercent(type, level);
    r.pastLast = percent < 0;
    if (!r.pastLast)
        r.percent = Rounding::toInt(percent);
    return r;
}

QString pastLastThreshold() { return QCoreApplication::translate("DefectLevels", "past the last threshold"); }

Verdict verdict(DefectCalculator &calc, int i, int range)
{
    const LevelType &type = calc.type(i);
    switch (calc.judgement(i)) {
    case DefectCalculator::Judgement::NoValues:
        return {false, QCoreApplication::translate("DefectLevels", "No values: the spectrum has no values to judge "
                                                                   "\"%1\" by.")
                           .arg(type.name)};
    case DefectCalculator::Judgement::FormulaGivesNoNumber:
        return {false, QCoreApplication::translate("DefectLevels", "Not judged: the formula gives no number (defect "
                                                                   "type \"%1\") for this bearing and speed.")
                           .arg(type.name)};
    case DefectCalculator::Judgement::Judged:
        break;
    }
    return {true, type.dbmText[qBound(0, range, 3)]};
}

} // namespace DefectLevels
