#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

#include <cstdint>

namespace PreviewSeries {
struct Chart;
}

// A chart of a report in data coordinates; the paginator draws it as vector paths inside
// a frame with axes, grid and tick labels.
struct ReportChart {
    struct Curve {
        QVector<QPointF> points; // a polyline, data coordinates
        uint32_t color = 0xff000000;
        double penWidth = 0.25; // millimetres
        bool dashed = false;
        // Bars: every point is drawn as a filled column from the X axis up.
        bool bars = false;
    };

    QString title;
    QString xTitle, yTitle;
    QString caption; // under the chart
    bool logX = false;
    QVector<Curve> curves;
    QVector<double> markersX; // vertical dotted lines across the plot
    // Vertical solid lines across the plot (a linear mask's), at x in data coordinates.
    struct Line {
        double x = 0;
        uint32_t color = 0xff000000;
    };
    QVector<Line> lines;

    // The data range of all curves (a degenerate range is widened so that it can be drawn).
    void dataRange(double *xMin, double *xMax, double *yMin, double *yMax) const;

    enum class Colours { Own, Monochrome };
    // The active series of a measurement chart as curves: stairs become steps, bars columns.
    // Monochrome draws the spectra black and the masks grey.
    static ReportChart fromPreview(const PreviewSeries::Chart &chart, Colours colours = Colours::Own);
};

// Round tick positions covering [lo, hi]: about `count` steps of 1, 2 or 5 times a power of ten.
QVector<double> niceTicks(double lo, double hi, int count);
