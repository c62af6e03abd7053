#pragma once

#include "meas/CoefficientTables.h"
#include "meas/MeasurementTable.h"

#include <QVector>

// The quick level filter of an FFT value table: only the lines whose level of one
// quantity, in dB, reaches the spectrum's highest level in dB minus a threshold.
namespace FftLevelFilter {

// Rows of the table (fields "A", "V", "S" in the quantity's linear unit) that pass, in
// table order. Every row passes when the threshold is not above 0, the quantity is outside
// 0..2 or the table lacks its field; rows without a value never pass an active filter.
QVector<int> rows(const MeasurementTable &table, int quantity, double thresholdDb,
                  const CoefficientTables &tables = currentCoefficients());

} // namespace FftLevelFilter
