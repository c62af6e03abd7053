/*
 * Answers range queries over a block of rows that is already sorted by the cached Order, by binary
 * search instead of a query. compareStored orders stored values across types. comparePrefix and
 * compareRow compare one block row with a list of index values, bounds finds the rows between a
 * start and an end prefix, and count and slice build on bounds. The searches assume the block is
 * sorted by exactly the Order passed to set.
 */
#include "db/RangeCache.h"

#include <algorithm>

namespace {

// Values are ordered by kind first: null is 0, numbers and booleans 1, text and every other type
// 2, byte arrays 3.
int rank(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

// With noCase only ASCII A to Z are folded to lower case, one UTF-16 code unit at a time; when one
// text is a prefix of the other the shorter comes first, so "ab" is below "AbC".
int compareText(const QString &a, const QString &b, bool noCase)
{
    if (!noCase)
        return a.compare(b, Qt::CaseSensitive);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int compareStored(const QVariant &a, const QVariant &b, bool noCase)
{
    // Keys are mostly integers.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qlonglong x = *static_cast<const qlonglong *>(a.constData());
        const qlonglong y = *static_cast<const qlonglong *>(b.constData());
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    // Values of different rank compare by rank alone, so a null is below any number and any number
    // below any text.
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        // Integers and booleans compare as 64-bit integers; as soon as either side is a double
        // both compare as doubles, so 2 equals 2.0.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x == y ? 0 : (x < y ? -1 : 1);
        } else {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x == y ? 0 : (x < y ? -1 : 1);
        }
    case 2:
        return compareText(a.toString(), b.toString(), noCase);
    default: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    }
}

void RangeCache::set(RowBlockPtr block, const Order &order, quint64 generation, qint64 dataVersion)
{
    m_block = std::move(block);
    m_order = order;
    m_generation = generation;
    m_dataVersion = dataVersion;
    m_checked.start();
}

bool RangeCache::dueForCheck()
{
    // Before the first set the timer is invalid and the answer is true; each true answer restarts
    // the timer, so callers get at most one true per 100 ms.
    if (m_checked.isValid() && m_checked.elapsed() < 100)
        return false;
    m_checked.start();
    return true;
}

int RangeCache::comparePrefix(int row, const QVariantList &values) const
{
    for (int i = 0; i < values.size(); ++i) {
        const int slot = m_order.slots.at(i);
        // Only as many index fields as values holds are compared, so slots must have at least that
        // many entries; a kKey slot compares the row key as a 64-bit integer, always
        // case-sensitively.
        const int c = slot == kKey ? compareStored(QVariant(qlonglong(m_block->key(row))), values.at(i), false)
                                   : m_block->compare(row, slot, values.at(i), m_order.noCase.at(i));
        if (c)
            return c;
    }
    return 0;
}

int RangeCache::compareRow(int row, const QVariantList &values, qint64 key) const
{
    const int c = comparePrefix(row, values);
    // Without keyLast the row key is never consulted, and rows with equal index values compare
    // equal to the seek row.
    if (c || !m_order.keyLast)
        return c;
    const qint64 k = m_block->key(row);
    return k == key ? 0 : (k < key ? -1 : 1);
}

void RangeCache::bounds(const QVariantList &start, const QVariantList &end, int *lo, int *hi) const
{
    const int n = m_block->size();
    int a = 0, b = n;
    // An empty start selects the whole block and end is then ignored. With index values 1, 2, 2, 3
    // and start = end = [2], the lower search gives lo = 1 and the upper one hi = 3, so count is
    // 2.
    if (!start.isEmpty()) {
        // First row whose prefix is not below start.
        int l = 0, h = n;
        while (l < h) {
            const int m = (l + h) / 2;
            if (comparePrefix(m, start) < 0)
                l = m + 1;
            else
                h = m;
        }
        a = l;
        // First row whose prefix is above end.
        l = a;
        h = n;
        while (l < h) {
            const int m = (l + h) / 2;
            if (comparePrefix(m, end) <= 0)
                l = m + 1;
            else
                h = m;
        }
        b = l;
    }
    *lo = a;
    *hi = b;
}

int RangeCache::count(const QVariantList &start, const QVariantList &end) const
{
    int lo = 0, hi = 0;
    bounds(start, end, &lo, &hi);
    return hi - lo;
}

RangeCache::Slice RangeCache::slice(const QVariantList &start, const QVariantList &end, ScanDirection dir,
                                    ScanSeek seek, const QVariantList &seekValues, qint64 seekKey, int limit) const
{
    int lo = 0, hi = 0;
    bounds(start, end, &lo, &hi);
    // Position of the seek row: first row at or after it (or strictly after it).
    int pos = dir == ScanDirection::Forward ? lo : hi;
    if (seek != ScanSeek::None) {
        // Finds the first row at or after the seek row, or with After the first row strictly after
        // it; a backward slice takes the rows before that position.
        int l = lo, h = hi;
        while (l < h) {
            const int m = (l + h) / 2;
            const int c = compareRow(m, seekValues, seekKey);
            if (c < 0 || (seek == ScanSeek::After && c == 0))
                l = m + 1;
            else
                h = m;
        }
        pos = l;
    }
    Slice s;
    // Example: lo = 10, hi = 50, pos = 20, limit = 15 gives rows 20 to 35 with more set forward,
    // and rows 10 to 20 with more clear backward.
    if (dir == ScanDirection::Forward) {
        s.first = pos;
        s.last = std::min(hi, pos + limit);
        s.more = s.last < hi;
    } else {
        s.last = pos;
        s.first = std::max(lo, pos - limit);
        s.more = s.first > lo;
    }
    return s;
}
