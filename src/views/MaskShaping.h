#pragma once

#include <QVector>

// Drawing a spectrum mask by hand in the graph window: values are as shown (dB or linear).
namespace MaskShaping {

// A mask over the shown levels: line t takes the largest level within t - step ... t + step
// (lines outside the spectrum skipped) raised by raise.
QVector<double> fromLevels(const QVector<double> &levels, int step, double raise);
// Copies the value at index to the step lines towards direction (-1 left, +1 right),
// kept within the mask. Returns the index the cursor moves to.
int spread(QVector<double> &mask, int index, int step, int direction);

} // namespace MaskShaping
