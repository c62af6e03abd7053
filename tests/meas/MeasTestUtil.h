/*
 * Shared helpers for the measurement tests. Both decode against CoefficientTables::defaults().
 * calculated also generates the record first and then runs the value calculation with the given
 * third-octave switch.
 */
#pragma once

#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"

// Generates, decodes and calculates a record with the built-in coefficient tables.
inline DecodedMeasurement calculated(const MeasurementGenerator::Params &p, bool thirdOctave = false)
{
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p), CoefficientTables::defaults());
    computeMeasurementValues(m, thirdOctave, false);
    return m;
}

inline DecodedMeasurement decodedRow(const MeasurementRow &r)
{
    return MeasurementDecoder::decode(r, CoefficientTables::defaults());
}
