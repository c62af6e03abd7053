#pragma once

#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"

#include <QPointF>
#include <QString>
#include <QVector>

// The series of the measurement chart, shared by the data panel's preview and the graph
// window so that both always draw the same thing. Fourteen series in a fixed order;
// everything that draws a chart addresses them by index.
namespace PreviewSeries {

enum Index {
    ThirdOctave = 0,   // bars
    Fft = 1,           // stairs
    TimeFunction = 2,  // line
    ApfcAmplitude = 3, // stairs
    ApfcPhase = 4,     // stairs
    Cursor = 5,
    Harmonics = 6,
    PhaseMarkers = 7, // vertical lines
    Mask = 8,         // stairs
    MaskPreview = 9,
    LinearMask = 10,
    LinearMaskPreview = 11,
    MiddleLine = 12,
    UserMarks = 13,
    Count = 14
};

enum class Kind { Bar, Stairs, Line, Arrow, Point };

struct Series {
    Kind kind = Kind::Line;
    QString title;       // the catalogue's series name (empty for 13)
    bool active = false; // shown
    QVector<double> x, y;
};

// What the chart shows for one measurement.
struct Chart {
    QString title;           // the type name
    QString footer;          // the descriptor text
    QString leftAxisTitle;   // unit of the parameter, or the dB unit
    QString bottomAxisTitle; // "t" for time functions, "f" otherwise
    bool logX = false;
    int mainSeries = -1; // 0, 1, 2 or 3 by type; -1 when the type is not drawn
    Series series[Count];
    // Phase markers: x positions of vertical lines across the left axis.
    QVector<double> phaseMarkerX;
};

// The series index that holds a type's levels (-1 for types that are not drawn).
int mainSeriesOf(MeasurementType type);
// The kind of each series index.
Kind kindOf(int index);
// Window factor of the three-point sum (header SpectrumFlags bits 0-1) for types 3, 4, 6.
double windowFactor(const DecodedMeasurement &m);
// APFC records whose step length is an octave fraction are drawn over a logarithmic axis.
bool apfcLogFrequency(const DecodedMeasurement &m);

struct Options {
    int parameter = 0;                         // 0 A, 1 V, 2 S: the level array of an FFT
    bool decibel = false;                      // levels converted to dB with the coefficient tables
    bool threePoint = false;                   // FFT: each line the root of the sum of squares of it and its neighbours
    QString descriptorText;                    // chart footer
    const CoefficientTables *tables = nullptr; // null: the current tables
    // The point's spectrum mask for this measurement and parameter: (frequency, level)
    // in the parameter's linear unit. Points outside the measurement's range are left out.
    QVector<QPointF> mask;
};

// Builds the series of a calculated measurement: 1/3 octave (3) bars on a logarithmic
// axis, FFT (4) stairs with the phase markers, time functions (6) lines, APFC (8)
// amplitude and phase (the phase scaled onto the amplitude's range), and the mask.
Chart build(const DecodedMeasurement &m, const Options &options);

} // namespace PreviewSeries
