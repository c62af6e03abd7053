#pragma once

#include "meas/MeasurementTable.h"

#include <QString>

class Paginator;
struct DecodedMeasurement;

// The program and units line under an alignment measurement's date.
QString alignmentInfoLine(const DecodedMeasurement &m);

// The alignment report's part of one measurement after its value rows: the readings of a bore line or straightness run (with their Min, Max,
// average and peak-to-peak rows), the foot corrections of a cardan shaft, the grid of a
// flatness plane, and the drawing (the machines with their distances and results, or the
// profile of the readings).
void addAlignmentSection(Paginator &paginator, const DecodedMeasurement &m, const MeasurementTable &values,
                         const MeasurementTable &summary);
