/*
 * Stateless helpers on a vector of mask values; the caller keeps the vector and the cursor index
 * between calls.
 */
#include "views/MaskShaping.h"

#include <QtGlobal>

#include <limits>

namespace MaskShaping {

QVector<double> fromLevels(const QVector<double> &levels, int step, double raise)
{
    const int n = int(levels.size());
    // A negative step counts as 0, so each line takes only its own level plus raise.
    step = qMax(step, 0);
    QVector<double> mask(n);
    for (int t = 0; t < n; ++t) {
        double top = -std::numeric_limits<double>::infinity();
        for (int s = qMax(0, t - step); s <= qMin(n - 1, t + step); ++s)
            top = qMax(top, levels[s] + raise);
        mask[t] = top;
    }
    return mask;
}

int spread(QVector<double> &mask, int index, int step, int direction)
{
    const int n = int(mask.size());
    // An index outside the mask leaves the mask unchanged and is returned as is.
    if (index < 0 || index >= n)
        return index;
    const int target = qBound(0, index + direction * qMax(step, 1), n - 1);
    const double value = mask[index];
    for (int j = qMin(index, target); j <= qMax(index, target); ++j)
        mask[j] = value;
    return target;
}

} // namespace MaskShaping
