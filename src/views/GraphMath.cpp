/*
 * Pure functions that the graph session calls to turn cursor positions into line indices, sum a
 * band's energy, place the cursor cross, lay out harmonic, sub-harmonic and sideband markers, and
 * map a double-clicked chart X back to a line. markers() uses halfDown for line positions, nearest
 * for sideband lines and sidebandStep to turn the Hz spacing into lines. lineAt relies on
 * firstLine to keep its result at or above the first valid line. No state is shared: each call
 * reads only its arguments.
 */
#include "views/GraphMath.h"

#include "meas/DecodedMeasurement.h"
#include "meas/Rounding.h"

#include <cmath>

namespace GraphMath {

int halfDown(double position)
{
    if (!std::isfinite(position))
        return 0;
    // Only a fraction strictly above 0.5 rounds up: 3.5 gives 3 and 3.6 gives 4. Negative
    // positions behave the same way: -0.5 has floor -1 and fraction 0.5, so it gives -1.
    const double whole = std::floor(position);
    return int(position - whole > 0.5 ? whole + 1 : whole);
}

int nearest(double value) { return Rounding::toInt(value); }

double bandLevel(const QVector<double> &x, const QVector<double> &levels, double start, double end)
{
    double sum = 0;
    // Only indices present in both arrays are summed, so a shorter level array ends the band
    // early.
    const qsizetype n = qMin(x.size(), levels.size());
    for (qsizetype i = 0; i < n; ++i)
        if (start <= x[i] && x[i] <= end)
            sum += levels[i] * levels[i];
    // Levels 3 and 4 inside the band give sqrt(9 + 16) = 5.
    return std::sqrt(sum);
}

double cursorX(double lineX, double minX, double maxX, int count, bool logX)
{
    double x = qMax(lineX, minX);
    if (!logX && count > 0) {
        // Half a line width is maxX over count, halved: 100 Hz over 400 lines moves the cross
        // 0.125 Hz right. When that passes maxX, the cross goes half a width left of maxX instead.
        const double half = maxX / count / 2;
        x += half;
        if (x > maxX)
            x = maxX - half;
    }
    return x;
}

double sidebandStep(const QVector<double> &x, int firstLine, double hz)
{
    const int n = int(x.size());
    const int f = qBound(1, firstLine, qMax(n, 1));
    // Returning 0 avoids dividing by n - f = 0, and markers() then draws no sidebands.
    if (n < 2 || n == f)
        return 0;
    const double width = (x[n - 1] - x[f - 1]) / (n - f);
    // The negated comparison also rejects a NaN width.
    if (!(width > 0))
        return 0;
    return qBound(0.0, hz / width, 10000.0);
}

QVector<Marker> markers(const MarkerInput &in)
{
    QVector<Marker> out;
    const int n = int(qMin(in.x.size(), in.levels.size()));
    if (n == 0)
        return out;
    // Markers sit half a line width right of their line. xAt and levelAt clamp any index into
    // 0..n-1, so an index outside the spectrum lands on the first or last line.
    const double half = in.maxX / n / 2;
    const auto xAt = [&](int i) { return qMax(in.x[qBound(0, i, n - 1)], in.minX) + half; };
    const auto levelAt = [&](int i) { return in.levels[qBound(0, i, n - 1)]; };
    const double c = in.cursor;
    if (in.harmonics) {
        const int h = qBound(0, in.harmonicCount, 1000);
        for (int k = 1; k <= h; ++k) {
            const int i = qMin(halfDown(k * c) + 1, n); // line i is index i - 1
            out.append({xAt(i - 1), levelAt(i - 1), k == 2 ? MarkerKind::SecondHarmonic : MarkerKind::Harmonic});
        }
    }
    if (in.subHarmonics) {
        const int s = qBound(0, in.subHarmonicCount, 1000);
        for (int k = 1; k <= s; ++k) {
            // Sub-harmonic k sits at the cursor divided by k: cursor 30 with k 4 gives 7.5, which
            // rounds half down to index 7.
            const int i = halfDown(c / k);
            out.append({xAt(i), levelAt(i), MarkerKind::SubHarmonic});
        }
    }
    if (in.sidebands) {
        const int m = qBound(1, in.sidebandCount, 1000);
        const double step = sidebandStep(in.x, in.firstLine, in.sidebandHz);
        const int index = halfDown(c);
        const int plotted = int(qMin<qsizetype>(n, in.plotted.size()));
        for (int k = 1; k <= m && step > 0; ++k) {
            // Lower sidebands are kept only while their position stays above 0 and take Y from the
            // shown levels. Upper ones read in.x and in.plotted directly, without the clamping
            // helpers, so they need both the n bound and an index inside the plotted series.
            const double d = index - step * k;
            if (d > 0)
                out.append({xAt(nearest(d)), levelAt(nearest(d)), MarkerKind::LowerSideband});
            const int u = nearest(index + step * k);
            if (n >= step * k + index && u < plotted)
                out.append({in.x[u] + half, in.plotted[u], MarkerKind::UpperSideband});
        }
    }
    return out;
}

int firstLine(const DecodedMeasurement &m)
{
    // Only these three types carry the header's FirstLine; every other type starts at 0.
    const bool ownHeader =
        m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft || m.type == MeasurementType::Signal;
    return ownHeader ? m.head.FirstLine : 0;
}

int lineAt(const DecodedMeasurement &m, double chartX)
{
    const int n = int(m.x.size());
    if (n == 0)
        return -1;
    int line = -1;
    switch (m.type) {
    case MeasurementType::ThirdOctave: {
        // The bar nearest on the logarithmic axis.
        double best = 0;
        for (int j = 0; j < n; ++j) {
            // On the log axis the distance is the absolute log ratio, so 100 Hz is as far from 200
            // Hz as from 50 Hz. A non-positive frequency falls back to the plain difference, and
            // ties keep the lower bar.
            const double d = m.x[j] > 0 && chartX > 0 ? std::abs(std::log(m.x[j] / chartX)) : std::abs(m.x[j] - chartX);
            if (line < 0 || d < best) {
                best = d;
                line = j;
            }
        }
        break;
    }
    case MeasurementType::Fft: {
        // The line count is the array size rounded to hundreds, so 401 entries count as 400. With
        // a maximum of 1000 Hz that gives 2.5 Hz lines, and a click at 101 Hz gives nearest(40.4)
        // = 40.
        const double lines = Rounding::halfEven(n / 100.0) * 100;
        const double width = lines > 0 ? m.maxFrequency / lines : 0;
        line = width > 0 ? nearest(chartX / width) : 0;
        break;
    }
    case MeasurementType::Signal: {
        // The chart's time is in seconds: the spacing of the samples.
        const double spacing = n > 1 ? m.x[1] - m.x[0] : 0;
        line = spacing > 0 ? nearest(chartX / spacing) : 0;
        break;
    }
    case MeasurementType::Apfc: {
        const double width = (m.xMax - m.xMin) / n;
        line = width > 0 ? nearest((chartX - m.xMin) / width) - 2 : 0;
        break;
    }
    default:
        return -1;
    }
    const int first = firstLine(m);
    // qMax keeps the upper bound at least first, so qBound never gets inverted bounds; with a
    // single line the result is first.
    return qBound(first, line, qMax(n - 1, first));
}

double apfcPhaseScale(const DecodedMeasurement &m) { return m.maximum[2] != 0 ? m.maximum[0] / m.maximum[2] : 1.0; }

} // namespace GraphMath
