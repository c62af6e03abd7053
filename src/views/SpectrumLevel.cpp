/*
 * Reads spectrum levels at any frequency as the root sum of squares around the nearest line.
 * Harmonic, sub-harmonic and sideband energy is expressed as a rounded percentage of a given
 * level. The three percentage functions all build on at() and the shared percent().
 */
#include "views/SpectrumLevel.h"

#include "meas/Rounding.h"

#include <cmath>

namespace SpectrumLevel {

double at(const QVector<double> &x, const QVector<double> &levels, double hz)
{
    const qsizetype n = qMin(x.size(), levels.size());
    if (n == 0)
        return 0;
    // The lines rise with X, so the first nearest line is where the distances stop falling.
    qsizetype c = 0;
    double best = std::abs(x[0] - hz);
    for (qsizetype i = 1; i < n; ++i) {
        const double d = std::abs(x[i] - hz);
        // The strict < keeps the earlier line when two are equally near.
        if (d < best) {
            best = d;
            c = i;
        }
    }
    double s = 0;
    for (qsizetype i = qMax<qsizetype>(0, c - 1); i <= qMin(n - 1, c + 1); ++i)
        s += levels[i] * levels[i];
    return std::sqrt(s);
}

namespace {

int percent(double sumOfSquares, double level)
{
    if (level == 0)
        return 0;
    return Rounding::toInt(100 * std::sqrt(sumOfSquares) / level);
}

} // namespace

int harmonicPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count)
{
    double s = 0;
    for (int k = 2; k <= count; ++k)
        s += std::pow(at(x, levels, k * hz), 2);
    return count < 2 ? 0 : percent(s, level);
}

int subharmonicPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count)
{
    double s = 0;
    for (int k = 2; k <= count; ++k)
        s += std::pow(at(x, levels, hz / k), 2);
    return count < 2 ? 0 : percent(s, level);
}

int sidebandPercent(const QVector<double> &x, const QVector<double> &levels, double hz, double level, int count,
                    double spacing)
{
    if (count < 1 || spacing <= 0)
        return 0;
    double s = 0;
    for (int k = 1; k <= count; ++k)
        s += std::pow(at(x, levels, hz + k * spacing), 2) + std::pow(at(x, levels, hz - k * spacing), 2);
    return percent(s, level);
}

} // namespace SpectrumLevel
