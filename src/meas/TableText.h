#pragma once

#include "meas/MeasurementTable.h"
#include "meas/NodeProperties.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Plain-text, CSV and JSON renderings of tables: the value, summary and property tables
// (visible fields only, display labels as headers with "Group|Column" titles joined by a
// blank, display formats applied, exactly as the grids show the cells) and the plain
// tables of the command line. Every table the program writes as text goes through here.
namespace TableText {

enum class Style { Text, Csv, Json };

// "text", "csv" or "json"; false for anything else.
bool styleFromName(const QString &name, Style *style);

// A table of display texts. Right-aligned columns are numbers: text aligns them right,
// JSON writes their cells as numbers where they read as one.
struct Grid {
    QStringList headers;
    QVector<QStringList> rows;
    QVector<bool> rightAligned; // per column; missing entries are left-aligned
};

QString render(const Grid &grid, Style style);
QString render(const MeasurementTable &table, Style style);
QString render(const QVector<NodePropertyRow> &rows, Style style);

// Titled tables in one text: text writes "Title:" above each, CSV "# Title", with a blank
// line between them; JSON one object with a member per title. A single table is written
// without its title.
struct Section {
    QString title;
    QString body; // rendered in the same style
};
QString joinSections(const QVector<Section> &sections, Style style);

// A CSV field by RFC 4180: quoted when it holds a comma, a quote or a line break, quotes
// doubled.
QString csvField(const QString &text);

} // namespace TableText
