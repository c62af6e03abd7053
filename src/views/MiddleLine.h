#pragma once

#include <QVector>

struct DecodedMeasurement;

// The middle line of an envelope spectrum: a smoothed lower envelope, one value per line,
// standing for the background the bearing-defect lines rise from. Values are in the
// linear unit of the level array it was made from.
namespace MiddleLine {

struct Params {
    double k1 = 0.9;  // feedback coefficient of the smoothing filter
    double k2 = 0.05; // input coefficient (2 k2 / (1 - k1) = 1: a constant passes unchanged)
    int passes = 1;   // further smoothing passes; below 0 none
    int skew = 0;     // shift towards lower lines compensating the filter delay; below 0 as 0
    double squeeze = 1;
};
// What the window, the defect calculator and the reports use.
inline Params fixed() { return {}; }
// The starting values of the "Middle line" dialog.
inline Params dialogDefaults() { return {0.7285, 0.13575, 7, 21, 1}; }

// An FFT spectrum (type 4) that is an envelope spectrum (integrator state 3).
bool applies(const DecodedMeasurement &m);

// The middle line of levels, firstLine being the first valid line (clamped into the
// array). Empty for empty levels.
QVector<double> compute(const QVector<double> &levels, int firstLine, const Params &p);
// The middle line of parameter (0 A, 1 V, 2 S) of m; empty unless applies(m).
QVector<double> compute(const DecodedMeasurement &m, int parameter, const Params &p);

} // namespace MiddleLine
