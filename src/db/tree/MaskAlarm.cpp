/*
 * Turns a spectrum's levels into an alarm state: Worst looks up the point's mask for each
 * applicable parameter through MaskLookup, Excess measures the largest percentage overshoot over
 * it, and stateForExcess maps that to 1, 2 or 3.
 */
#include "db/tree/MaskAlarm.h"

#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/DecodedMeasurement.h"

namespace MaskAlarm {

QVector<QPointF> loadSpectrumMask(TdmData &module, int maskId) { return MaskStore(module).spectrumMask(maskId); }

double Excess(const QVector<double> &levels, const QVector<QPointF> &mask)
{
    double excess = 0;
    const qsizetype n = qMin(levels.size(), mask.size());
    for (qsizetype j = 0; j < n; ++j) {
        // The mask holds 32-bit levels: a level is compared in that precision, so a mask
        // saved from this very spectrum is met exactly, not exceeded.
        const double m = mask[j].y();
        const double v = levels[j];
        if (m > 0 && float(v) > float(m))
            excess = qMax(excess, (v - m) * 100.0 / m);
    }
    return excess;
}

int stateForExcess(double excess) { return excess > 10 ? 3 : (excess > 0 ? 2 : 1); }

bool Applies(const DecodedMeasurement &m)
{
    return !m.isTemplate && (m.type == MeasurementType::Fft || m.type == MeasurementType::ThirdOctave);
}

Finding Worst(TdmData &module, int pointId, const DecodedMeasurement &m)
{
    Finding worst;
    if (!Applies(m))
        return worst;
    const auto compare = [&](int parameter, const QVector<double> &levels) {
        const int id = MaskLookup::findMask(module, pointId, m, MaskLookup::SpectrumMask, parameter);
        if (!id)
            return;
        const double e = Excess(levels, loadSpectrumMask(module, id));
        // The first mask found is taken even at excess 0, so parameter records that a mask
        // applied; a later one replaces it only with a strictly larger excess.
        if (worst.parameter < 0 || e > worst.excess)
            worst = {e, parameter};
    };
    if (m.type == MeasurementType::Fft) {
        // An FFT compares its three spectra y[0], y[1] and y[2] as parameters 0, 1 and 2.
        for (int p = 0; p < 3; ++p)
            compare(p, m.y[p]);
    } else {
        compare(Quantities::index(m.quantity), m.bands);
    }
    return worst;
}

int Evaluate(TdmData &module, int pointId, const DecodedMeasurement &m)
{
    // An applicable spectrum without any mask gets excess 0 and so state 1.
    return Applies(m) ? stateForExcess(Worst(module, pointId, m).excess) : 0;
}

} // namespace MaskAlarm
