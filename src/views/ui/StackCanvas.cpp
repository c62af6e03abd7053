/*
 * Draws a stack of spectra with QPainter as a 3D plot that is turned, tilted and seen in
 * perspective. frame() works out, for one widget size, the axis ranges, the rotation terms and the
 * scale and offset that fit the stack's box into the widget. rawProject() and projectAt() map a
 * member's depth, a frequency and a value through that frame, and depthOf() spaces the members
 * along the depth. drawStack() paints the floor, the profiles and the axes into a cached pixmap,
 * which the setters drop through invalidate(). drawCursor() is painted fresh over that cache on
 * every paint event, and mouse positions become frequencies by bisection along the front member's
 * floor.
 */
#include "views/ui/StackCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHeight = 0.5;   // value axis, in widths of the frequency axis
constexpr double kDepth = 0.6;    // depth of the stack, in the same unit
constexpr double kDistance = 3.0; // eye distance for the perspective
constexpr double kMargin = 0.12;  // share of the widget kept for the axis texts
constexpr double kRadians = M_PI / 180.0;

// Round tick values (1, 2 or 5 times a power of ten) across [lo, hi] of an axis; on a
// logarithmic axis (values are log10) the decades.
QVector<double> ticks(double lo, double hi, bool log)
{
    QVector<double> out;
    // On a log axis lo and hi are decade exponents, and the ticks come back as plain values
    // (10^d), which rawProject takes the logarithm of again; at most 12 decades are marked.
    if (log) {
        for (double d = std::ceil(lo); d <= hi + 1e-9 && out.size() < 12; d += 1)
            out << std::pow(10.0, d);
        return out;
    }
    // Aims at about five intervals, then rounds the step to 1, 2, 5 or 10 times a power of ten.
    // Example: lo 0 and hi 1000 give raw 200, power 100 and ratio 2, so the step is 200 and the
    // ticks are 0, 200 ... 1000.
    const double raw = (hi - lo) / 5;
    // A zero or NaN span yields the single tick lo, which also keeps log10 away from zero.
    if (!(raw > 0))
        return {lo};
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double step = raw / power < 1.5   ? power
                        : raw / power < 3.5 ? 2 * power
                        : raw / power < 7.5 ? 5 * power
                                            : 10 * power;
    // The 1e-9 slack keeps lo and hi as ticks despite rounding. A tick within rounding of zero is
    // stored as exactly 0 so it never prints as a tiny negative number.
    for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + step * 1e-9; t += step)
        out << (std::abs(t) < step * 1e-9 ? 0.0 : t);
    return out;
}

} // namespace

StackCanvas::StackCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stackCanvas"));
    // Mouse tracking lets moves with no button pressed reach mouseMoveEvent, so hover positions
    // are reported too.
    setMouseTracking(true);
    // paintEvent covers every pixel with the cached picture, and drawStack fills white first, so
    // Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 220);
}

// Only the pointer is kept, so the Built must outlive its use here; a caller that changes it in
// place calls invalidate() or setData again to redraw.
void StackCanvas::setData(const TrendStack::Built *built, const QVector<QColor> &colors)
{
    m_built = built;
    m_colors = colors;
    invalidate();
}

void StackCanvas::setActive(const QVector<bool> &active)
{
    m_active = active;
    invalidate();
}

void StackCanvas::setView(const View &view)
{
    m_view = view;
    invalidate();
}

void StackCanvas::setLogY(bool on)
{
    m_logY = on;
    invalidate();
}

void StackCanvas::setLogX(bool on)
{
    m_logX = on;
    invalidate();
}

void StackCanvas::setCursorIndex(int index)
{
    // Only schedules a repaint and keeps the cached stack, because the cursor is drawn over the
    // cache on every paint.
    m_cursor = index;
    update();
}

void StackCanvas::setAxisTitles(const QString &x, const QString &y)
{
    m_xTitle = x;
    m_yTitle = y;
    invalidate();
}

void StackCanvas::invalidate()
{
    // The next paintEvent finds the null pixmap and redraws the whole stack.
    m_cache = QPixmap();
    update();
}

StackCanvas::Frame StackCanvas::frame(const QSize &size) const
{
    Frame f;
    // Without a build or a longest member the default Frame is returned: ranges 0 to 1 and scale
    // 1.
    if (!m_built || m_built->longest < 0)
        return f;
    // The x range spans all members. On a log axis, zero and negative frequencies are left out
    // because they have no logarithm.
    double lo = 1e300, hi = -1e300;
    for (const TrendStack::Series &s : m_built->series) {
        for (double x : s.x) {
            if (m_logX && x <= 0)
                continue;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    // No usable x leaves lo above hi, and a single distinct x makes hi equal lo. Both are widened
    // to one unit so that later divisions by the span stay finite.
    if (lo > hi)
        lo = hi = 0;
    if (hi <= lo)
        hi = lo + 1;
    f.xMin = m_logX ? std::log10(lo) : lo;
    f.xMax = m_logX ? std::log10(hi) : hi;
    if (f.xMax <= f.xMin)
        f.xMax = f.xMin + 1;
    const double maxY = m_built->maxY > 0 ? m_built->maxY : 1;
    // A log value axis covers three decades below the largest value. For example, maxY 200 gives
    // yMax 2.301 and yMin -0.699, which is 0.2.
    if (m_logY) {
        f.yMax = std::log10(maxY);
        f.yMin = f.yMax - 3; // the axis maximum / 1000
    } else {
        // A minY at or above 1e99 counts as unset; the linear axis always includes zero.
        f.yMin = std::min(0.0, m_built->minY < 1e99 ? m_built->minY : 0.0);
        f.yMax = maxY > f.yMin ? maxY : f.yMin + 1;
    }
    // The view values become angles of 360 minus the value, so 360 gives 0 degrees (cos 1, sin 0)
    // and 270 gives a quarter turn.
    f.cosTurn = std::cos((360 - m_view.rotation) * kRadians);
    f.sinTurn = std::sin((360 - m_view.rotation) * kRadians);
    f.cosRise = std::cos((360 - m_view.elevation) * kRadians);
    f.sinRise = std::sin((360 - m_view.elevation) * kRadians);
    // Fit the box of the stack, as it is turned, into the widget less room for the axis texts.
    const double xs[2] = {m_logX ? std::pow(10.0, f.xMin) : f.xMin, m_logX ? std::pow(10.0, f.xMax) : f.xMax};
    const double ys[2] = {m_logY ? std::pow(10.0, f.yMin) : f.yMin, m_logY ? std::pow(10.0, f.yMax) : f.yMax};
    QRectF box;
    // Projects the eight corners of the box. QRectF treats a zero-sized rectangle as null and
    // united() skips null rectangles, so each corner is given a tiny size to count.
    for (double depth : {-kDepth / 2, kDepth / 2})
        for (double x : xs)
            for (double y : ys) {
                const QPointF r = rawProject(f, depth, x, y);
                box = box.isNull() ? QRectF(r, QSizeF(1e-9, 1e-9)) : box.united(QRectF(r, QSizeF(1e-9, 1e-9)));
            }
    // Leaves 70 px on the left, 24 px above, 30 px on the right and 56 px below for tick texts and
    // titles. Zoom 100 fits the box exactly and 200 doubles it.
    const QRectF room(70, 24, std::max(size.width() - 100, 10), std::max(size.height() - 80, 10));
    f.scale = std::min(room.width() / box.width(), room.height() / box.height()) * m_view.zoom / 100.0;
    // Moves the box centre onto the room centre, then adds the pixel offsets from the view.
    f.ox = room.center().x() - box.center().x() * f.scale + m_view.horizontal;
    f.oy = room.center().y() - box.center().y() * f.scale + m_view.vertical;
    return f;
}

// Spreads the members evenly from +kDepth/2 for member 0 to -kDepth/2 for the last; a larger depth
// shrinks the perspective factor. With three members the depths are 0.3, 0 and -0.3; one member,
// or no build, sits at 0.
double StackCanvas::depthOf(int member) const
{
    const int m = m_built ? int(m_built->series.size()) : 1;
    // The first member of the list lies deepest.
    return m > 1 ? kDepth * double(m - 1 - member) / (m - 1) - kDepth / 2 : 0;
}

// Normalises the frequency to u in -0.5 to 0.5 and the value to v in -kHeight/2 to kHeight/2. It
// then turns u and depth about the vertical axis, tilts the result about the horizontal axis, and
// divides by the distance along the line of sight.
QPointF StackCanvas::rawProject(const Frame &f, double depth, double hz, double value) const
{
    const double fx = m_logX ? std::log10(std::max(hz, 1e-9)) : hz;
    double fy = m_logY ? std::log10(std::max(value, 1e-300)) : value;
    // Values outside the axis, such as those below the log floor, are pinned to its edge rather
    // than drawn off it.
    fy = std::clamp(fy, f.yMin, f.yMax);
    const double u = (fx - f.xMin) / (f.xMax - f.xMin) - 0.5;
    const double v = (fy - f.yMin) / (f.yMax - f.yMin) * kHeight - kHeight / 2;
    const double u1 = u * f.cosTurn + depth * f.sinTurn;
    const double w1 = -u * f.sinTurn + depth * f.cosTurn;
    const double v2 = v * f.cosRise + w1 * f.sinRise;
    const double w2 = -v * f.sinRise + w1 * f.cosRise;
    // With rotation and elevation at 360, w2 equals the depth, so depth 0.3 scales by 3/3.3 = 0.91
    // and depth -0.3 by 3/2.7 = 1.11. The y is negated because widget y grows downwards.
    const double s = kDistance / (kDistance + w2);
    return QPointF(u1 * s, -v2 * s);
}

QPointF StackCanvas::projectAt(const Frame &f, const QSize &, double depth, double hz, double value) const
{
    const QPointF r = rawProject(f, depth, hz, value);
    return QPointF(f.ox + r.x() * f.scale, f.oy + r.y() * f.scale);
}

QPointF StackCanvas::project(int member, double hz, double value) const
{
    // Builds a fresh Frame for the current widget size on every call.
    return projectAt(frame(size()), size(), depthOf(member), hz, value);
}

double StackCanvas::frequencyAt(const QPoint &pos) const
{
    if (!m_built || m_built->longest < 0)
        return 0;
    const Frame f = frame(size());
    const double front = depthOf(int(m_built->series.size()) - 1);
    double lo = f.xMin, hi = f.xMax;
    auto hzOf = [this](double axis) { return m_logX ? std::pow(10.0, axis) : axis; };
    // Halving 40 times narrows the range about 10^12-fold. Each step compares the projected x of
    // the front member's floor point with the mouse x, which relies on that x growing with
    // frequency. Positions left or right of the stack give the axis ends.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (projectAt(f, size(), front, hzOf(mid), m_logY ? std::pow(10.0, f.yMin) : f.yMin).x() < pos.x())
            lo = mid;
        else
            hi = mid;
    }
    return hzOf((lo + hi) / 2);
}

void StackCanvas::drawStack(QPainter &p, const QSize &size) const
{
    // With no data the canvas is left plain white.
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!m_built || m_built->longest < 0)
        return;
    const Frame f = frame(size);
    const double base = m_logY ? std::pow(10.0, f.yMin) : f.yMin;
    const double xLo = m_logX ? std::pow(10.0, f.xMin) : f.xMin, xHi = m_logX ? std::pow(10.0, f.xMax) : f.xMax;
    p.setRenderHint(QPainter::Antialiasing, false);

    // Floor and the back wall edges, so the depth reads.
    const double back = depthOf(0), front = depthOf(int(m_built->series.size()) - 1);
    const double top = m_logY ? std::pow(10.0, f.yMax) : f.yMax;
    p.setPen(QPen(Qt::gray, 1));
    const QPointF fl = projectAt(f, size, front, xLo, base), fr = projectAt(f, size, front, xHi, base);
    const QPointF bl = projectAt(f, size, back, xLo, base), br = projectAt(f, size, back, xHi, base);
    const QPointF blt = projectAt(f, size, back, xLo, top), brt = projectAt(f, size, back, xHi, top);
    // The floor spans from the front member to the back member at the axis floor. The back wall is
    // drawn as its two uprights and its top edge.
    p.drawPolygon(QPolygonF({fl, fr, br, bl}));
    p.drawLine(bl, blt);
    p.drawLine(br, brt);
    p.drawLine(blt, brt);

    // Back to front; each profile is filled so that it covers the lines behind it. Points
    // falling on one pixel column are merged to their lowest and highest, which keeps big
    // stacks quick without changing the picture.
    QPolygonF poly;
    for (int k = 0; k < m_built->series.size(); ++k) {
        // Members beyond the end of m_active count as shown.
        if (k < m_active.size() && !m_active[k])
            continue;
        const TrendStack::Series &s = m_built->series[k];
        if (s.x.isEmpty())
            continue;
        const double depth = depthOf(k);
        poly.clear();
        // Merging keeps only a few points per pixel column, so about four times the width plus the
        // two floor points is reserved.
        poly.reserve(std::min<qsizetype>(s.x.size(), size.width() * 4) + 2);
        // Each profile opens and closes on the floor under its first and last frequency, so the
        // filled polygon reaches down to the floor.
        poly << projectAt(f, size, depth, s.x.first(), base);
        int column = INT_MIN;
        QPointF low, high, last;
        for (int i = 0; i < s.x.size(); ++i) {
            const QPointF pt = projectAt(f, size, depth, s.x[i], s.y[i]);
            const int c = int(std::floor(pt.x()));
            // On entering a new pixel column, the previous column is flushed as its highest point
            // and its lowest point. Its last point follows when it differs from the lowest, and
            // this keeps the join into the next column.
            if (c != column) {
                if (column != INT_MIN) {
                    poly << high << low;
                    if (last != low)
                        poly << last;
                }
                column = c;
                low = high = last = pt;
                continue;
            }
            // Larger y is lower on screen: low keeps the largest y in the column and high the
            // smallest.
            if (pt.y() > low.y())
                low = pt;
            if (pt.y() < high.y())
                high = pt;
            last = pt;
        }
        // Flushes the final column; a member with one point adds it three times.
        poly << high << low << last;
        poly << projectAt(f, size, depth, s.x.last(), base);
        // Members without a colour are drawn black.
        const QColor colour = m_colors.value(k, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Filling white first hides the lines of deeper members drawn earlier. The outline then
        // skips the two floor points, so no vertical edges appear at the profile ends.
        p.drawPolygon(poly);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(poly.constData() + 1, int(poly.size()) - 2);
    }

    // Axis texts along the front edge and the left front upright.
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    // Tick values come back as plain frequencies and values, which projectAt turns into log
    // coordinates on a log axis, so one call serves both scales.
    for (double hz : ticks(f.xMin, f.xMax, m_logX)) {
        const QPointF at = projectAt(f, size, front, hz, base);
        p.drawLine(at, at + QPointF(0, 4));
        const QString text = QString::number(hz, 'g', 6);
        p.drawText(at + QPointF(-fm.horizontalAdvance(text) / 2.0, 4 + fm.ascent()), text);
    }
    for (double value : ticks(f.yMin, f.yMax, m_logY)) {
        const QPointF left = projectAt(f, size, front, xLo, value);
        p.drawLine(left, left - QPointF(4, 0));
        const QString vt = QString::number(value, 'g', 4);
        // Places the value text 6 px left of its tick, right-aligned and centred vertically on it.
        p.drawText(left - QPointF(6 + fm.horizontalAdvance(vt), -fm.ascent() / 2.0), vt);
    }
    p.drawLine(fl, projectAt(f, size, front, xLo, top));
    // The x title sits below the frequency texts, which take one text line under the 4 px ticks.
    const QPointF xTitle = (fl + fr) / 2 + QPointF(0, 8 + 2 * fm.height());
    p.drawText(xTitle - QPointF(fm.horizontalAdvance(m_xTitle) / 2.0, 0), m_xTitle);
    p.drawText(QPointF(4, fm.ascent() + 2), m_yTitle);
}

void StackCanvas::drawCursor(QPainter &p, const QSize &size) const
{
    // The cursor is an index into the longest member, so with that member empty there is nothing
    // to mark.
    if (!m_built || m_built->longest < 0 || m_built->series[m_built->longest].x.isEmpty())
        return;
    const Frame f = frame(size);
    // One frequency, taken from the cursor index, serves every member. The line joins the shown
    // members' values from member 0 to the last, with a dot at each.
    const double hz = TrendStack::frequencyAt(*m_built, m_cursor);
    QPolygonF line;
    for (int k = 0; k < m_built->series.size(); ++k) {
        if (k < m_active.size() && !m_active[k])
            continue;
        line << projectAt(f, size, depthOf(k), hz, TrendStack::valueAt(*m_built, k, m_cursor));
    }
    // drawStack turns antialiasing off, while the cursor line and dots are drawn smooth.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(line);
    p.setBrush(Qt::black);
    for (const QPointF &pt : line)
        p.drawEllipse(pt, 2, 2);
}

// Draws without the cache, so pictures and prints always get a fresh rendering at the size given.
void StackCanvas::paintStack(QPainter &p, const QSize &size) const
{
    drawStack(p, size);
    drawCursor(p, size);
}

void StackCanvas::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The cache is kept in device pixels. It is rebuilt when missing, or when the widget size or
    // the screen's pixel ratio changes, and the cursor is drawn over it each time.
    if (m_cache.isNull() || m_cache.size() != size() * ratio) {
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        QPainter cp(&m_cache);
        drawStack(cp, size());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    drawCursor(p, size());
}

void StackCanvas::resizeEvent(QResizeEvent *event)
{
    m_cache = QPixmap();
    QWidget::resizeEvent(event);
}

void StackCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // The flag tells whether the left button is held; StackView uses it to send the frequency to
    // the band end rather than the band start.
    Q_EMIT mouseFrequency(frequencyAt(event->position().toPoint()), event->buttons() & Qt::LeftButton);
}

void StackCanvas::mousePressEvent(QMouseEvent *event)
{
    // A left press reports with the flag false, like a hover.
    if (event->button() == Qt::LeftButton)
        Q_EMIT mouseFrequency(frequencyAt(event->position().toPoint()), false);
}

void StackCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClickedAt(frequencyAt(event->position().toPoint()));
}
