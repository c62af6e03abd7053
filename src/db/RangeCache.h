#pragma once

#include "db/RowBlock.h"

#include <QElapsedTimer>
#include <QVariantList>

// Every row of a table's current view (filter applied, no range) in index order, kept
// while a walk restricts the table to one parent after another: each range is then a
// binary search instead of a query. The owner drops it on every change of its own and
// whenever the file changed elsewhere (generation counter, data version).
class RangeCache
{
public:
    static constexpr int kKey = -1;
    struct Order {
        QVector<int> slots; // columns of the index fields in the block (kKey: the row key)
        QVector<bool> noCase;
        bool keyLast = true; // the row key decides between equal index values
    };
    struct Slice {
        int first = 0;
        int last = 0; // one past
        bool more = false;
    };

    void clear() { m_block.reset(); }
    bool isValid() const { return m_block != nullptr; }
    void set(RowBlockPtr block, const Order &order, quint64 generation, qint64 dataVersion);
    const RowBlockPtr &block() const { return m_block; }
    quint64 generation() const { return m_generation; }
    qint64 dataVersion() const { return m_dataVersion; }
    // True when the data version should be compared again (every 100 ms at most).
    bool dueForCheck();

    // The rows whose leading index values lie between start and end (lexicographically,
    // over as many fields as given), from the seek row on in the direction, at most limit.
    // seekValues hold the seek row's index values; seekKey its row key.
    Slice slice(const QVariantList &start, const QVariantList &end, ScanDirection dir, ScanSeek seek,
                const QVariantList &seekValues, qint64 seekKey, int limit) const;
    int count(const QVariantList &start, const QVariantList &end) const;

private:
    int comparePrefix(int row, const QVariantList &values) const;
    int compareRow(int row, const QVariantList &values, qint64 key) const;
    void bounds(const QVariantList &start, const QVariantList &end, int *lo, int *hi) const;

    RowBlockPtr m_block;
    Order m_order;
    quint64 m_generation = 0;
    qint64 m_dataVersion = 0;
    QElapsedTimer m_checked;
};
