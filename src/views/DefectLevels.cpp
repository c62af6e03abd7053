#include "views/DefectLevels.h"

#include "db/tree/LevelTypes.h"
#include "meas/DecodedMeasurement.h"
#include "meas/Rounding.h"
#include "views/DefectCalculator.h"
#include "views/GraphMath.h"

#include <QCoreApplication>

#include <cmath>

namespace DefectLevels {

double refinedRpm(DefectCalculator &calc, double rpm, double percent)
{
    const DecodedMeasurement *m = calc.measurement();
    if (!m)
        return rpm;
    const int f = qMax(0, GraphMath::firstLine(*m));
    if (f + 2 >= m->x.size())
        return rpm;
    const double step = m->x[f + 2] - m->x[f + 1];
    const double from = (100 - percent) * rpm / 100 / 60;
    const double to = (100 + percent) * rpm / 100 / 60;
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to))
        return rpm;
    const double before = calc.rotationFrequency();
    double best = -1, bestR = rpm / 60;
    // Counted steps rather than a running sum, so that the last r is not lost to rounding.
    for (qint64 k = 0;; ++k) {
        const double r = from + k * step;
        if (r > to + step * 1e-9)
            break;
        calc.setRotationFrequency(r);
        double sum = 0;
        for (int i = 0; i < calc.count(); ++i)
            sum += calc.defectLevel(i);
        if (sum >= best) {
            best = sum;
            bestR = r;
        }
    }
    calc.setRotationFrequency(before);
    // No level anywhere (no bearing, no lines): nothing speaks for another speed, and the
    // tie rule alone would answer the top of the range.
    return best > 0 ? bestR * 60 : rpm;
}

double thresholdPercent(const LevelType &type, double level)
{
    for (double t : type.dbm)
        if (level < t)
            return level / t * 100;
    return type.dbm[2] > 0 ? level / type.dbm[2] * 100 : 100;
}

ReportBand reportBand(const LevelType &type, double level)
{
    const double t1 = type.dbm[0], t2 = type.dbm[1], t3 = type.dbm[2];
    ReportBand r;
    double numerator = 0, divisor = 0;
    if (level <= t1) {
        r.band = 0;
        numerator = level, divisor = t1;
    } else if (level <= t2 || level <= t3) {
        r.band = level <= t2 ? 1 : 2;
        numerator = level - t1, divisor = t2 - t1;
    } else {
        r.band = 3;
        numerator = level - t2, divisor = 100 - t2;
    }
    if (divisor != 0)
        r.percent = Rounding::toInt(numerator * 100 / divisor);
    return r;
}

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
