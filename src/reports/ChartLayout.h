#pragma once

#include "reports/ReportChart.h"
#include "reports/ReportPage.h"

// Lays a chart out into area (millimetres): its title, the plot with grid, tick labels and
// axis titles, the curves as paths, and the caption under it.
void layoutChart(const ReportChart &chart, const QRectF &area, const TextMeasurer &measurer, QVector<ReportItem> &out);

ReportItem textItem(const QRectF &r, const QString &s, ReportFont f, int align);
ReportItem lineItem(QPointF a, QPointF b, uint32_t color = 0xff000000, double width = 0.2, bool dashed = false);
// The text cut to width with "…" when it is wider.
QString elide(const TextMeasurer &measurer, const QString &s, ReportFont f, double width);
