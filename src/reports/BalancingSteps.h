#pragma once

#include "meas/MeasurementTable.h"

class Paginator;

// The balancing report's steps: per step of the value table (initial reading, initial
// weights, trial readings, influence coefficients, correction weights, residue, trim
// readings) its caption, a table of plane, point, value and angle, and a vector picture of
// the same values beside it (0 ° up, angles clockwise).
void addBalancingSteps(Paginator &paginator, const MeasurementTable &values);
