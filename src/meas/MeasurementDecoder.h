#pragma once

#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"

#include <QByteArray>

// Reading and writing the HEADER and DATA blobs of a Measurements row. Decoding never
// throws and never reads past a buffer: what is missing is recorded in `issues`.
namespace MeasurementDecoder {

// Decodes a row: copies the identity, parses the header, derives the quantities (minimum
// frequency from the low-frequency limits of `tables`) and reads DATA by the type's layout.
// The value arrays are filled by calculateValues.
DecodedMeasurement decode(const MeasurementRow &row, const CoefficientTables &tables = currentCoefficients());

// Recomputes the derived quantities from `header` (after a change of the header).
void deriveQuantities(DecodedMeasurement &m, const CoefficientTables &tables = currentCoefficients());

// The HEADER and DATA blobs of a decoded record (types 3, 4, 6: calibration block first).
QByteArray encodeHeader(const DecodedMeasurement &m);
QByteArray encodeData(const DecodedMeasurement &m);
MeasurementRow encode(const DecodedMeasurement &m);

// Expected byte count of the values of types 3, 4, 6 and 8 (after the calibration block).
qsizetype expectedValueBytes(const DecodedMeasurement &m);

// Bytes a balancing record's DATA needs for its planes and points (both layouts).
qsizetype balancingBytesNeeded(const DecodedMeasurement &m);

// Bearing state of a type 2 header: 3 when dBm - dBi or dBc - dBi exceeds 39, 2 when either
// exceeds 19, else 1.
int bearingState(const QByteArray &header);

// Alignment program code (1..8, 0 unknown) and units code (0 metric, 2 inch) of an image.
int alignmentProgram(const QByteArray &image);
int alignmentUnits(const QByteArray &image);

// Largest alignment image kept in HEADER.
constexpr int AlignmentImageSize = 26061;

} // namespace MeasurementDecoder
