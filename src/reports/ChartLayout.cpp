/*
 * Turns a ReportChart into flat ReportItems (texts, lines, paths and rectangles) inside area.
 * layoutChart stacks the title, the plot and the caption vertically, and sizes the plot around the
 * widest y tick label. It maps data through px and py, with a logarithmic x when logX is set, then
 * draws grid and ticks, markers, lines, curves as bars or paths, and the plot frame. textItem and
 * lineItem build single items, and every text layoutChart emits is passed through elide so it fits
 * its box.
 */
#include "reports/ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kGridColor = 0xffc8c8c8;

// At most six significant digits, e.g. 1234.5678 prints as "1234.57".
QString tickText(double v) { return QString::number(v, 'g', 6); }

} // namespace

ReportItem textItem(const QRectF &r, const QString &s, ReportFont f, int align)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Text;
    it.rect = r;
    it.text = s;
    it.font = f;
    it.align = align;
    return it;
}

ReportItem lineItem(QPointF a, QPointF b, uint32_t color, double width, bool dashed)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Line;
    it.rect = QRectF(a, b);
    it.color = color;
    it.penWidth = width;
    it.dashed = dashed;
    return it;
}

// A binary search for the longest prefix that still fits with the ellipsis, which relies on a
// longer prefix never being narrower. If even the ellipsis alone is too wide, only the ellipsis is
// returned.
QString elide(const TextMeasurer &measurer, const QString &s, ReportFont f, double width)
{
    if (measurer.textWidth(s, f) <= width)
        return s;
    const QString dots = QStringLiteral("…");
    int lo = 0, hi = int(s.size());
    while (lo < hi) {
        // mid rounds up, so lo = mid always moves and the loop ends.
        const int mid = (lo + hi + 1) / 2;
        if (measurer.textWidth(s.left(mid) + dots, f) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo) + dots;
}

void layoutChart(const ReportChart &chart, const QRectF &area, const TextMeasurer &measurer, QVector<ReportItem> &out)
{
    auto rowHeight = [&](ReportFont f) { return measurer.lineHeight(f) * 1.2; };
    auto text = [&](const QRectF &r, const QString &s, ReportFont f, int align) {
        out.append(textItem(r, elide(measurer, s, f, r.width()), f, align));
    };
    auto line = [&](QPointF a, QPointF b, uint32_t color, double width, bool dashed) {
        out.append(lineItem(a, b, color, width, dashed));
    };
    const double titleH = chart.title.isEmpty() ? 0 : rowHeight(ReportFont::Bold);
    const double captionH = chart.caption.isEmpty() ? 0 : rowHeight(ReportFont::Small);
    // Title and caption come out of the area's height. The rest holds the y title row, the plot
    // and the x labels below it.
    const double height = area.height() - titleH - captionH;
    const double w = area.width();
    const double left = area.left();
    double y = area.top();
    if (titleH > 0) {
        text(QRectF(left, y, w, titleH), chart.title, ReportFont::Bold, ReportItem::Center);
        y += titleH;
    }
    const double smallH = rowHeight(ReportFont::Small);
    double xMin, xMax, yMin, yMax;
    chart.dataRange(&xMin, &xMax, &yMin, &yMax);
    const QVector<double> yTicks = niceTicks(yMin, yMax, 6);
    double labelW = 0;
    for (double v : yTicks)
        labelW = std::max(labelW, measurer.textWidth(tickText(v), ReportFont::Small));
    // Left of the plot are the tick labels plus 2, and above it the y title row plus 1. Its height
    // loses two small rows, for the x tick labels and the x title, and 3 more.
    const QRectF plot(left + labelW + 2, y + smallH + 1, w - labelW - 3, height - 2 * smallH - 3);
    const double lx0 = chart.logX ? std::log10(xMin) : xMin;
    const double lx1 = chart.logX ? std::log10(xMax) : xMax;
    // On a log axis a non-positive x maps to the left edge. x is not clamped, while py clamps y
    // into [yMin, yMax].
    auto px = [&](double v) {
        const double t = chart.logX ? (v > 0 ? std::log10(v) : lx0) : v;
        return plot.left() + (t - lx0) / (lx1 - lx0) * plot.width();
    };
    auto py = [&](double v) {
        return plot.bottom() - (std::clamp(v, yMin, yMax) - yMin) / (yMax - yMin) * plot.height();
    };

    // Y axis: grid, labels and the unit above them.
    text(QRectF(left, y, w / 2, smallH), chart.yTitle, ReportFont::Small, ReportItem::Left);
    for (double v : yTicks) {
        const double ty = py(v);
        line({plot.left(), ty}, {plot.right(), ty}, kGridColor, 0.1, true);
        text(QRectF(left, ty - smallH / 2, labelW, smallH), tickText(v), ReportFont::Small, ReportItem::Right);
    }
    // X axis: decades (and 2, 5 within them) on a logarithmic axis.
    QVector<double> xTicks;
    if (chart.logX) {
        // The loop starts at the decade at or below xMin and keeps each decade's 1, 2 and 5 within
        // the range, with a small tolerance at both ends. A range of 20 to 1000 gives 20, 50, 100,
        // 200, 500 and 1000.
        for (double d = std::pow(10.0, std::floor(lx0)); d <= xMax * 1.0001; d *= 10)
            for (double m : {1.0, 2.0, 5.0})
                if (d * m >= xMin * 0.9999 && d * m <= xMax * 1.0001)
                    xTicks.append(d * m);
        // A narrow chart keeps the decades only.
        if (plot.width() / std::max<qsizetype>(1, xTicks.size()) < 9)
            xTicks.removeIf([](double v) { return std::abs(std::log10(v) - std::round(std::log10(v))) > 1e-9; });
    } else
        xTicks = niceTicks(xMin, xMax, std::max(2, int(plot.width() / 18)));
    for (double v : xTicks) {
        const double x = px(v);
        line({x, plot.top()}, {x, plot.bottom()}, kGridColor, 0.1, true);
        text(QRectF(x - 10, plot.bottom() + 0.5, 20, smallH), tickText(v), ReportFont::Small, ReportItem::Center);
    }
    text(QRectF(plot.right() - 30, plot.bottom() + 0.5 + smallH, 30, smallH), chart.xTitle, ReportFont::Small,
         ReportItem::Right);

    // Markers are dashed and drawn only inside the x range. Lines are solid and also need a
    // positive x on a log axis.
    for (double v : chart.markersX)
        if (v >= xMin && v <= xMax)
            line({px(v), plot.top()}, {px(v), plot.bottom()}, 0xff606060, 0.15, true);
    for (const ReportChart::Line &l : chart.lines)
        if (l.x >= xMin && l.x <= xMax && (!chart.logX || l.x > 0))
            line({px(l.x), plot.top()}, {px(l.x), plot.bottom()}, l.color, 0.2, false);

    for (const ReportChart::Curve &c : chart.curves) {
        if (c.bars) {
            for (int i = 0; i < c.points.size(); ++i) {
                const QPointF &p = c.points[i];
                if (chart.logX && p.x() <= 0)
                    continue;
                // A column a third of an octave band wide, with a small gap either side.
                const double halfWidth = chart.logX ? (px(p.x() * std::pow(2.0, 1.0 / 6)) - px(p.x())) * 0.8
                                                    : plot.width() / std::max<qsizetype>(1, c.points.size()) * 0.4;
                ReportItem bar;
                bar.kind = ReportItem::Kind::Rect;
                // Bars rise from zero, or from yMin when it is above zero; negative values hang
                // down from zero.
                const double top = py(p.y()), base = py(std::max(yMin, 0.0));
                bar.rect = QRectF(QPointF(px(p.x()) - halfWidth, std::min(top, base)),
                                  QPointF(px(p.x()) + halfWidth, std::max(top, base)));
                bar.color = c.color;
                bar.filled = true;
                bar.penWidth = 0;
                out.append(bar);
            }
            continue;
        }
        ReportItem path;
        path.kind = ReportItem::Kind::Path;
        path.color = c.color;
        path.penWidth = c.penWidth;
        path.dashed = c.dashed;
        path.points.reserve(c.points.size());
        // Non-finite points, and non-positive x on a log axis, are dropped. A path left with fewer
        // than two points is not emitted.
        for (const QPointF &p : c.points)
            if (std::isfinite(p.x()) && std::isfinite(p.y()) && (!chart.logX || p.x() > 0))
                path.points.append({px(p.x()), py(p.y())});
        if (path.points.size() > 1)
            out.append(std::move(path));
    }
    ReportItem frame;
    frame.kind = ReportItem::Kind::Rect;
    frame.rect = plot;
    frame.penWidth = 0.25;
    out.append(frame);
    // The caption row starts where the title-less height ends, under the x labels' space.
    y += height;
    if (captionH > 0)
        text(QRectF(left, y, w, captionH), chart.caption, ReportFont::Small, ReportItem::Center);
}
