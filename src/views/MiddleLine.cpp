/*
 * Builds the middle line in stages: a first-order recursive filter runs over the levels, and the
 * levels are clipped to that first result. The clipped levels are then refiltered, the lines
 * before the first valid one are scaled, and the result is shifted by skew and multiplied by
 * squeeze. The measurement overload only checks the type and parameter and forwards one level
 * array and its first line.
 */
#include "views/MiddleLine.h"

#include "meas/DecodedMeasurement.h"
#include "views/GraphMath.h"

#include <QtGlobal>

namespace MiddleLine {

bool applies(const DecodedMeasurement &m) { return m.type == MeasurementType::Fft && m.integrator.isEnvelope(); }

namespace {

// Needs r[0] seeded by the caller and r at least as long as y; with the default coefficients a
// constant 1 gives r[k] = 0.9 + 0.05 * 2 = 1.
void smooth(const QVector<double> &y, QVector<double> &r, const Params &p)
{
    for (qsizetype k = 1; k < y.size(); ++k)
        r[k] = p.k1 * r[k - 1] + p.k2 * (y[k] + y[k - 1]);
}

} // namespace

QVector<double> compute(const QVector<double> &levels, int firstLine, const Params &p)
{
    const qsizetype n = levels.size();
    if (n == 0)
        return {};
    // A firstLine of 10 on 5 lines becomes 4, a negative one 0.
    const qsizetype f = qBound(qsizetype(0), qsizetype(firstLine), n - 1);
    QVector<double> y = levels;
    // Lines before the first valid one take its value.
    for (qsizetype i = 0; i < f; ++i)
        y[i] = y[f];
    QVector<double> r(n);
    r[0] = y[f];
    smooth(y, r, p);
    // Peaks above the smoothed line are cut off before the further passes.
    for (qsizetype i = 0; i < n; ++i)
        y[i] = qMin(y[i], r[i]);
    // r[0] stays y[f] through every pass; passes of 0 or below skip the loop.
    for (int pass = 0; pass < p.passes; ++pass) {
        smooth(y, r, p);
        y = r;
    }
    for (qsizetype i = 0; i < f; ++i)
        r[i] *= 0.75;
    const qsizetype skew = qMax(0, p.skew);
    QVector<double> out(n, 0.0);
    // The last skew entries stay 0: n = 5 and skew = 2 leave out[3] and out[4] at 0.
    for (qsizetype i = 0; i + skew < n; ++i)
        out[i] = p.squeeze * r[i + skew];
    return out;
}

QVector<double> compute(const DecodedMeasurement &m, int parameter, const Params &p)
{
    if (!applies(m) || parameter < 0 || parameter > 2)
        return {};
    return compute(m.y[parameter], GraphMath::firstLine(m), p);
}

} // namespace MiddleLine
