#include "db/tree/MaskAlarm.h"

#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/DecodedMeasurement.h"

namespace MaskAlarm {

QVector<QPointF> LoadSpectrumMask(TdmData &module, int maskId) { return MaskStore(module).spectrumMask(maskId); }

double Excess(const QVector<double> &levels, const QVector<QPointF> &mask)
{
    double excess = 0;
    const qsizetype n = qMin(levels.size(), mask.size());
    for (qsizetype j = 0; j < n; ++j) {
        const double m = mask[j].y();
        const double v = levels[j];
        if (m > 0 && v > m)
            excess = qMax(excess, (v - m) * 100.0 / m);
    }
    return excess;
}

int StateForExcess(double excess) { return excess > 10 ? 3 : (excess > 0 ? 2 : 1); }

int Evaluate(TdmData &module, int pointId, const DecodedMeasurement &m)
{
    if (m.isTemplate || (m.type != MeasType::Fft && m.type != MeasType::ThirdOctave))
        return 0;
    double excess = 0;
    const auto compare = [&](int parameter, const QVector<double> &levels) {
        const int id = MaskLookup::FindMask(module, pointId, m, MaskLookup::SpectrumMask, parameter);
        if (id)
            excess = qMax(excess, Excess(levels, LoadSpectrumMask(module, id)));
    };
    if (m.type == MeasType::Fft) {
        for (int p = 0; p < 3; ++p)
            compare(p, m.y[p]);
    } else {
        compare(m.quantity, m.bands);
    }
    return StateForExcess(excess);
}

} // namespace MaskAlarm
