#include "views/FftLevelFilter.h"

#include <limits>

namespace FftLevelFilter {

QVector<int> rows(const MeasurementTable &table, int quantity, double thresholdDb, const CoefficientTables &tables)
{
    static const char *const names[3] = {"A", "V", "S"};
    QVector<int> all(table.rowCount());
    for (int r = 0; r < all.size(); ++r)
        all[r] = r;
    const int field = (quantity >= 0 && quantity <= 2) ? table.fieldIndex(QString::fromLatin1(names[quantity])) : -1;
    if (!(thresholdDb > 0) || field < 0)
        return all;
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
    for (int r = 0; r < db.size(); ++r)
        if (db[r] >= highest - thresholdDb)
            kept << r;
    return kept;
}

} // namespace FftLevelFilter
