/*
 * Adds an alignment measurement to a report, choosing by program number what to show. A summary
 * table is a readings table, a foot-correction table or a grid. Programs 4 and 7 get a profile
 * chart of the readings, and programs 1 to 6 get a block of result lines above a side-view sketch
 * of the machines. The helpers read the value and summary tables by field name (AlText, AlValue,
 * AlUnit and others) and find value rows by their translated caption, so a row whose caption
 * differs from the catalogue text is left out of the sketch. Sketch coordinates are in millimetres
 * within the block and are shifted down by the height of the result lines before the block is
 * added.
 */
#include "reports/AlignmentSection.h"

#include "base/Texts.h"
#include "meas/AlignmentFormat.h"
#include "meas/DecodedMeasurement.h"
#include "reports/ChartLayout.h"
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Catalogue text for an id; value rows are matched against this text, never against the id itself.
QString cat(const char *id) { return Texts::text(QString::fromLatin1(id)); }

constexpr uint32_t kMachineFill = 0xffe4e4e4;
constexpr uint32_t kMovable = 0xff0000c0;
constexpr uint32_t kDimension = 0xff606060;
constexpr uint32_t kHorizontalColor = 0xff0000c0;
constexpr uint32_t kVerticalColor = 0xffc00000;

// The value rows of the value table by their caption: value and unit as printed.
QHash<QString, QString> valuesByCaption(const MeasurementTable &t)
{
    // Rows with a null value are skipped, so contains() on the result also means the row has a
    // value. If a caption occurs twice, the later row wins, because insert replaces.
    QHash<QString, QString> out;
    const int text = t.fieldIndex(QStringLiteral("AlText"));
    const int value = t.fieldIndex(QStringLiteral("AlValue"));
    const int unit = t.fieldIndex(QStringLiteral("AlUnit"));
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.value(r, value).isNull())
            continue;
        const QString u = t.displayText(r, unit);
        // A value of 0.12 with unit mm becomes "0.12 mm"; an empty unit leaves just "0.12", with
        // no trailing space.
        out.insert(t.displayText(r, text).trimmed(),
                   t.displayText(r, value).trimmed() + (u.isEmpty() ? QString() : QLatin1Char(' ') + u));
    }
    return out;
}

double numberOf(const MeasurementTable &t, const QString &caption)
{
    // The first row whose trimmed caption matches gives its value; no match gives 0, which the
    // sketch draws as no displacement.
    const int text = t.fieldIndex(QStringLiteral("AlText"));
    const int value = t.fieldIndex(QStringLiteral("AlValue"));
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.displayText(r, text).trimmed() == caption)
            return t.value(r, value).toDouble();
    return 0;
}

ReportItem rectItem(const QRectF &r, uint32_t fill)
{
    // A filled rectangle with a thin 0.2 outline, used for the machine parts and the white unit
    // boxes.
    ReportItem it;
    it.kind = ReportItem::Kind::Rect;
    it.rect = r;
    it.color = fill;
    it.filled = true;
    it.penWidth = 0.2;
    return it;
}

ReportItem pathItem(const QVector<QPointF> &points, uint32_t color, double width = 0.3)
{
    // An unfilled polyline; the movable machine's parts are drawn with it because a tilted
    // rectangle cannot be a QRectF.
    ReportItem it;
    it.kind = ReportItem::Kind::Path;
    it.points = points;
    it.color = color;
    it.penWidth = width;
    return it;
}

// A dimension line at height y from x0 to x1 with end ticks and its text above it.
void addDimension(QVector<ReportItem> &items, double x0, double x1, double y, const QString &text)
{
    // The text box is 40 wider than the line and centred on it, 4 above it. From 66 to 102 at y
    // 50, the box spans x 46 to 122 and y 46 to 49.8.
    items.append(lineItem({x0, y}, {x1, y}, kDimension, 0.15));
    for (double x : {x0, x1})
        items.append(lineItem({x, y - 1.5}, {x, y + 1.5}, kDimension, 0.15));
    items.append(textItem(QRectF(std::min(x0, x1) - 20, y - 4, std::abs(x1 - x0) + 40, 3.8), text, ReportFont::Small,
                          ReportItem::Center));
}

// The side view of the two machines: the stationary one on the left, the movable one on
// the right drawn out of line by the signs of the vertical results (not to scale), the
// measuring units S and M on the shafts, and below them the distances of the value rows.
// Positions (mm in the block): S unit 66, coupling 84, M unit 102, front feet 123, rear 170.
double addMachinesSketch(QVector<ReportItem> &items, const MeasurementTable &values, int program)
{
    const QHash<QString, QString> v = valuesByCaption(values);
    // Program 6 draws one shaft with positions M1 and M2 and returns before any two-machine
    // drawing.
    const bool spindle = program == 6;
    const double axis = 26, ground = 44;
    // The movable machine's displacement: offset at the coupling, then slope along it.
    const bool vertical = program == 3;
    const double offset = numberOf(values, cat(vertical ? "strAlignmentParameterVsmVert" : "strAlignmentParameterVsm"));
    const double angle = numberOf(values, cat(vertical ? "strAlignmentParameterVizVert" : "strAlignmentParameterViz"));
    // Only the signs matter. A positive offset raises the movable machine by 1.5 (y grows
    // downward, ground 44 being below axis 26), a negative one lowers it, and zero leaves it
    // level.
    const double lift = offset > 0 ? -1.5 : (offset < 0 ? 1.5 : 0);
    // A positive angle tilts the machine by -0.03 per mm about the coupling face at x 84. At the
    // rear foot (x 169), that adds 85 × -0.03 = -2.55 to the lift.
    const double slope = angle > 0 ? -0.03 : (angle < 0 ? 0.03 : 0);
    // Every movable part is passed through this, so at x 84 only the lift applies.
    auto moved = [&](double x, double y) { return QPointF(x, y + lift + slope * (x - 84)); };
    auto movedRect = [&](double x0, double y0, double x1, double y1) {
        return pathItem({moved(x0, y0), moved(x1, y0), moved(x1, y1), moved(x0, y1), moved(x0, y0)}, kMovable);
    };

    items.append(lineItem({0, ground}, {176, ground}, kDimension, 0.3));
    items.append(lineItem({0, axis}, {176, axis}, kDimension, 0.1, true));
    if (spindle) {
        // A spindle: one shaft with the two measuring positions on it.
        items.append(rectItem(QRectF(10, 14, 40, ground - 14), kMachineFill));
        items.append(rectItem(QRectF(50, axis - 3, 110, 6), kMachineFill));
        for (const auto &[x, name] : {std::pair {80.0, "M1"}, std::pair {140.0, "M2"}}) {
            items.append(rectItem(QRectF(x - 3, axis - 10, 6, 7), 0xffffffff));
            items.append(textItem(QRectF(x - 5, axis - 15, 10, 4), QString::fromLatin1(name), ReportFont::SmallBold,
                                  ReportItem::Center));
        }
        addDimension(items, 80, 140, ground + 6,
                     cat("strAlignmentM1M2") + QLatin1Char(' ') + v.value(cat("strAlignmentM1M2")));
        // The spindle sketch ends 9 below the ground, 3 below its one dimension line at ground +
        // 6.
        return ground + 9;
    }

    // Stationary machine, its feet and shaft.
    items.append(rectItem(QRectF(2, 14, 48, ground - 4 - 14), kMachineFill));
    for (double x : {6.0, 38.0})
        items.append(rectItem(QRectF(x, ground - 4, 6, 4), kMachineFill));
    items.append(rectItem(QRectF(50, axis - 2, 28, 4), kMachineFill));
    items.append(textItem(QRectF(2, 16, 48, 4), reportText(QT_TRANSLATE_NOOP("Reports", "Stationary")),
                          ReportFont::Small, ReportItem::Center));
    // Coupling halves.
    items.append(rectItem(QRectF(78, axis - 5, 6, 10), kMachineFill));
    items.append(movedRect(84, axis - 5, 90, axis + 5));
    // Movable machine: shaft, body, front and rear feet.
    items.append(movedRect(90, axis - 2, 118, axis + 2));
    items.append(movedRect(118, 14, 174, ground - 4));
    items.append(movedRect(121, ground - 4, 127, ground));
    items.append(movedRect(166, ground - 4, 172, ground));
    items.append(textItem(QRectF(moved(118, 16), QSizeF(56, 4)), reportText(QT_TRANSLATE_NOOP("Reports", "Movable")),
                          ReportFont::Small, ReportItem::Center));
    // The measuring units on the shafts.
    for (const auto &[x, unit] : {std::pair {66.0, "S"}, std::pair {102.0, "M"}}) {
        // The S unit sits on the stationary shaft and stays in line; the M unit at 102 follows the
        // movable shaft's lift and slope.
        const QPointF at = x < 84 ? QPointF(x, axis) : moved(x, axis);
        items.append(rectItem(QRectF(at.x() - 3, at.y() - 11, 6, 9), 0xffffffff));
        items.append(textItem(QRectF(at.x() - 3, at.y() - 10.5, 6, 4), QString::fromLatin1(unit), ReportFont::SmallBold,
                              ReportItem::Center));
    }

    // Distances from the S unit, each on its own line under the machines.
    struct Distance {
        const char *id;
        double from, to;
    };
    const Distance distances[] = {
        {"strAlignmentSCenter", 66, 84}, {"strAlignmentSM", 66, 102},  {"strAlignmentSFlange", 66, 118},
        {"strAlignmentSF1", 66, 124},    {"strAlignmentSF2", 66, 169}, {"strAlignmentF1F2", 124, 169},
    };
    double y = ground + 6;
    for (const Distance &d : distances) {
        const QString caption = cat(d.id);
        if (!v.contains(caption))
            continue;
        addDimension(items, d.from, d.to, y, caption + QLatin1Char(' ') + v.value(caption));
        y += 6;
    }
    // Values at the feet: soft foot readings, or the cardan's foot corrections.
    if (program == 2) {
        const char *const feet[4] = {"strAlignmentFoot1", "strAlignmentFoot2", "strAlignmentFoot3",
                                     "strAlignmentFoot4"};
        for (int k = 0; k < 4; ++k) {
            const double x = k < 2 ? 124 : 169;
            items.append(textItem(QRectF(x - 25, 2 + (k % 2) * 4, 50, 4),
                                  QStringLiteral("F%1: %2").arg(k + 1).arg(v.value(cat(feet[k]))), ReportFont::Small,
                                  ReportItem::Center));
        }
    }
    // The height the sketch used, which addAlignmentSection adds to the height of the result
    // lines.
    return y;
}

// The results the drawing refers to, two to a line above it.
double addResultLines(QVector<ReportItem> &items, const MeasurementTable &values, double width)
{
    const int text = values.fieldIndex(QStringLiteral("AlText"));
    const int value = values.fieldIndex(QStringLiteral("AlValue"));
    // Only rows whose AlNeedImage is true are printed, filling the left half and then the right
    // half of each 4.5-high line.
    const int image = values.fieldIndex(QStringLiteral("AlNeedImage"));
    const int unit = values.fieldIndex(QStringLiteral("AlUnit"));
    int k = 0;
    for (int r = 0; r < values.rowCount(); ++r) {
        if (!values.value(r, image).toBool())
            continue;
        const QString line = values.displayText(r, text).trimmed() + QLatin1Char(' ')
                             + values.displayText(r, value).trimmed() + QLatin1Char(' ') + values.displayText(r, unit);
        items.append(textItem(QRectF((k % 2) * width / 2, (k / 2) * 4.5, width / 2, 4), line, ReportFont::Bold,
                              ReportItem::Left));
        ++k;
    }
    // Three flagged rows make two lines: 2 × 4.5 + 2 = 11. No rows give 0, so the sketch starts at
    // the block's top.
    return k == 0 ? 0 : ((k + 1) / 2) * 4.5 + 2;
}

// The profile of a bore line or straightness run: X and Y readings along the distance,
// with the tolerance band.
ReportChart readingsProfile(const MeasurementTable &summary, double tolerance)
{
    const int num = summary.fieldIndex(QStringLiteral("AlNum"));
    const int dist = summary.fieldIndex(QStringLiteral("AlDist"));
    const int hor = summary.fieldIndex(QStringLiteral("AlHor"));
    const int ver = summary.fieldIndex(QStringLiteral("AlVer"));
    ReportChart chart;
    ReportChart::Curve x, y;
    x.color = kHorizontalColor;
    y.color = kVerticalColor;
    x.penWidth = y.penWidth = 0.35;
    for (int r = 0; r < summary.rowCount(); ++r) {
        bool point = false;
        // A row counts as a point when its number, with every 'o' removed, parses as an integer.
        // Rows that don't parse are kept out of both curves.
        summary.displayText(r, num).trimmed().remove(QLatin1Char('o')).toInt(&point);
        if (!point)
            continue; // the closing rows
        const double d = summary.value(r, dist).toDouble();
        x.points.append({d, summary.value(r, hor).toDouble()});
        y.points.append({d, summary.value(r, ver).toDouble()});
    }
    chart.curves = {x, y};
    // The tolerance lines run at +tolerance and -tolerance from the first point's distance to the
    // last. A tolerance of 0 or less, or no points, adds none.
    if (tolerance > 0 && !x.points.isEmpty()) {
        for (double t : {tolerance, -tolerance}) {
            ReportChart::Curve band;
            band.points = {{x.points.first().x(), t}, {x.points.last().x(), t}};
            band.color = 0xff808080;
            band.dashed = true;
            band.penWidth = 0.2;
            chart.curves.append(band);
        }
    }
    // The x axis takes the distance field's own label; the caller sets the y title.
    chart.xTitle = summary.field(dist).label();
    chart.caption = reportText(QT_TRANSLATE_NOOP("Reports", "Blue: X data, red: Y data, dashed: tolerance"));
    return chart;
}

void addReadings(Paginator &p, const MeasurementTable &summary)
{
    const struct {
        const char *field, *caption;
    } columns[] = {
        {"AlNum", QT_TRANSLATE_NOOP("Reports", "Num")},    {"AlRef", QT_TRANSLATE_NOOP("Reports", "Fixed Ref")},
        {"AlDist", QT_TRANSLATE_NOOP("Reports", "Dist")},  {"AlHor", QT_TRANSLATE_NOOP("Reports", "X data")},
        {"AlVer", QT_TRANSLATE_NOOP("Reports", "Y data")},
    };
    ReportTable t;
    QVector<int> fields;
    for (const auto &c : columns) {
        fields.append(summary.fieldIndex(QString::fromLatin1(c.field)));
        // The reference column gets twice the share of each other column, and its third member is
        // false where the others have true.
        t.columns.append(
            {reportText(c.caption), c.field == QLatin1String("AlRef") ? 2.0 : 1.0, c.field != QLatin1String("AlRef")});
    }
    t.maxColumnWidth = 32;
    const int num = fields[0];
    for (int r = 0; r < summary.rowCount(); ++r) {
        QStringList cells;
        for (int f : fields)
            cells.append(summary.displayText(r, f).trimmed());
        bool point = false;
        // remove() changes its string in place, so it runs on a copy and the printed number keeps
        // its 'o'.
        QString(cells[0]).remove(QLatin1Char('o')).toInt(&point);
        // Min, Max, average and peak-to-peak close the table in bold.
        t.addRow(cells, !point && !summary.displayText(r, num).isEmpty());
    }
    p.addText(cat("strAlignmentParameterReadings"), ReportFont::Bold);
    p.addTable(t);
}

void addFootCorrections(Paginator &p, const MeasurementTable &summary)
{
    const QString adjustment = reportText(QT_TRANSLATE_NOOP("Reports", "Position adjustment"));
    ReportTable t;
    // The two correction columns carry the same "Position adjustment" text before a '|', followed
    // by their foot name.
    t.columns = {{summary.field(summary.fieldIndex(QStringLiteral("AlText"))).label(), 2, false},
                 {summary.field(summary.fieldIndex(QStringLiteral("AlValue"))).label(), 1, true},
                 {summary.field(summary.fieldIndex(QStringLiteral("AlUnit"))).label(), 1, false},
                 {adjustment + QLatin1Char('|') + reportText(QT_TRANSLATE_NOOP("Reports", "Foot 1")), 1, true},
                 {adjustment + QLatin1Char('|') + reportText(QT_TRANSLATE_NOOP("Reports", "Foot 2")), 1, true}};
    t.maxColumnWidth = 40;
    for (int r = 0; r < summary.rowCount(); ++r) {
        QStringList cells;
        // Every summary row is copied by field name; none is skipped or set apart.
        for (const char *f : {"AlText", "AlValue", "AlUnit", "AlCorF1", "AlCorF2"})
            cells.append(summary.displayText(r, QString::fromLatin1(f)).trimmed());
        t.addRow(cells);
    }
    p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "Foot corrections")), ReportFont::Bold);
    p.addTable(t);
}

// A flatness grid as the summary holds it: the positions row, then a row per grid row.
void addGrid(Paginator &p, const MeasurementTable &summary)
{
    ReportTable t;
    QVector<int> fields;
    // Visible columns that are empty in every row are dropped, along with their headers.
    for (int f : summary.visibleFields()) {
        // The summary's own first column has nothing for a grid.
        bool any = false;
        for (int r = 0; r < summary.rowCount() && !any; ++r)
            any = !summary.displayText(r, f).trimmed().isEmpty();
        if (!any)
            continue;
        fields.append(f);
        t.columns.append({summary.field(f).label(), 1, true});
    }
    t.maxColumnWidth = 22;
    for (int r = 0; r < summary.rowCount(); ++r) {
        QStringList cells;
        for (int f : fields)
            cells.append(summary.displayText(r, f).trimmed());
        // Row 0, the positions row, is the only one set in bold.
        t.addRow(cells, r == 0);
    }
    p.addTable(t);
}

} // namespace

QString alignmentInfoLine(const DecodedMeasurement &m)
{
    // Program name and unit text; an empty unit text prints "-".
    return reportText(QT_TRANSLATE_NOOP("Reports", "Program: %1 Units: %2"))
        .arg(Texts::alignmentProgramName(m.alignmentProgram),
             AlignmentFormat::alignmentUnitText(m.alignmentUnits, 1).isEmpty()
                 ? QStringLiteral("-")
                 : AlignmentFormat::alignmentUnitText(m.alignmentUnits, 1));
}

void addAlignmentSection(Paginator &p, const DecodedMeasurement &m, const MeasurementTable &values,
                         const MeasurementTable &summary)
{
    const int program = m.alignmentProgram;
    // Summary tables: programs 4 and 7 get readings, 5 gets foot corrections and 8 gets the grid.
    // Other programs, or an empty summary, add nothing here.
    if (summary.rowCount() > 0) {
        p.addSpace(2);
        if (program == 4 || program == 7)
            addReadings(p, summary);
        else if (program == 5)
            addFootCorrections(p, summary);
        else if (program == 8)
            addGrid(p, summary);
    }

    // Programs 4 and 7 end with the profile chart, 60 high, whose y title is the unit text at 2,
    // and they get no sketch.
    if (program == 4 || program == 7) {
        if (summary.rowCount() > 0) {
            p.addSpace(2);
            ReportChart chart = readingsProfile(summary, m.alignmentTolerance);
            chart.yTitle = AlignmentFormat::alignmentUnitText(m.alignmentUnits, 2);
            p.addChart(chart, 60);
        }
        return;
    }
    // Only programs 1 to 6 reach the sketch; 8 and any other number end after their summary.
    if (program < 1 || program > 6)
        return;
    QVector<ReportItem> items;
    // The result lines come first, and their height becomes the top of the sketch.
    const double results = addResultLines(items, values, p.contentWidth());
    QVector<ReportItem> sketch;
    const double height = results + addMachinesSketch(sketch, values, program);
    // Rectangles and text are placed by rect, while paths are placed by points, so both are
    // shifted down by the result lines' height.
    for (ReportItem &it : sketch) {
        it.rect.translate(0, results);
        for (QPointF &pt : it.points)
            pt.ry() += results;
        items.append(it);
    }
    // Reserves room for the explanation line and block before either is added, so they start
    // together on a page. Only the two-machine sketches get the S/M explanation.
    p.keepTogether(height + 10);
    if (program != 6)
        p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "S - measuring unit on the stationary machine, "
                                                          "M - measuring unit on the movable machine (not to scale)")),
                  ReportFont::Small);
    p.addBlock(height + 2, items);
}
