/*
 * Keeps the rows of an FFT value table whose value of one quantity, converted to dB by the
 * coefficient tables, is within a threshold of the highest dB value. A first pass converts every
 * row and finds the highest; a second keeps, in table order, the rows at or above highest minus
 * threshold.
 */
#include "views/FftLevelFilter.h"

#include "meas/MeasurementCodes.h"

#include <limits>

namespace FftLevelFilter {

QVector<int> rows(const MeasurementTable &table, int quantity, double thresholdDb, const CoefficientTables &tables)
{
    QVector<int> all(table.rowCount());
    for (int r = 0; r < all.size(); ++r)
        all[r] = r;
    const Quantity q = Quantities::fromCode(quantity);
    // The value table names its columns by the quantities' letters.
    const int field = Quantities::isValid(q) ? table.fieldIndex(Quantities::letterText(q)) : -1;
    if (!(thresholdDb > 0) || field < 0)
        return all;
    // Rows without a value keep minus infinity here and are left out of the highest value.
    QVector<double> db(table.rowCount(), -std::numeric_limits<double>::infinity());
    double highest = -std::numeric_limits<double>::infinity();
    for (int r = 0; r < db.size(); ++r) {
        const QVariant v = table.value(r, field);
        if (v.isNull())
            continue;
        db[r] = tables.toDecibel(quantity, v.toDouble());
        highest = qMax(highest, db[r]);
    }
    QVector<int> kept;
    // Example: highest 80 dB and threshold 20 keep the rows at 60 dB or more.
    for (int r = 0; r < db.size(); ++r)
        if (db[r] >= highest - thresholdDb)
            kept << r;
    return kept;
}

} // namespace FftLevelFilter
