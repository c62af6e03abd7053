#include "meas/TableText.h"

#include <QCoreApplication>

namespace TableText {

namespace {

QString header(const MeasurementTable::Field &f)
{
    QString l = f.label();
    if (l.isEmpty())
        l = f.name;
    return l.replace(QLatin1Char('|'), QLatin1Char(' '));
}

bool numeric(const MeasurementTable::Field &f)
{
    return f.type == MeasurementTable::FieldType::Float || f.type == MeasurementTable::FieldType::Integer
           || f.rightAligned;
}

QString renderGrid(const QStringList &headers, const QVector<QStringList> &rows, const QVector<bool> &right,
                   Style style)
{
    QString out;
    if (style == Style::Csv) {
        QStringList h;
        for (const QString &s : headers)
            h << csvField(s);
        out += h.join(QLatin1Char(',')) + QLatin1Char('\n');
        for (const QStringList &r : rows) {
            QStringList cells;
            for (const QString &s : r)
                cells << csvField(s);
            out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
        return out;
    }
    QVector<qsizetype> width(headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        width[c] = headers[c].size();
        for (const QStringList &r : rows)
            width[c] = qMax(width[c], r[c].size());
    }
    auto line = [&](const QStringList &cells) {
        QStringList parts;
        for (int c = 0; c < cells.size(); ++c)
            parts << (right[c] ? cells[c].rightJustified(width[c]) : cells[c].leftJustified(width[c]));
        QString s = parts.join(QStringLiteral("  "));
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s + QLatin1Char('\n');
    };
    out += line(headers);
    for (const QStringList &r : rows)
        out += line(r);
    return out;
}

} // namespace

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString render(const MeasurementTable &table, Style style)
{
    const QVector<int> cols = table.visibleFields();
    QStringList headers;
    QVector<bool> right;
    for (int c : cols) {
        headers << header(table.field(c));
        right << numeric(table.field(c));
    }
    QVector<QStringList> rows;
    rows.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << table.displayText(r, c);
        rows.append(cells);
    }
    return renderGrid(headers, rows, right, style);
}

QString render(const QVector<NodePropertyRow> &props, Style style)
{
    const QStringList headers = {QCoreApplication::translate("NodeProperties", "Parameter"),
                                 QCoreApplication::translate("NodeProperties", "Value")};
    QVector<QStringList> rows;
    for (const NodePropertyRow &p : props)
        rows.append({p.parameter, p.value});
    return renderGrid(headers, rows, {false, false}, style);
}

} // namespace TableText
