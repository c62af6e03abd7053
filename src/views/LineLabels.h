#pragma once

#include "db/tree/LinearMask.h"
#include "views/DefectFormula.h"

#include <QString>
#include <QVector>

// The short names written beside the vertical lines of the graph window: "1x", "2x" ...
// for the rotation frequency and its harmonics, "BPFO", "BPFI", "BSF", "FTF" for the
// bearing lines of a mask made from geometry (their harmonics "2xBPFO" ...), a line's own
// name otherwise.
namespace LineLabels {

// h-th harmonic of base: base itself for h = 1 (a base "1x" becomes "hx").
QString harmonic(int h, const QString &base);
// The short name of a linear-mask line: the bearing abbreviation of a catalogue name
// (with or without " (N)"), "1x" for the rotation frequency, else the line's name.
QString of(const LinearMaskLine &line);
// The labels of drawn, index-aligned with it (single lines by the line's short name,
// harmonics j = 2, 3 ... as "jx" of it).
QVector<QString> drawn(const LinearMask &mask, const QVector<LinearMask::Drawn> &drawn, double rpm);
// The label of the h-th harmonic at hz of a defect type's line: by the bearing frequency
// (or rotation frequency) the line's base hz / h is, else the harmonic number alone.
QString defectLine(double hz, int h, const DefectFormula::Inputs &bearing);

} // namespace LineLabels
