#pragma once

#include <QPointF>
#include <QVector>

class TdmData;
struct DecodedMeasurement;

// The alarm state a spectrum gets from the point's spectrum masks.
namespace MaskAlarm {

// The points of a spectrum mask: (frequency in Hz, level) per line. Empty when the mask
// is not found or its Data blob is shorter than its LinesCount promises.
QVector<QPointF> loadSpectrumMask(TdmData &module, int maskId);

// The largest percentage by which levels lie above the mask levels, over the first
// min(mask, levels) lines, each level taken in the mask's 32-bit precision; 0 when nowhere
// above (a level equal to the mask's is not above). Mask levels of 0 or less set no limit
// (the relative excess over them is undefined) and are skipped.
double Excess(const QVector<double> &levels, const QVector<QPointF> &mask);
// 3 above 10 %, 2 above 0 %, else 1.
int stateForExcess(double excess);

// The state of a calculated, non-template spectrum under a point: an FFT compares its
// A, V and S spectra with the point's masks of those parameters, a 1/3-octave spectrum
// its band levels with the mask of its own parameter; parameters without a mask are
// skipped. 0 for other types and templates (no mask alarm applies).
int Evaluate(TdmData &module, int pointId, const DecodedMeasurement &m);

// Whether the mask alarm applies: a non-template FFT or 1/3-octave spectrum.
bool Applies(const DecodedMeasurement &m);
// The largest excess over the point's masks and the parameter it was found for
// (parameter -1 and excess 0 when no mask applies).
struct Finding {
    double excess = 0;
    int parameter = -1;
};
Finding Worst(TdmData &module, int pointId, const DecodedMeasurement &m);

} // namespace MaskAlarm
