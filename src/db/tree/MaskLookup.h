#pragma once

#include <QString>
#include <QVector>

class TdmData;
struct DecodedMeasurement;

// Which masks of a point a measurement uses: for each search the point's MaskLinks rows
// are taken in table order and the first linked mask that fits the measurement wins.
namespace MaskLookup {

enum Kind { SpectrumMask = 1, LinearMask = 2 };

// The largest line count a fitting mask may have: 34 for 1/3-octave spectra; for FFT
// spectra of n > 0 lines the smallest of 400, 800, 1600, 3200, 6400 not below n (0 above
// 6400); 0 for every other data type (nothing fits).
int upperLineBound(int dataType, int lineCount);

// The mask of kind for a measurement under point: a spectrum mask must also have the
// measurement's data type, the parameter and the measurement's start and end frequency.
// 0 when none fits.
int FindMask(TdmData &module, int pointId, const DecodedMeasurement &m, Kind kind, int parameter);

// Every mask the measurement uses under point: the spectrum masks of A, V and S (FFT) or
// of its own parameter (1/3 octave) and the linear mask; no duplicates.
QVector<int> MasksUsed(TdmData &module, int pointId, const DecodedMeasurement &m);

// The Name of mask maskId in tbMasks; empty for 0, a missing mask or closed tables.
QString maskName(TdmData &module, int maskId);

} // namespace MaskLookup
