#pragma once

#include <QString>

class QCustomPlot;

// Saves a chart as a picture: PNG and BMP as images on white, SVG and PDF as vector files.
// The extension decides (case-insensitive); a name without one gets ".png". The file is
// written beside its name and renamed at the end, so a failure leaves no half-written
// file. Throws FileError naming the file and the cause.
namespace ChartPicture {

// The name a picture is written to: fileName, with ".png" appended when it has no extension.
QString pictureName(const QString &fileName);
// Writes the chart at width x height pixels (0: its own size); returns the name written.
QString save(QCustomPlot *chart, const QString &fileName, int width = 0, int height = 0);
// The file-dialog filter of the formats.
QString dialogFilter();

} // namespace ChartPicture
