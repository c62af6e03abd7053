#pragma once

#include <QVector>

// The summary report's reading of a spectrum: the level at a frequency and the weight of
// the harmonics, sub-harmonics and sidebands around it.
namespace SpectrumLevel {

// The level at hz: the root sum of squares of the line nearest to hz and its existing
// neighbours (so beyond the last line: the last line and its lower neighbour; below the
// first: lines 1 and 2). Of two lines equally near the lower one is taken. 0 without lines.
double at(const QVector<double> &x, const QVector<double> &levels, double hz);

// 100 sqrt(sum of L(k hz)^2, k = 2..count) / level, rounded (halves to even); 0 when the
// level is 0 or count is below 2.
int harmonicPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count);
// The same over L(hz / k), k = 2..count.
int subharmonicPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count);
// 100 sqrt(sum of L(hz + k s)^2 + L(hz - k s)^2, k = 1..count) / level; 0 when the level
// or the spacing s is 0 or count is below 1.
int sidebandPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count,
                    double spacing);

} // namespace SpectrumLevel
