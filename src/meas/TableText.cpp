/*
 * Renders tables as aligned text, CSV or JSON. Measurement tables and property rows are first
 * turned into a Grid of display texts, and then go through the same render(Grid). The headers
 * supply the column names and the right-aligned flags mark which columns are numbers. joinSections
 * combines bodies that were already rendered in one style into a single output.
 */
#include "meas/TableText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace TableText {

namespace {

// The display label is used when it exists, otherwise the field name. A '|' becomes a blank, so
// "Group|Column" reads "Group Column".
QString header(const MeasurementTable::Field &f)
{
    QString l = f.label();
    if (l.isEmpty())
        l = f.name;
    return l.replace(QLatin1Char('|'), QLatin1Char(' '));
}

// Float and integer fields, and any field set to right-aligned, count as numeric. This flag drives
// both right alignment in text and number cells in JSON.
bool numeric(const MeasurementTable::Field &f)
{
    return f.type == MeasurementTable::FieldType::Float || f.type == MeasurementTable::FieldType::Integer
           || f.rightAligned;
}

QString csvLine(const QStringList &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString &s : cells)
        quoted << csvField(s);
    // Every line, the last one included, ends in '\n'.
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// A numeric column's cell as a JSON number when it reads as one ("12.5", "-3"), else as
// the text shown ("", "n/a", "1 200").
QJsonValue jsonCell(const QString &text, bool number)
{
    if (number) {
        bool ok = false;
        // Trimming lets " 12.5" count as a number. The finiteness check keeps texts that parse to
        // infinity or NaN as strings, since JSON numbers cannot hold them.
        const double v = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return text;
}

// The rows as an array of objects keyed by the headers; a header that repeats gets " (2)",
// " (3)" ... so that no cell is lost.
QJsonArray jsonRows(const Grid &g)
{
    QStringList keys;
    for (const QString &h : g.headers) {
        QString key = h;
        // Headers "A", "A", "A" become the keys "A", "A (2)" and "A (3)".
        for (int n = 2; keys.contains(key); ++n)
            key = QStringLiteral("%1 (%2)").arg(h).arg(n);
        keys << key;
    }
    QJsonArray rows;
    for (const QStringList &r : g.rows) {
        QJsonObject o;
        for (int c = 0; c < keys.size(); ++c)
            o.insert(keys[c], jsonCell(r.value(c), g.rightAligned.value(c)));
        rows.append(o);
    }
    return rows;
}

QString textGrid(const Grid &g)
{
    // Each column's width is the longest of its header and all its cells in that column.
    QVector<qsizetype> width(g.headers.size());
    for (int c = 0; c < g.headers.size(); ++c) {
        width[c] = g.headers[c].size();
        for (const QStringList &r : g.rows)
            width[c] = qMax(width[c], r.value(c).size());
    }
    auto line = [&](const QStringList &cells) {
        QStringList parts;
        for (int c = 0; c < g.headers.size(); ++c)
            parts << (g.rightAligned.value(c) ? cells.value(c).rightJustified(width[c])
                                              : cells.value(c).leftJustified(width[c]));
        QString s = parts.join(QStringLiteral("  "));
        // Trailing blanks are removed, so a left-aligned last column adds no padding at the end of
        // the line.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s + QLatin1Char('\n');
    };
    QString out = line(g.headers);
    for (const QStringList &r : g.rows)
        out += line(r);
    return out;
}

} // namespace

bool styleFromName(const QString &name, Style *style)
{
    // The match is exact and case-sensitive. On failure *style is left unchanged.
    if (name == QLatin1String("text"))
        *style = Style::Text;
    else if (name == QLatin1String("csv"))
        *style = Style::Csv;
    else if (name == QLatin1String("json"))
        *style = Style::Json;
    else
        return false;
    return true;
}

QString csvField(const QString &text)
{
    // Text without a comma, quote, CR or LF is returned as it is. a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString render(const Grid &grid, Style style)
{
    switch (style) {
    case Style::Csv: {
        QString out = csvLine(grid.headers);
        for (const QStringList &r : grid.rows)
            out += csvLine(r);
        return out;
    }
    case Style::Json:
        // JSON output is always one indented array with one object per row.
        return QString::fromUtf8(QJsonDocument(jsonRows(grid)).toJson(QJsonDocument::Indented));
    case Style::Text:
        break;
    }
    // Text style falls out of the switch and renders the aligned grid.
    return textGrid(grid);
}

QString render(const MeasurementTable &table, Style style)
{
    Grid g;
    // Only visible fields are included, in the order visibleFields returns them, and this order is
    // used for both headers and cells.
    const QVector<int> cols = table.visibleFields();
    for (int c : cols) {
        g.headers << header(table.field(c));
        g.rightAligned << numeric(table.field(c));
    }
    g.rows.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << table.displayText(r, c);
        g.rows.append(cells);
    }
    return render(g, style);
}

QString render(const QVector<NodePropertyRow> &props, Style style)
{
    Grid g;
    g.headers = QStringList {QCoreApplication::translate("NodeProperties", "Parameter"),
                             QCoreApplication::translate("NodeProperties", "Value")};
    // Both columns are left-aligned, so JSON keeps every property value as text.
    g.rightAligned = {false, false};
    for (const NodePropertyRow &p : props)
        g.rows.append({p.parameter, p.value});
    return render(g, style);
}

QString joinSections(const QVector<Section> &sections, Style style)
{
    // A single JSON section is passed through unchanged. With several, each body is parsed back
    // into an array; a body that is not a JSON array becomes an empty array, and a repeated title
    // keeps only its last body.
    if (style == Style::Json) {
        if (sections.size() == 1)
            return sections.first().body;
        QJsonObject all;
        for (const Section &s : sections)
            all.insert(s.title, QJsonDocument::fromJson(s.body.toUtf8()).array());
        return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    }
    QString out;
    // Titles are written only when there is more than one section, as "# Values" in CSV and
    // "Values:" in text.
    const bool titled = sections.size() > 1;
    for (int i = 0; i < sections.size(); ++i) {
        // Every body already ends in '\n', so this extra newline leaves a blank line between
        // sections.
        if (i > 0)
            out += QLatin1Char('\n');
        if (titled)
            out += (style == Style::Csv ? QStringLiteral("# ") : QString()) + sections[i].title
                   + (style == Style::Csv ? QString() : QStringLiteral(":")) + QLatin1Char('\n');
        out += sections[i].body;
    }
    return out;
}

} // namespace TableText
