/*
 * Reads rows of the current view in slices: fetch queries the database with the text from the
 * query builder, or, after repeated range reads, serves them from a RangeCache holding the whole
 * filtered table in one block. The cache is stamped with a generation counter, bumped by
 * changed(), and with the database data version, so local writes and writes from other programs
 * discard it. storedRow and storedRows return every field, blobs included, outside the block
 * projection.
 */
#include "db/DbTable.h"

#include "db/DbTableInternal.h"

#include <algorithm>
#include <limits>
#include <numeric>

using namespace DbTableInternal;

// ---------------------------------------------------------------- reading rows

QVector<RowBlock::Kind> DbTable::blockKinds() const
{
    // One storage kind per loaded column, in m_loaded order; blob fields take Any, other
    // non-float, non-text types Integer.
    QVector<RowBlock::Kind> kinds;
    for (int fi : m_loaded) {
        switch (m_def.field(fi).type) {
        case FieldType::Float:
            kinds << RowBlock::Kind::Real;
            break;
        case FieldType::String:
        case FieldType::DateTime:
        case FieldType::Date:
            kinds << RowBlock::Kind::Text;
            break;
        default:
            kinds << (m_def.field(fi).isBlob() ? RowBlock::Kind::Any : RowBlock::Kind::Integer);
            break;
        }
    }
    return kinds;
}

DbTable::Slice DbTable::fetchFromDatabase(Direction dir, Seek seek, const Row *from, int limit)
{
    updateView();
    QVariantList binds = m_viewBinds;
    QString sql;
    // Without an anchor row the prebuilt statement is reused; with one, seekWhere's values follow
    // the view binds.
    if (seek == Seek::None || !from) {
        sql = m_firstSql[dir == Direction::Forward ? 0 : 1];
    } else {
        const QString where = m_viewSql + QStringLiteral(" AND ") + seekWhere(*from, seek, binds);
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                  .arg(m_blockColumns, m_table, where, orderBy(dir));
    }
    DbStatement st = m_db.prepare(sql);
    bindAll(st, binds);
    // One extra row is asked for to learn whether more follow. Example: limit 64 reads up to 65; a
    // 65th row is dropped and sets more.
    st.bindInt(int(binds.size()) + 1, limit + 1);
    auto block = std::make_shared<RowBlock>(blockKinds());
    block->reserve(limit + 1);
    while (st.step())
        block->appendFrom(st);
    Slice s;
    s.more = block->size() > limit;
    if (s.more)
        block->removeLast();
    // Rows came last first; blocks hold them in index order.
    if (dir == Direction::Backward)
        block->reverse();
    s.first = 0;
    s.last = block->size();
    s.block = std::move(block);
    return s;
}

void DbTable::dropCache() { m_cache.clear(); }

void DbTable::changed()
{
    // Raising the generation makes any cache stamped with the old value fail cacheUsable.
    ++*m_generation;
    dropCache();
    m_rangeReads = 0;
    m_lazyValid = false;
}

bool DbTable::cacheUsable()
{
    if (!m_cache.isValid())
        return false;
    if (m_cache.generation() != m_generation->load()) {
        dropCache();
        return false;
    }
    // Changes from other programs show in the file's data version.
    if (m_cache.dueForCheck() && m_db.dataVersion() != m_cache.dataVersion()) {
        dropCache();
        return false;
    }
    return true;
}

void DbTable::buildCache()
{
    // Inside a user transaction no cache is built, so fetch keeps reading from the database.
    if (m_userTransaction)
        return;
    updateView();
    // The largest key bounds the row count and sizes the block; an empty table gives 0.
    const qint64 rows = m_db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(m_keyColumn, m_table)).toLongLong();
    if (rows > kCacheRows)
        return;
    const qint64 version = m_db.dataVersion();
    RangeCache::Order order;
    // Integer keys are put in order here: a scan in file order is cheaper than one through
    // the index, and rows usually arrive in index order anyway.
    bool integerOrder = true;
    for (int i = 0; i < m_orderFields.size(); ++i) {
        const int slot = m_slot.at(m_orderFields.at(i));
        order.slots << (slot == kKeySlot ? RangeCache::kKey : slot);
        order.noCase << m_orderNoCase.at(i);
        integerOrder = integerOrder && m_def.field(m_orderFields.at(i)).isInteger();
    }
    order.keyLast = !m_orderEndsWithKey;
    QStringList filter;
    QVariantList binds;
    if (m_filtered)
        for (const TableFilter::Condition &c : m_filter.conditions())
            appendCondition(c, filter, binds);
    // The statement applies the filter but no range: slice picks ranges out of the block later;
    // ORDER BY is left out for integer orders, which are sorted here.
    DbStatement st = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
            .arg(m_blockColumns, m_table, filter.isEmpty() ? QString(kTrue) : filter.join(QStringLiteral(" AND ")),
                 integerOrder ? QString() : QStringLiteral(" ORDER BY ") + orderBy(Direction::Forward)));
    bindAll(st, binds);
    auto block = std::make_shared<RowBlock>(blockKinds());
    block->reserve(int(rows));
    // For integer orders, the order values as they come (nulls first), to see whether the
    // file order is the index order already.
    const int k = int(order.slots.size());
    // A flat array, k + 1 values per row: the order values, an empty one as the smallest integer
    // so it sorts first, then the key. Example: k = 1, row (empty, 9) gives [min, 9].
    std::vector<qint64> sortKeys;
    if (integerOrder)
        sortKeys.reserve(size_t(rows + 1) * size_t(k + 1));
    bool sorted = true;
    while (st.step()) {
        const qint64 key = st.columnInt(0);
        block->appendFrom(st);
        if (!integerOrder)
            continue;
        const size_t at = sortKeys.size();
        const int row = block->size() - 1;
        for (int i = 0; i < k; ++i) {
            const int slot = order.slots.at(i);
            sortKeys.push_back(slot == RangeCache::kKey                       ? key
                               : block->isNull(row, slot)                     ? std::numeric_limits<qint64>::min()
                               : block->kind(slot) == RowBlock::Kind::Integer ? block->intAt(row, slot)
                                                                              : block->value(row, slot).toLongLong());
        }
        sortKeys.push_back(key);
        // Each new tuple is compared with the one before; any step down clears sorted.
        if (sorted && at > 0)
            sorted = !std::lexicographical_compare(sortKeys.begin() + at, sortKeys.end(),
                                                   sortKeys.begin() + (at - (k + 1)), sortKeys.begin() + at);
    }
    // Rows are rearranged only when they did not arrive in order.
    if (integerOrder && !sorted)
        block = sortedByKeys(std::move(block), sortKeys, k + 1, blockKinds());
    m_cache.set(std::move(block), order, m_generation->load(), version);
}

// Sorts row numbers by their tuples and copies the rows into a new block in that order; the key
// closes each tuple, so no two compare equal.
std::shared_ptr<RowBlock> DbTable::sortedByKeys(std::shared_ptr<RowBlock> block, const std::vector<qint64> &keys,
                                                int stride, const QVector<RowBlock::Kind> &kinds)
{
    const int n = block->size();
    auto less = [&](int a, int b) {
        const qint64 *x = &keys[size_t(a) * size_t(stride)];
        const qint64 *y = &keys[size_t(b) * size_t(stride)];
        return std::lexicographical_compare(x, x + stride, y, y + stride);
    };
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    std::sort(perm.begin(), perm.end(), less);
    auto ordered = std::make_shared<RowBlock>(kinds);
    ordered->reserve(n);
    for (int r : perm)
        ordered->appendRow(*block, r);
    return ordered;
}

DbTable::Slice DbTable::fetch(Direction dir, Seek seek, const Row *from, int limit)
{
    // Without a range every slice comes from the database; the cache serves range walks only.
    if (m_rangeStart.isEmpty())
        return fetchFromDatabase(dir, seek, from, limit);
    if (!cacheUsable()) {
        // Seeks always go to the database; plain range reads are counted. Example: the first read
        // sets m_rangeReads to 1, below kCacheAfter, so it queries; the second reaches 2 and
        // builds the cache.
        if (seek != Seek::None || ++m_rangeReads < kCacheAfter)
            return fetchFromDatabase(dir, seek, from, limit);
        buildCache();
        // buildCache may decline, for a transaction or too many rows.
        if (!m_cache.isValid())
            return fetchFromDatabase(dir, seek, from, limit);
    }
    QVariantList seekValues;
    if (from)
        for (int i = 0; i < m_orderFields.size(); ++i)
            seekValues << from->values.at(m_orderFields.at(i));
    const RangeCache::Slice r =
        m_cache.slice(m_rangeStart, m_rangeEnd, dir, from ? seek : Seek::None, seekValues, from ? from->key : 0, limit);
    Slice s;
    // The slice shares the cache's whole block; first and last pick its rows.
    s.block = m_cache.block();
    s.first = r.first;
    s.last = r.last;
    s.more = r.more;
    return s;
}

// ---------------------------------------------------------------- rows in stored form

QVector<QVariant> DbTable::storedRow()
{
    checkBrowse("storedRow");
    const RowRef ref = current();
    // An empty view has no current row to return.
    if (!ref.valid())
        fail(tr("Cannot perform this operation on an empty dataset"));
    Row row = fullRow(ref);
    readAllBlobs(ref.key);
    for (int fi : std::as_const(m_blobFields))
        row.values[fi] = readBlob(fi, ref.key, -1);
    return row.values;
}

QVector<QVector<QVariant>> DbTable::storedRows(const TableFilter &filter)
{
    checkOpen();
    QStringList parts;
    QVariantList binds;
    for (const TableFilter::Condition &c : filter.conditions())
        appendCondition(c, parts, binds);
    // The blobs come with their rows: one statement, so the files are locked once.
    QString columns = m_fullColumns;
    for (int fi : std::as_const(m_blobFields))
        columns += QStringLiteral(", (SELECT \"V\" FROM blb.%1 WHERE \"RID\" = %2.%3)")
                       .arg(TableDef::quoted(m_def.field(fi).name), m_table, m_keyColumn);
    DbStatement st =
        m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                         .arg(columns, m_table, parts.isEmpty() ? QString(kTrue) : parts.join(QStringLiteral(" AND ")),
                              m_keyColumn));
    bindAll(st, binds);
    QVector<QVector<QVariant>> rows;
    // The key is column 0 and m_datFields fill 1 to size, so the first blob follows them.
    const int blobColumn = int(m_datFields.size()) + 1;
    while (st.step()) {
        Row row = readFullRow(st);
        for (int i = 0; i < m_blobFields.size(); ++i)
            row.values[m_blobFields.at(i)] = st.columnValue(blobColumn + i);
        rows.append(std::move(row.values));
    }
    return rows;
}
