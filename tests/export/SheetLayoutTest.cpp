/*
 * Checks that SheetLayout::build puts a MeasurementTable's title block, headings, data rows,
 * summary and property block into the expected cells. Each layout is written as the single sheet
 * of an xlsx file through XlsxWorkbook and read back cell by cell with XlsxReader. The helpers
 * build a six-field table (one hidden field, a NaN, a float-widened value, an empty count cell, a
 * multi-line note) and a SheetInput that names it. Further tests cover numbers kept as text,
 * infinite values in both workbook and CSV, two-letter column addresses past 26 fields, and
 * writing 300 sheets under a lowered open-file limit.
 */
#include "export/SheetLayout.h"
#include "export/SpreadsheetExport.h"
#include "export/XlsxWorkbook.h"
#include "support/XlsxReader.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <limits>

namespace {

using FT = MeasurementTable::FieldType;

// A label with a '|' yields two heading rows: the part before it becomes the group heading and the
// part after it the column heading, as the two-line case below shows.
MeasurementTable::Field field(const QString &name, FT type, const QString &label)
{
    MeasurementTable::Field f;
    f.name = name;
    f.type = type;
    f.labelSource = label;
    return f;
}

// Date, two columns under one group, a count and a note; the count's last row is empty.
MeasurementTable table(bool twoLines)
{
    // Three rows whose values each exercise one writing rule; the expectations in the tests depend
    // on these exact values and on the field order.
    MeasurementTable t;
    t.addField(field(QStringLiteral("Date"), FT::DateTime, QStringLiteral("Date")));
    t.addField(field(QStringLiteral("X"), FT::Float, twoLines ? QStringLiteral("Group|X") : QStringLiteral("X")));
    t.addField(field(QStringLiteral("Y"), FT::Float, twoLines ? QStringLiteral("Group|Y") : QStringLiteral("Y")));
    t.addField(field(QStringLiteral("N"), FT::Integer, QStringLiteral("Count")));
    t.addField(field(QStringLiteral("Note"), FT::String, QStringLiteral("Note")));
    t.addField(field(QStringLiteral("Hidden"), FT::Float, QStringLiteral("Hidden")));
    // The hidden field is left out of the sheet, so columnCount is 5 and not 6, and nothing is
    // written in column F.
    t.setVisible(QStringLiteral("Hidden"), false);
    for (int r = 0; r < 3; ++r) {
        const int row = t.appendRow();
        t.setValue(row, QStringLiteral("Date"), QDateTime(QDate(2024, 3, 15), QTime(10, 30, r)));
        // Row 2 stores double(1.9f), which widens to about 1.8999999761. The sheet must still show
        // "1.9", so the float's widening digits must not be written.
        t.setValue(row, QStringLiteral("X"), r == 2 ? double(1.9f) : 1.5 + r);
        // Row 1 gets a NaN in Y, and that cell must be absent from the sheet.
        t.setValue(row, QStringLiteral("Y"), r == 1 ? std::numeric_limits<double>::quiet_NaN() : 0.25 * r);
        // N is set only for rows 0 and 1, so the third row of the count column stays empty.
        if (r < 2)
            t.setValue(row, QStringLiteral("N"), r + 10);
        // The note holds non-Latin letters and a newline; the newline comes back as a space,
        // giving "Ш-0 line".
        t.setValue(row, QStringLiteral("Note"), QStringLiteral("Ш-%1\nline").arg(r));
        t.setValue(row, QStringLiteral("Hidden"), 99.0);
    }
    return t;
}

// The temporary directory is declared first, so it is destroyed last, after the reader of the file
// inside it. The struct is returned through unique_ptr because QTemporaryDir cannot be copied or
// moved.
struct Written {
    QTemporaryDir dir;
    QMap<QString, XlsxCell> cells;
    std::unique_ptr<XlsxReader> reader;
};

// Writes the layout as the only sheet of a workbook and reads it back.
std::unique_ptr<Written> roundTrip(const SheetLayout &layout)
{
    auto w = std::make_unique<Written>();
    const QString path = w->dir.filePath(QStringLiteral("t.xlsx"));
    XlsxWorkbook book(path);
    book.addSheet(QStringLiteral("1"), layout);
    // The workbook is closed before the reader opens the file, so the file it reads is complete.
    book.close();
    w->reader = std::make_unique<XlsxReader>(path);
    // An EXPECT and not an ASSERT, so on failure the error is reported and cells is simply empty.
    EXPECT_TRUE(w->reader->ok()) << w->reader->error.toStdString();
    w->cells = w->reader->cells(0);
    return w;
}

SheetInput input(const MeasurementTable &t)
{
    SheetInput in;
    // Only the text of the Name and Path title rows.
    in.name = QStringLiteral("15.03.2024 10:30:00 FFT");
    in.path = QStringLiteral("Завод/Цех/Route/Насос");
    in.values = &t;
    // Every table row, in order, becomes a data row.
    for (int r = 0; r < t.rowCount(); ++r)
        in.rows << r;
    // These two pairs become the first two rows of the property block: Type in row 6 and Lines in
    // row 7.
    in.properties = {{QStringLiteral("Type"), QStringLiteral("FFT")}, {QStringLiteral("Lines"), QStringLiteral("400")}};
    return in;
}

} // namespace

// The title block, the heading rows, the data rows with their number formats and the
// property block sit where spreadsheets users of the export expect them.
TEST(SheetLayoutTest, CellsAreWhereTheLayoutPutsThem)
{
    // Both heading modes are checked against the same cell positions; only the start row of the
    // data shifts.
    for (bool twoLines : {false, true}) {
        SCOPED_TRACE(twoLines ? "two-line headings" : "one-line headings");
        const MeasurementTable t = table(twoLines);
        const SheetLayout layout = SheetLayout::build(input(t));
        EXPECT_EQ(layout.columnCount, 5);
        auto w = roundTrip(layout);
        const auto &c = w->cells;
        EXPECT_EQ(c.value("A1").text, QStringLiteral("Name:"));
        EXPECT_EQ(c.value("B1").text, QStringLiteral("15.03.2024 10:30:00 FFT"));
        EXPECT_EQ(c.value("A2").text, QStringLiteral("Path:"));
        EXPECT_EQ(c.value("B2").text, QStringLiteral("Завод/Цех/Route/Насос"));
        EXPECT_TRUE(c.value("A1").bold && c.value("B2").bold);

        // First data row, counted from 1: one heading row in row 5 gives 6, two heading rows (5
        // and 6) give 7. layout.firstDataRow counts from 0, hence first - 1.
        const int first = twoLines ? 7 : 6;
        EXPECT_EQ(layout.firstDataRow, first - 1);
        EXPECT_EQ(c.value("A5").text, QStringLiteral("Date"));
        EXPECT_TRUE(c.value("A5").bold && c.value("A5").filled);
        if (twoLines) {
            EXPECT_EQ(c.value("B5").text, QStringLiteral("Group"));
            EXPECT_TRUE(c.contains("C5") && c.value("C5").text.isEmpty()); // the group's second column
            // centerContinuous centres the group text across B and C without merging cells, which
            // is why C5 exists but is empty.
            EXPECT_EQ(c.value("B5").align, QStringLiteral("centerContinuous"));
            EXPECT_EQ(c.value("B6").text, QStringLiteral("X"));
            EXPECT_EQ(c.value("C6").text, QStringLiteral("Y"));
            EXPECT_TRUE(c.value("A6").filled && c.value("A6").text.isEmpty());
        } else {
            EXPECT_EQ(c.value("B5").text, QStringLiteral("X"));
            EXPECT_EQ(c.value("C5").text, QStringLiteral("Y"));
        }
        EXPECT_EQ(c.value("D5").text, QStringLiteral("Count"));
        EXPECT_FALSE(c.contains(QStringLiteral("F5"))) << "hidden field written";

        // Builds a one-letter address such as "B6" from a column letter and a row.
        auto at = [&](char col, int row) { return c.value(QStringLiteral("%1%2").arg(QLatin1Char(col)).arg(row)); };
        EXPECT_EQ(at('B', first).text.toDouble(), 1.5);
        EXPECT_EQ(at('A', first).numberFormat, QStringLiteral("dd.mm.yy hh:mm:ss"));
        // A spreadsheet date serial: the whole part counts days, and the fraction 0.4375 is 10:30
        // as a share of a day (10.5 / 24).
        EXPECT_NEAR(at('A', first).text.toDouble(), 45366.4375, 1e-9);
        // first + 2 is the row holding double(1.9f).
        EXPECT_EQ(at('B', first + 2).numberFormat, QStringLiteral("0.####"));
        EXPECT_EQ(at('B', first + 2).text, QStringLiteral("1.9")) << "a float's widening digits written";
        EXPECT_FALSE(c.contains(QStringLiteral("C%1").arg(first + 1))) << "NaN written";
        EXPECT_EQ(at('D', first).text, QStringLiteral("10"));
        // The integer cell carries no number format, unlike the 0.#### of the float columns.
        EXPECT_EQ(at('D', first).numberFormat, QString()) << "the count's last row is empty";
        EXPECT_FALSE(at('E', first).isNumber);
        EXPECT_EQ(at('E', first).text, QStringLiteral("Ш-0 line"));
        // Three data rows only, from first to first + 2.
        EXPECT_FALSE(c.contains(QStringLiteral("A%1").arg(first + 3))) << "no row beyond the data";

        // Columns C+2 and C+3.
        EXPECT_EQ(c.value("G5").text, QStringLiteral("Parameter"));
        // The property block starts two columns after the last data column: with columnCount 5
        // that is column 7 (G) for names and column 8 (H) for values.
        EXPECT_EQ(c.value("H5").text, QStringLiteral("Value"));
        EXPECT_EQ(c.value("G5").align, QStringLiteral("center"));
        EXPECT_EQ(c.value("G6").text, QStringLiteral("Type"));
        EXPECT_EQ(c.value("H7").text, QStringLiteral("400"));
        // The second property, Lines, is in row 7, and its value is written bold.
        EXPECT_TRUE(c.value("H7").bold);
        // Width of column A, index 0. It must exceed 17 characters, the length of "dd.mm.yy
        // hh:mm:ss".
        EXPECT_GT(w->reader->columnWidth(0, 0), 17.0); // column A fits the dates
    }
}

// The summary starts after three empty rows below the data, its first field left out;
// with more rows of properties than data the two blocks share rows but not cells.
TEST(SheetLayoutTest, SummaryFollowsTheDataAfterThreeEmptyRows)
{
    // One-line headings, so the data fills rows 6 to 8.
    const MeasurementTable t = table(false);
    MeasurementTable summary;
    // The first field, Key, is left out of the summary, so Total lands in A12 and When in B12.
    summary.addField(field(QStringLiteral("Key"), FT::Integer, QStringLiteral("Key")));
    summary.addField(field(QStringLiteral("Total"), FT::Float, QStringLiteral("Total")));
    summary.addField(field(QStringLiteral("When"), FT::String, QStringLiteral("When")));
    // appendRow returns 0 for the first row, so the setValue(0, ...) that follows fills the same
    // row.
    summary.setValue(summary.appendRow(), QStringLiteral("Total"), 3.5);
    summary.setValue(0, QStringLiteral("When"), QStringLiteral("now"));
    SheetInput in = input(t);
    in.summary = &summary;
    // Twelve properties fill G6:H17, running past the summary rows. Counting down from Type in row
    // 6 and Lines in row 7, P0 is in row 8 and P5 in row 13.
    for (int i = 0; i < 10; ++i)
        in.properties.append({QStringLiteral("P%1").arg(i), QString::number(i)});
    auto w = roundTrip(SheetLayout::build(in));
    const auto &c = w->cells;
    // Data rows 6..8, empty 9..11.
    EXPECT_FALSE(c.contains("A9") || c.contains("A10") || c.contains("A11"));
    // Data ends at row 8; rows 9 to 11 stay empty; the summary heading is row 12 and its value row
    // is 13.
    EXPECT_EQ(c.value("A12").text, QStringLiteral("Total"));
    EXPECT_TRUE(c.value("A12").bold);
    EXPECT_EQ(c.value("B12").text, QStringLiteral("When"));
    EXPECT_EQ(c.value("A13").text.toDouble(), 3.5);
    EXPECT_EQ(c.value("A13").numberFormat, QStringLiteral("0.####"));
    EXPECT_EQ(c.value("G13").text, QStringLiteral("P5"));
}

// Numbers kept as padded text (the alignment tables) go in as numbers a workbook calculates
// with; text with more than a number stays text. Infinite values are written "inf" and
// "-inf" in the workbook and the CSV alike, never as empty cells.
TEST(SheetLayoutTest, NumbersInTextAndInfiniteValues)
{
    MeasurementTable t;
    t.addField(field(QStringLiteral("Value"), FT::String, QStringLiteral("Value")));
    t.addField(field(QStringLiteral("Level"), FT::Float, QStringLiteral("Level")));
    // Each row gives the input text and level, and the cell texts and kind the workbook is
    // expected to hold.
    const struct {
        const char *text;
        double level;
        const char *value, *levelText; // as the workbook holds them
        bool valueIsNumber;
    } rows[] = {
        {"   650.000", 1.0, "650", "1", true},
        {"   -12.500", std::numeric_limits<double>::infinity(), "-12.5", "inf", true},
        {"    12.000(3;4)", -std::numeric_limits<double>::infinity(), "    12.000(3;4)", "-inf", false},
        {"  0.003", 2.5, "0.003", "2.5", true},
    };
    for (const auto &r : rows) {
        const int row = t.appendRow();
        t.setValue(row, QStringLiteral("Value"), QString::fromLatin1(r.text));
        t.setValue(row, QStringLiteral("Level"), r.level);
    }
    const SheetLayout layout = SheetLayout::build(input(t));
    auto w = roundTrip(layout);
    // One-line headings, so table row i is sheet row 6 + i.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const XlsxCell value = w->cells.value(QStringLiteral("A%1").arg(6 + i));
        const XlsxCell level = w->cells.value(QStringLiteral("B%1").arg(6 + i));
        EXPECT_EQ(value.isNumber, rows[i].valueIsNumber) << i;
        EXPECT_EQ(value.text, QString::fromLatin1(rows[i].value)) << i;
        EXPECT_EQ(level.text, QString::fromLatin1(rows[i].levelText)) << i;
        // Infinite levels are written as the text inf or -inf, not as numbers.
        EXPECT_EQ(level.isNumber, std::isfinite(rows[i].level)) << i;
    }
    // A9 holds 0.003, converted from text, and it gets the same 0.#### format as the float
    // columns.
    EXPECT_EQ(w->cells.value("A9").numberFormat, QStringLiteral("0.####"));
    // CSV lines match sheet rows: line index 5 is sheet row 6, the first data row.
    const QStringList csv = SpreadsheetExport::csvText(layout).split(QLatin1Char('\n'));
    ASSERT_GT(csv.size(), 8);
    // section(',', 0, 1) takes the first two fields, the Value and Level columns.
    EXPECT_EQ(csv[5].section(QLatin1Char(','), 0, 1), QStringLiteral("650,1"));
    EXPECT_EQ(csv[6].section(QLatin1Char(','), 0, 1), QStringLiteral("-12.5,inf"));
    EXPECT_EQ(csv[7].section(QLatin1Char(','), 0, 1), QStringLiteral("    12.000(3;4),-inf"));
}

// A table wider than 26 columns gets two-letter addresses; the property block follows it.
TEST(SheetLayoutTest, WideTablesUseTwoLetterColumns)
{
    MeasurementTable t;
    // Thirty fields: the last one is column 30, which is AD (26 + 4).
    for (int i = 0; i < 30; ++i)
        t.addField(field(QStringLiteral("F%1").arg(i), FT::Float, QStringLiteral("F%1").arg(i)));
    const int row = t.appendRow();
    for (int i = 0; i < 30; ++i)
        t.setValue(row, i, i + 0.5);
    auto w = roundTrip(SheetLayout::build(input(t)));
    const auto &c = w->cells;
    EXPECT_EQ(c.value("AD5").text, QStringLiteral("F29"));
    EXPECT_EQ(c.value("AD6").text.toDouble(), 29.5);
    // With 30 data columns the property names go in column 32 (AF) and their values in column 33
    // (AG); AG6 holds the value of Type.
    EXPECT_EQ(c.value("AF5").text, QStringLiteral("Parameter"));
    EXPECT_EQ(c.value("AG6").text, QStringLiteral("FFT"));
}

// Every sheet keeps a temporary file open until the workbook is closed: a workbook of more
// sheets than the soft limit of open files allows is written all the same.
TEST(SheetLayoutTest, ManySheetsDoNotRunOutOfOpenFiles)
{
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // Three hundred sheets each keep a file open, so the test runs only where the hard limit
    // leaves room above that count.
    if (old.rlim_max < 400)
        GTEST_SKIP() << "the hard limit of open files is below 400";
    rlimit low = old;
    low.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    {
        XlsxWorkbook book(path);
        const MeasurementTable t = table(false);
        const SheetLayout layout = SheetLayout::build(input(t));
        for (int i = 1; i <= 300; ++i)
            book.addSheet(QString::number(i), layout);
        book.close();
    }
    rlimit now {};
    // The soft limit is read before the old limits are restored; the check at the end expects that
    // writing raised it above 128.
    getrlimit(RLIMIT_NOFILE, &now);
    // The old limit is restored before the expectations, so later tests run with the usual limit.
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(XlsxReader(path).sheetNames.size(), 300);
    EXPECT_GT(now.rlim_cur, 128u);
}
