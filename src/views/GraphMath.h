#pragma once

#include <QVector>

struct DecodedMeasurement;

// The arithmetic of the graph window: line positions, the selection band, the markers
// around the cursor and the mapping of a chart position to a line. Arrays are 0-based
// (line j at index j); nothing here divides by a header word that may be 0.
namespace GraphMath {

// Line positions round half down: 2.5 is line 2, 2.51 line 3.
int halfDown(double position);
// Halves to the even neighbour (the double-click and sideband rounding).
int nearest(double value);

// Overall level of the band start <= x[i] <= end: the root of the sum of the squared
// levels (linear levels: a level in dB is converted after the sum). A band dragged from
// right to left (end < start) holds no line and gives 0.
double bandLevel(const QVector<double> &x, const QVector<double> &levels, double start, double end);

// Where the cursor cross stands for the line at index: the line's X (at least minX); on a
// linear axis moved by half a line width into the middle of the stair step, but never past
// maxX.
double cursorX(double lineX, double minX, double maxX, int count, bool logX);

enum class MarkerKind { SecondHarmonic, Harmonic, SubHarmonic, LowerSideband, UpperSideband };
struct Marker {
    double x = 0;
    double y = 0;
    MarkerKind kind = MarkerKind::Harmonic;
};

struct MarkerInput {
    QVector<double> x;       // line frequencies
    QVector<double> levels;  // single-line levels as shown (converted)
    QVector<double> plotted; // the main series' values (three-point sums when on)
    double minX = 0, maxX = 0;
    int firstLine = 0;
    double cursor = 0; // position in lines
    bool harmonics = false;
    int harmonicCount = 0;
    bool subHarmonics = false;
    int subHarmonicCount = 0;
    bool sidebands = false;
    double sidebandHz = 0; // distance of the sidebands
    int sidebandCount = 1;
};
// Harmonic, sub-harmonic and sideband markers around the cursor. A harmonic whose line
// passes the last one is drawn on the last line; sidebands outside the spectrum are left
// out. Counts are clamped to their ranges (0..1000, sidebands 1..1000).
QVector<Marker> markers(const MarkerInput &in);
// The sideband distance in lines for a distance in Hz: 0..10000, 0 when the line width is 0.
double sidebandStep(const QVector<double> &x, int firstLine, double hz);

// The first valid line: FirstLine of the spectrum and waveform header (types 3, 4, 6),
// 0 for the types with a header of their own.
int firstLine(const DecodedMeasurement &m);

// The line under a chart position (X in the chart's unit) for a double-click, raised to
// the first valid line; -1 when the type is not drawn or has no lines.
int lineAt(const DecodedMeasurement &m, double chartX);

// Phase of an APFC record scaled onto the amplitude's range: maximum A / maximum S, or 1
// when the maximum of S is 0.
double apfcPhaseScale(const DecodedMeasurement &m);

} // namespace GraphMath
