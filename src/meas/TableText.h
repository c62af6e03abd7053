#pragma once

#include "meas/MeasurementTable.h"
#include "meas/NodeProperties.h"

#include <QString>
#include <QVector>

// Plain-text and CSV renderings of the value, summary and property tables: visible fields
// only, display labels as headers ("Group|Column" titles joined by a blank), display
// formats applied, exactly as the grids show the cells.
namespace TableText {

enum class Style { Text, Csv };

QString render(const MeasurementTable &table, Style style);
QString render(const QVector<NodePropertyRow> &rows, Style style);
// A CSV field, quoted when it holds a comma, quote, or line break.
QString csvField(const QString &text);

} // namespace TableText
