#pragma once

#include <QString>
#include <QVector>

struct DecodedMeasurement;

// The structured text export of a graph (.prn, read by MathCAD): one line of items, each
// followed by one blank; integers without width, reals right-aligned in 10 characters
// with a fixed number of decimals and a point as decimal separator.
namespace PrnExport {

// N, header words, sensitivity, gain, first line, value count, six header bit fields,
// sampling interval, then the N X values and the N levels (unconverted).
QString line(const DecodedMeasurement &m, const QVector<double> &levels);
// Writes text to path through a scratch file renamed at the end, so that a failed write
// leaves nothing half-written under that name. Throws FileError naming path and the cause.
void write(const QString &path, const QString &text);

} // namespace PrnExport
