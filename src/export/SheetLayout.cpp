#include "export/SheetLayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Style = SheetCell::Style;
using Kind = SheetCell::Kind;

const int kHeadingRow = 4;
const int kPropertyFirstRow = 5;
// Column widths are estimates from the text length; a wide heading wraps rather than
// widening its column beyond this.
const double kMaxWidth = 60;

// A text cell that holds one number and nothing else (the alignment tables keep their
// values as text padded to a width, "   650.000"): the number, which a workbook can
// calculate with.
std::optional<double> numberInText(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The number format a column gets from the value its last row holds.
Style columnStyle(const QVariant &last)
{
    if (numberInText(last))
        return Style::Decimal;
    switch (last.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Style::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Style::Decimal;
    case QMetaType::QDateTime:
        return Style::DateTime;
    default:
        return Style::Plain;
    }
}

// Characters a number takes with up to four decimals.
int numberWidth(double v)
{
    const double a = std::fabs(v);
    const int whole = a < 1 ? 1 : int(std::log10(a)) + 1;
    return whole + (v < 0 ? 1 : 0) + (a != std::floor(a) ? 5 : 0);
}

const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Most values were measured as 32-bit floats: 1.9f widens to 1.899999976158142, which a
// column without a number format shows in full. Such a value is written as the shortest
// decimal that reads back as the same float.
double storedDecimal(double v)
{
    const float f = float(v);
    if (double(f) != v || v == 0)
        return v;
    // Scaled to an integer of 7, 8 or 9 digits and back: the fewest that keep the float.
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    for (int digits = 7; digits <= 9; ++digits) {
        const int shift = digits - 1 - magnitude;
        if (shift < -22 || shift > 22) // beyond the powers of ten a double holds exactly
            return v;
        const double scale = kPowersOfTen[std::abs(shift)];
        const double rounded = shift >= 0 ? std::round(v * scale) / scale : std::round(v / scale) * scale;
        if (float(rounded) == f)
            return rounded;
    }
    return v;
}

// Line breaks and other control characters are not allowed in an .xlsx text.
QString cellText(const QString &text)
{
    QString out = text.left(32767);
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return out;
}

class Builder
{
public:
    SheetLayout layout;

    void text(int row, int column, const QString &t, Style style)
    {
        add(row, column, Kind::Text, style, 0, cellText(t));
        widen(column, t.size());
    }
    // A text that does not size its column.
    void caption(int row, int column, const QString &t, Style style)
    {
        add(row, column, Kind::Text, style, 0, cellText(t));
    }
    void blank(int row, int column, Style style) { add(row, column, Kind::Blank, style, 0, QString()); }

    // A table value in a column formatted as style.
    void value(int row, int column, const MeasurementTable &table, int tableRow, int field, Style style)
    {
        const QVariant v = table.value(tableRow, field);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return;
        case QMetaType::QDateTime:
            if (v.toDateTime().isValid()) {
                add(row, column, Kind::Number, style, spreadsheetDayNumber(v.toDateTime()), QString());
                widen(column, 17);
            }
            return;
        case QMetaType::QString:
            if (const std::optional<double> d = numberInText(v)) {
                number(row, column, *d, style);
                return;
            }
            text(row, column, table.displayText(tableRow, field), style);
            return;
        case QMetaType::Bool:
            text(row, column, table.displayText(tableRow, field), style);
            return;
        default:
            break;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) {
            text(row, column, table.displayText(tableRow, field), style);
            return;
        }
        // A spreadsheet number cannot be infinite: the cell says so as text, "inf" or
        // "-inf" (which spreadsheets and CSV readers take back as infinity). An undefined
        // value (NaN) leaves the cell empty.
        if (std::isinf(d)) {
            text(row, column, d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"), style);
            return;
        }
        if (std::isnan(d))
            return;
        number(row, column, d, style);
    }

    void number(int row, int column, double d, Style style)
    {
        add(row, column, Kind::Number, style, storedDecimal(d), QString());
        widen(column, numberWidth(d));
    }

    // Rows of a table from row first down, with per-column styles from its last row.
    void block(int first, const MeasurementTable &table, const QVector<int> &fields, const QVector<int> &rows)
    {
        QVector<Style> styles(fields.size(), Style::Plain);
        if (!rows.isEmpty())
            for (int c = 0; c < fields.size(); ++c)
                styles[c] = columnStyle(table.value(rows.last(), fields[c]));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < fields.size(); ++c)
                value(first + r, c, table, rows[r], fields[c], styles[c]);
    }

    void widen(int column, int chars)
    {
        if (layout.columnWidths.size() <= column)
            layout.columnWidths.resize(column + 1, 0.0);
        // Wider than the characters for the larger font and the cell's margins.
        layout.columnWidths[column] = std::max(layout.columnWidths[column], std::min(kMaxWidth, chars * 1.2 + 2));
    }

    void finish()
    {
        auto &cells = layout.cells;
        auto before = [](const SheetCell &a, const SheetCell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        };
        std::stable_sort(cells.begin(), cells.end(), before);
        // Where two blocks meet in one cell the later one wins, as written last.
        QVector<SheetCell> unique;
        unique.reserve(cells.size());
        for (SheetCell &c : cells) {
            if (!unique.isEmpty() && unique.last().row == c.row && unique.last().column == c.column)
                unique.last() = std::move(c);
            else
                unique.append(std::move(c));
        }
        cells = std::move(unique);
    }

private:
    void add(int row, int column, Kind kind, Style style, double number, QString t)
    {
        SheetCell c;
        c.row = row;
        c.column = column;
        c.kind = kind;
        c.style = style;
        c.number = number;
        c.text = std::move(t);
        layout.cells.append(std::move(c));
    }
};

} // namespace

double spreadsheetDayNumber(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

SheetLayout SheetLayout::build(const SheetInput &in)
{
    Builder b;
    b.layout.cells.reserve(8 + in.rows.size() * 4 + in.properties.size() * 2);
    b.text(0, 0, QCoreApplication::translate("SheetLayout", "Name:"), Style::Bold);
    b.text(0, 1, in.name, Style::Bold);
    b.text(1, 0, QCoreApplication::translate("SheetLayout", "Path:"), Style::Bold);
    b.text(1, 1, in.path, Style::Bold);
    // The path and name run over the empty cells to their right; they do not size column B.
    b.layout.columnWidths[1] = 0;

    const QVector<int> fields = in.values ? in.values->visibleFields() : QVector<int>();
    const int columns = int(fields.size());
    b.layout.columnCount = columns;

    // Headings: a group of adjacent columns with the same first part shares one caption.
    QStringList first, second;
    bool twoLines = false;
    for (int f : fields) {
        const QString label = in.values->field(f).label();
        const int bar = label.indexOf(QLatin1Char('|'));
        first.append(bar < 0 ? label : label.left(bar));
        second.append(bar < 0 ? QString() : label.mid(bar + 1));
        twoLines = twoLines || bar >= 0;
    }
    for (int c = 0; c < columns; ++c) {
        const bool starts = c == 0 || first[c] != first[c - 1];
        if (starts)
            b.caption(kHeadingRow, c, first[c], Style::Heading);
        else
            b.blank(kHeadingRow, c, Style::Heading);
        if (twoLines) {
            if (second[c].isEmpty())
                b.blank(kHeadingRow + 1, c, Style::HeadingSecond);
            else
                b.text(kHeadingRow + 1, c, second[c], Style::HeadingSecond);
        }
        // A single-line heading sizes its column; a group caption wraps over its columns.
        if (second[c].isEmpty())
            b.widen(c, first[c].size());
    }
    b.layout.firstDataRow = kHeadingRow + (twoLines ? 2 : 1);
    if (in.values)
        b.block(b.layout.firstDataRow, *in.values, fields, in.rows);

    if (in.summary) {
        QVector<int> summaryFields = in.summary->visibleFields();
        if (!summaryFields.isEmpty())
            summaryFields.removeFirst();
        const int headingRow = b.layout.firstDataRow + int(in.rows.size()) + 3;
        for (int c = 0; c < summaryFields.size(); ++c)
            b.text(headingRow, c, in.summary->field(summaryFields[c]).label(), Style::Bold);
        QVector<int> rows(in.summary->rowCount());
        for (int r = 0; r < rows.size(); ++r)
            rows[r] = r;
        b.block(headingRow + 1, *in.summary, summaryFields, rows);
    }

    b.text(kHeadingRow, columns + 1, QCoreApplication::translate("SheetLayout", "Parameter"), Style::PropertyHeading);
    b.text(kHeadingRow, columns + 2, QCoreApplication::translate("SheetLayout", "Value"), Style::PropertyHeading);
    for (int i = 0; i < in.properties.size(); ++i) {
        b.text(kPropertyFirstRow + i, columns + 1, in.properties[i].parameter, Style::Bold);
        b.text(kPropertyFirstRow + i, columns + 2, in.properties[i].value, Style::Bold);
    }
    b.finish();
    return std::move(b.layout);
}
