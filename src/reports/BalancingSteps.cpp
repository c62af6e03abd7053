/*
 * Builds the balancing report's step blocks from a measurement table. For each entry of kSteps
 * whose value and angle fields exist and are visible, addBalancingSteps collects the rows that
 * hold a value and lays out a four-column table of plane, point, value and angle. It hands the
 * same values to addDiagram, which draws them as arrows on a circle to the right of the table.
 * Both parts go into one item list, which is emitted as one Paginator block after the step's
 * caption; keepTogether is asked first so caption and block land on one page.
 */
#include "reports/BalancingSteps.h"

#include "reports/ChartLayout.h"
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A row of kSteps: the field pair a step reads and the caption printed above it.
struct Step {
    const char *prefix; // of the value table's fields: <prefix>Value, <prefix>Angle
    const char *caption;
    // When set, the Point column and heading stay blank and an arrow is labelled by its plane
    // alone.
    bool weight; // a weight (per plane) rather than a reading (per point)
};

// Steps print in this order. "AD" and "P" share one caption, so when both are present the same
// heading appears twice.
const Step kSteps[] = {
    {"AP0", QT_TRANSLATE_NOOP("Reports", "Initial reading (Run_0)"), false},
    {"TrWeight", QT_TRANSLATE_NOOP("Reports", "Placing Initial Weights"), true},
    {"AP1", QT_TRANSLATE_NOOP("Reports", "Taking trial readings (Run_NN)"), false},
    {"AD", QT_TRANSLATE_NOOP("Reports", "Influence Coefficients"), false},
    {"P", QT_TRANSLATE_NOOP("Reports", "Influence Coefficients"), false},
    {"QR", QT_TRANSLATE_NOOP("Reports", "Calculated Correction Weights"), true},
    {"AOC", QT_TRANSLATE_NOOP("Reports", "Theoretical residue imbalance"), false},
    {"AO", QT_TRANSLATE_NOOP("Reports", "Compens. Value"), false},
    {"RestVib", QT_TRANSLATE_NOOP("Reports", "Taking trim readings (Run_Final)"), false},
};

constexpr double kRow = 4.2;
// Length of the longest arrow, and so the circle's radius, in page units.
constexpr double kRadius = 17;
constexpr uint32_t kVectorColor = 0xff0000c0;

// One arrow: its label, its length before scaling (its magnitude counts) and its direction.
struct Vector {
    QString label;
    double value, angle; // degrees, clockwise from the top
};

// The circle, its cross with the angle labels and one arrow per vector, scaled to the largest.
void addDiagram(QVector<ReportItem> &items, QPointF c, const QVector<Vector> &vectors)
{
    ReportItem circle;
    circle.kind = ReportItem::Kind::Path;
    circle.color = 0xff808080;
    circle.penWidth = 0.15;
    // 73 points 5 degrees apart (k·π/36) close the circle, since k = 72 lands on the first point
    // again. x follows sine and y minus cosine, so 0 is at the top and angles run clockwise.
    for (int k = 0; k <= 72; ++k)
        circle.points.append(c + QPointF(kRadius * std::sin(k * M_PI / 36), -kRadius * std::cos(k * M_PI / 36)));
    items.append(circle);
    items.append(lineItem(c - QPointF(kRadius, 0), c + QPointF(kRadius, 0), 0xffc0c0c0, 0.1, true));
    items.append(lineItem(c - QPointF(0, kRadius), c + QPointF(0, kRadius), 0xffc0c0c0, 0.1, true));
    // Offsets of 20-wide label boxes from the centre. The right-aligned 270 label ends at −38 + 20
    // = −18, one unit left of the circle; the 0 label is centred and ends 0.5 above it.
    const struct {
        const char *text;
        QPointF at;
        int align;
    } labels[] = {{"0 °", {-10, -kRadius - 4.5}, ReportItem::Center},
                  {"90 °", {kRadius + 1, -2}, ReportItem::Left},
                  {"180 °", {-10, kRadius + 0.5}, ReportItem::Center},
                  {"270 °", {-kRadius - 21, -2}, ReportItem::Right}};
    for (const auto &l : labels)
        items.append(textItem(QRectF(c + l.at, QSizeF(20, 4)), QString::fromUtf8(l.text), ReportFont::Small, l.align));
    // Arrows scale to the largest magnitude, so the longest reaches the circle. With no vectors,
    // or only zero values, just the circle and its labels are drawn.
    double largest = 0;
    for (const Vector &v : vectors)
        largest = std::max(largest, std::abs(v.value));
    if (largest <= 0)
        return;
    for (const Vector &v : vectors) {
        // For example, values 2 and 4 give arrows 8.5 and 17 long; a negative value keeps its
        // angle and draws with its absolute length.
        const double r = kRadius * std::abs(v.value) / largest;
        const double a = qDegreesToRadians(v.angle);
        const QPointF tip = c + QPointF(r * std::sin(a), -r * std::cos(a));
        ReportItem arrow;
        arrow.kind = ReportItem::Kind::Path;
        arrow.color = kVectorColor;
        arrow.penWidth = 0.3;
        // The shaft, then a small head folded back from the tip.
        const QPointF back(-std::sin(a), std::cos(a)), side(std::cos(a), std::sin(a));
        arrow.points = {c, tip, tip + back * 2 + side * 0.8, tip, tip + back * 2 - side * 0.8};
        items.append(arrow);
        items.append(
            textItem(QRectF(tip + QPointF(0.5, -3.5), QSizeF(12, 3.5)), v.label, ReportFont::Small, ReportItem::Left));
    }
}

} // namespace

// Fields are found by name. A step is skipped when its value or angle field is missing, its value
// field is not visible, or no row holds a value.
void addBalancingSteps(Paginator &p, const MeasurementTable &t)
{
    const int plane = t.fieldIndex(QStringLiteral("PlaneNo"));
    const int point = t.fieldIndex(QStringLiteral("PointNo"));
    for (const Step &step : kSteps) {
        const int value = t.fieldIndex(QLatin1String(step.prefix) + QStringLiteral("Value"));
        const int angle = t.fieldIndex(QLatin1String(step.prefix) + QStringLiteral("Angle"));
        if (value < 0 || angle < 0 || !t.isVisible(t.field(value).name))
            continue;
        // Only rows with a non-null value are listed; a null angle does not drop a row.
        QVector<int> rows;
        for (int r = 0; r < t.rowCount(); ++r)
            if (!t.value(r, value).isNull())
                rows.append(r);
        if (rows.isEmpty())
            continue;
        QVector<ReportItem> items;
        // Field labels are cut after their last '|', so a label "A|B" prints as "B".
        const QStringList headings {reportText(QT_TRANSLATE_NOOP("Reports", "Plane")),
                                    step.weight ? QString() : reportText(QT_TRANSLATE_NOOP("Reports", "Point")),
                                    t.field(value).label().section(QLatin1Char('|'), -1),
                                    t.field(angle).label().section(QLatin1Char('|'), -1)};
        const double colW = 20;
        for (int c = 0; c < headings.size(); ++c)
            items.append(
                textItem(QRectF(c * colW, 0, colW - 1, kRow), headings[c], ReportFont::SmallBold, ReportItem::Right));
        // A rule under the headings across all four 20-wide columns (80 in all).
        items.append(lineItem({0, kRow}, {4 * colW, kRow}, 0xff000000, 0.2));
        QVector<Vector> vectors;
        double y = kRow;
        for (int r : rows) {
            const QString cells[] = {t.displayText(r, plane), step.weight ? QString() : t.displayText(r, point),
                                     t.displayText(r, value), t.displayText(r, angle)};
            for (int c = 0; c < 4; ++c)
                items.append(
                    textItem(QRectF(c * colW, y, colW - 1, kRow), cells[c], ReportFont::Small, ReportItem::Right));
            y += kRow;
            // The arrow's label is plane.point, e.g. "1.3", or the plane alone for a weight.
            vectors.append({step.weight ? cells[0] : cells[0] + QLatin1Char('.') + cells[1],
                            t.value(r, value).toDouble(), t.value(r, angle).toDouble()});
        }
        // The diagram's centre sits 45 right of the table's 80-wide edge and kRadius + 5 down,
        // leaving room for the 0 label above the circle.
        addDiagram(items, QPointF(4 * colW + 45, kRadius + 5), vectors);
        // The block takes the taller of table and diagram (34 for the circle plus 11 for its
        // labels), plus 2. Three rows give y = 16.8, so the diagram's 45 wins and the height is
        // 47.
        const double height = std::max(y, 2 * kRadius + 11) + 2;
        // The caption stays with its step.
        p.keepTogether(height + 2 * kRow);
        p.addText(reportText(step.caption), ReportFont::Bold);
        p.addBlock(height, items);
    }
}
