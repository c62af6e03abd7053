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

// The value of v (one a line) at x Hz, linear between the lines around it.
double interpolated(const QVector<double> &xs, const QVector<double> &v, double x)
{
    const qsizetype n = qMin(xs.size(), v.size());
    if (n == 0)
        return 0;
    const qsizetype b = std::lower_bound(xs.begin(), xs.begin() + n, x) - xs.begin();
    if (b == 0)
        return v[0];
    if (b == n)
        return v[n - 1];
    const double w = (x - xs[b - 1]) / (xs[b] - xs[b - 1]);
    return (1 - w) * v[b - 1] + w * v[b];
}

// How well a speed explains the spectrum at x Hz: the spectrum over the middle line, both
// interpolated between lines, in decibels above the noise floor; 0 where it is not above
// it. Without a middle line the calculator's level at x, interpolated the same way.
double speedScore(const DefectCalculator &calc, const DecodedMeasurement &m, double x)
{
    const QVector<double> &middle = calc.middleLine();
    if (middle.isEmpty()) {
        const qsizetype b = std::lower_bound(m.x.begin(), m.x.end(), x) - m.x.begin();
        if (b == 0 || b == m.x.size())
            return calc.lineLevel(x);
        const double w = (x - m.x[b - 1]) / (m.x[b] - m.x[b - 1]);
        return (1 - w) * calc.lineLevel(m.x[b - 1]) + w * calc.lineLevel(m.x[b]);
    }
    const double y = interpolated(m.x, m.y[calc.parameter()], x);
    const double floor = DefectCalculator::NoiseFloor * interpolated(m.x, middle, x);
    return floor > 0 && y > floor ? 20 * std::log10(y / floor) : 0;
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
    double best = 0, bestR = tacho;
    for (qint64 k = 0; k <= steps; ++k) {
        const double r = qMin(to, from + k * step);
        calc.setRotationFrequency(r);
        double score = 0;
        for (int i = 0; i < calc.count(); ++i) {
            double sum = 0;
            for (double hz : calc.harmonics(i, end)) {
                const double a = speedScore(calc, *m, hz);
                sum += a * a;
            }
            score += std::sqrt(sum);
        }
        // A tie goes to the speed nearer the tachometer's.
        if (score > best * (1 + 1e-12)
            || (score > 0 && score >= best && std::abs(r - tacho) < std::abs(bestR - tacho))) {
            best = score;
            bestR = r;
        }
    }
    calc.setRotationFrequency(before);
    // No level anywhere (no bearing, no lines): nothing speaks for another speed.
    return best > 0 ? bestR * 60 : rpm;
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
