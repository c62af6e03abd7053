#include "base/ProgressReporter.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "meas/ValueTables.h"
#include "reports/MeasurementReport.h"
#include "reports/ReportTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The catalogue's alignment record of a program (metric units), decoded.
TNodeData alignment(int program)
{
    for (const MeasurementRow &row : MeasurementGenerator::catalogue()) {
        if (row.type != MeasurementTypes::code(MeasurementType::Alignment))
            continue;
        auto m = std::make_shared<DecodedMeasurement>(MeasurementDecoder::decode(row));
        if (m->alignmentProgram != program || m->alignmentUnits != 0 || m->isTemplate)
            continue;
        TNodeData d;
        d.node = NodeRef(NodeLevel::Measurement, program);
        d.measurementType = MeasurementType::Alignment;
        d.Name = QStringLiteral("Alignment %1").arg(program);
        d.measurement = m;
        return d;
    }
    return {};
}

QVector<ReportPage> alignmentReport(int program, bool landscape = false)
{
    MeasurementReport report(ReportKind::Alignment, ReportSelection::ofDecoded({alignment(program)}), ReportOptions(),
                             false, landscape ? 1 : 0);
    FixedPitch measurer;
    ReportPageList pages;
    NullProgress progress;
    EXPECT_GT(runReport(report, measurer, pages, progress), 0);
    return pages.pages;
}

QStringList allTexts(const QVector<ReportPage> &pages)
{
    QStringList out;
    for (const ReportPage &p : pages)
        out += textsOf(p);
    return out;
}

// The numbers printed on the same line as the caption, left to right.
QStringList numbersAfter(const QVector<ReportPage> &pages, const QString &caption)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    for (const ReportPage &p : pages) {
        for (const ReportItem &c : p.items) {
            if (c.kind != ReportItem::Kind::Text || c.text.trimmed() != caption)
                continue;
            QVector<const ReportItem *> line;
            for (const ReportItem &it : p.items)
                if (it.kind == ReportItem::Kind::Text && it.rect.top() == c.rect.top() && it.rect.left() > c.rect.left()
                    && number.match(it.text.trimmed()).hasMatch())
                    line.append(&it);
            std::sort(line.begin(), line.end(),
                      [](const ReportItem *a, const ReportItem *b) { return a->rect.left() < b->rect.left(); });
            QStringList out;
            for (const ReportItem *it : line)
                out.append(it->text.trimmed());
            return out;
        }
    }
    return {};
}

} // namespace

// A bore line prints every point and then Min and Max, which are the extremes of the
// printed X (horizontal) and Y (vertical) readings; a cardan prints both directions'
// foot corrections under "Position adjustment"; a flatness plane prints its whole grid.
TEST(AlignmentReport, ReadingsWithMinMaxFootCorrectionsAndGrid)
{
    {
        const TNodeData d = alignment(4);
        ASSERT_TRUE(d.measurement);
        MeasurementTable summary = MeasurementTable::summaryData();
        fillSummaryTable(summary, *d.measurement, false);
        const QVector<ReportPage> pages = alignmentReport(4);
        const QStringList texts = allTexts(pages);
        for (const char *h : {"Readings", "Num", "Fixed Ref", "Dist", "X data", "Y data"})
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QLatin1String(h))) << h;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        int points = 0;
        for (int r = 0; r < summary.rowCount(); ++r) {
            bool point = false;
            summary.displayText(r, QStringLiteral("AlNum")).toInt(&point);
            if (!point)
                continue;
            ++points;
            const double x = summary.value(r, QStringLiteral("AlHor")).toDouble();
            const double y = summary.value(r, QStringLiteral("AlVer")).toDouble();
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(points, 6);
        EXPECT_EQ(numbersAfter(pages, QStringLiteral("Min")),
                  QStringList({QString::number(minX, 'f', 3), QString::number(minY, 'f', 3)}));
        EXPECT_EQ(numbersAfter(pages, QStringLiteral("Max")),
                  QStringList({QString::number(maxX, 'f', 3), QString::number(maxY, 'f', 3)}));
        EXPECT_FALSE(numbersAfter(pages, QStringLiteral("Pk-Pk")).isEmpty());
    }
    {
        const QVector<ReportPage> pages = alignmentReport(5);
        const QStringList texts = allTexts(pages);
        const QString all = texts.join(QLatin1Char('\n'));
        for (const char *h : {"Foot corrections", "Position adjustment", "Foot 1", "Foot 2"})
            EXPECT_TRUE(all.contains(QLatin1String(h))) << h;
        // Image floats 127/131 and 143/147 are the two directions' foot corrections.
        const auto text = [](int off) { return QString::number(MeasurementGenerator::alignmentValue(off), 'f', 3); };
        EXPECT_EQ(numbersAfter(pages, QStringLiteral("Horizontal angular:")),
                  QStringList({text(123), text(127), text(131)}));
        EXPECT_EQ(numbersAfter(pages, QStringLiteral("Vertical angular:")),
                  QStringList({text(139), text(143), text(147)}));
    }
    {
        const TNodeData d = alignment(8);
        ASSERT_TRUE(d.measurement);
        MeasurementTable summary = MeasurementTable::summaryData();
        fillSummaryTable(summary, *d.measurement, false);
        ASSERT_GT(summary.rowCount(), 2);
        // Every grid row is printed with all its cells (a row of figures is one line of text).
        QVector<QStringList> printed;
        for (const QString &t : allTexts(alignmentReport(8)))
            printed.append(t.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        for (int r = 1; r < summary.rowCount(); ++r) {
            QStringList cells;
            for (int f : summary.visibleFields())
                if (!summary.displayText(r, f).trimmed().isEmpty())
                    cells.append(summary.displayText(r, f).trimmed());
            EXPECT_TRUE(printed.contains(cells)) << cells.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// The drawing: both machines, the S and M units, a dimension line per distance with its
// value, and the movable machine out of line, on the page the measurement starts on, in
// either orientation.
TEST(AlignmentReport, DrawingShowsMachinesDistancesAndResults)
{
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        const QVector<ReportPage> pages = alignmentReport(1, landscape);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].size.width() > pages[0].size.height(), landscape);
        const QStringList texts = textsOf(pages[0]);
        const auto value = [](int off) { return QString::number(MeasurementGenerator::alignmentValue(off), 'f', 3); };
        for (const QString &t :
             {QStringLiteral("S-M %1 mm").arg(value(63)), QStringLiteral("S-center %1 mm").arg(value(67)),
              QStringLiteral("S-front feet %1 mm").arg(value(47)), QStringLiteral("S-rear feet %1 mm").arg(value(51)),
              QStringLiteral("Vertical offset: %1 mm").arg(value(135)), QStringLiteral("S"), QStringLiteral("M"),
              QStringLiteral("Program: Horizontal Units: mm")})
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        int machines = 0;
        QVector<QVector<QPointF>> movable;
        double shaftTop = 0;
        for (const ReportItem &it : pages[0].items) {
            if (it.kind == ReportItem::Kind::Rect && it.filled && it.color == 0xffe4e4e4) {
                ++machines;
                if (it.rect.width() == 28) // the stationary shaft
                    shaftTop = it.rect.top();
            }
            if (it.kind == ReportItem::Kind::Path && it.color == 0xff0000c0 && it.points.size() == 5)
                movable.append(it.points);
        }
        EXPECT_GE(machines, 5);       // body, two feet, shaft, coupling half
        ASSERT_EQ(movable.size(), 5); // coupling half, shaft, body, two feet
        ASSERT_GT(shaftTop, 0);
        // A positive vertical offset draws the movable shaft higher than the stationary one.
        EXPECT_LT(movable[1][0].y(), shaftTop);
    }
}
