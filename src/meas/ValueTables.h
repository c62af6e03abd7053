#pragma once

#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasurementTable.h"

// The value table and the summary table of a decoded, calculated measurement. Both hide
// every field of the table but its first, append the measurement's rows (after what the
// table holds) and make the type's fields visible. With `decibel` the dB-able values go
// through ToDecibel of `tables`.
void FillValueTable(MeasurementTable &table, const DecodedMeasurement &m, bool decibel,
                    const CoefficientTables &tables = currentCoefficients());
// For flatness records this adds the grid's "AlX<k>" fields to the table.
void fillSummaryTable(MeasurementTable &table, const DecodedMeasurement &m, bool decibel,
                      const CoefficientTables &tables = currentCoefficients());

// Alignment rows that refer to a stored value (FieldPointer): writes the 32-bit float into
// the record's image (or its DATA tolerance) and returns false for a pointer outside it.
// HEADER is then the image padded to 26061 bytes and DATA the 4 bytes after it.
bool setAlignmentValue(DecodedMeasurement &m, int fieldPointer, float value);
float AlignmentValue(const DecodedMeasurement &m, int fieldPointer);
