/*
 * Converts preview charts into report charts and computes the ranges and tick positions they are
 * drawn with. fromPreview copies titles and the log-X flag, then turns each printable series into
 * a Curve. dataRange scans every curve point to bound the axes, and niceTicks picks round steps
 * within those bounds.
 */
#include "reports/ReportChart.h"

#include "views/PreviewSeries.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kGrey = 0xff808080; // the grey of the masks (8421504)

// Colours used when Colours::Own is chosen; any series not listed gets the default blue.
uint32_t ownColor(int index)
{
    switch (index) {
    case PreviewSeries::Mask:
    case PreviewSeries::MaskPreview:
        return 0xffd02020;
    case PreviewSeries::LinearMask:
    case PreviewSeries::LinearMaskPreview:
        return 0xffe08000;
    case PreviewSeries::ApfcPhase:
        return 0xff008000;
    case PreviewSeries::MiddleLine:
        return 0xff008080;
    default:
        return 0xff0000c0;
    }
}

bool isMask(int index)
{
    return index == PreviewSeries::Mask || index == PreviewSeries::MaskPreview || index == PreviewSeries::LinearMask
           || index == PreviewSeries::LinearMaskPreview;
}

} // namespace

void ReportChart::dataRange(double *xMin, double *xMax, double *yMin, double *yMax) const
{
    // The min starts at the largest double and the max at its negative, so an empty scan leaves x0
    // > x1.
    double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const Curve &c : curves)
        for (const QPointF &p : c.points) {
            // Points that cannot be plotted, and non-positive X on a log axis, are left out of the
            // range.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (logX && p.x() <= 0))
                continue;
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    // With no usable point, a default box is used: X 0..1, or 1..10 on a log axis, and Y 0..1.
    if (x0 > x1) {
        x0 = logX ? 1 : 0;
        x1 = logX ? 10 : 1;
        y0 = 0;
        y1 = 1;
    }
    // Levels start at zero unless they go below it (dB, phase).
    if (y0 > 0)
        y0 = 0;
    // Example: Y data from 2 to 8 becomes 0..8, and the top gets 5% headroom, giving 8.4. A flat
    // zero line becomes 0..1.05.
    if (y1 <= y0)
        y1 = y0 + 1;
    // A single X value of 5 widens to 5..6, or to 5..50 on a log axis.
    if (x1 <= x0)
        x1 = logX ? x0 * 10 : x0 + 1;
    *xMin = x0;
    *xMax = x1;
    *yMin = y0;
    *yMax = y1 + (y1 - y0) * 0.05;
}

ReportChart ReportChart::fromPreview(const PreviewSeries::Chart &chart, Colours colours)
{
    ReportChart r;
    r.title = chart.title;
    r.xTitle = chart.bottomAxisTitle;
    r.yTitle = chart.leftAxisTitle;
    r.caption = chart.footer;
    r.logX = chart.logX;
    for (int i = 0; i < PreviewSeries::Count; ++i) {
        const PreviewSeries::Series &s = chart.series[i];
        // The cursor and the user's marks belong to the screen.
        if (!s.active || s.x.isEmpty() || i == PreviewSeries::Cursor || i == PreviewSeries::UserMarks)
            continue;
        Curve c;
        c.color = colours == Colours::Monochrome ? (isMask(i) ? kGrey : kBlack) : ownColor(i);
        c.dashed = i == PreviewSeries::LinearMask || i == PreviewSeries::LinearMaskPreview;
        // The shorter of X and Y sets the point count, so mismatched series are never over-read.
        const int n = int(std::min(s.x.size(), s.y.size()));
        switch (s.kind) {
        case PreviewSeries::Kind::Bar:
            c.bars = true;
            for (int k = 0; k < n; ++k)
                c.points.append({s.x[k], s.y[k]});
            break;
        case PreviewSeries::Kind::Stairs:
            // Each level holds from its X to the next one's.
            c.points.reserve(2 * n);
            // Example: x 0,10,20 with y 1,3,2 gives (0,1) (10,1) (10,3) (20,3) (20,2).
            for (int k = 0; k < n; ++k) {
                if (k > 0)
                    c.points.append({s.x[k], s.y[k - 1]});
                c.points.append({s.x[k], s.y[k]});
            }
            break;
        default:
            for (int k = 0; k < n; ++k)
                c.points.append({s.x[k], s.y[k]});
        }
        r.curves.append(std::move(c));
    }
    r.markersX = chart.phaseMarkerX;
    return r;
}

QVector<double> niceTicks(double lo, double hi, int count)
{
    QVector<double> ticks;
    if (!(hi > lo) || count < 1)
        return ticks;
    // Example: 0..7 with count 5 gives raw 1.4 and magnitude 1. The step rounds up to 2, so the
    // ticks are 0, 2, 4 and 6.
    const double raw = (hi - lo) / count;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * mag) {
            step = m * mag;
            break;
        }
    // The 1e-9 tolerances keep both ends from being lost to rounding.
    for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + step * 1e-9; t += step)
        ticks.append(std::abs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}
