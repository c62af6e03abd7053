#pragma once

#include "db/tree/NodeRef.h"
#include "meas/MeasurementCodes.h"

#include <QString>
#include <QVector>

class TdmData;
struct DecodedMeasurement;
struct NodePropertiesInput;

// Which masks of a point a measurement uses: for each search the point's MaskLinks rows
// are taken in table order and the first linked mask that fits the measurement wins.
namespace MaskLookup {

enum Kind { SpectrumMask = 1, LinearMask = 2 };

// The largest line count a fitting mask may have: 34 for 1/3-octave spectra; for FFT
// spectra of n > 0 lines the smallest of 400, 800, 1600, 3200, 6400 not below n (0 above
// 6400); 0 for every other data type (nothing fits).
int upperLineBound(MeasurementType dataType, int lineCount);

// The mask of kind for a measurement under point: a spectrum mask must also have the
// measurement's data type, the parameter, the measurement's start and end frequency and
// its kind: envelope spectra use envelope masks only, all others linear masks only.
// 0 when none fits.
int findMask(TdmData &module, int pointId, const DecodedMeasurement &m, Kind kind, int parameter);

// Every mask the measurement uses under point: the spectrum masks of A, V and S (FFT) or
// of its own parameter (1/3 octave) and the linear mask; no duplicates.
QVector<int> MasksUsed(TdmData &module, int pointId, const DecodedMeasurement &m);

// The Name of mask maskId in tbMasks; empty for 0, a missing mask or closed tables.
QString maskName(TdmData &module, int maskId);

// The names of the masks the spectrum of a measurement node uses (its point's masks), for
// its property rows: input's envelope masks of A, V, S and linear mask (FFT and 1/3-octave
// records that are not templates; others are left alone). A database error is logged and
// leaves them empty.
void nameMasks(TdmData &module, const NodeRef &measurement, NodePropertiesInput &input);

} // namespace MaskLookup
