/*
 * Builds the SQL that DbTable reads rows with: the ORDER BY taken from the current index, the
 * column list of a row block, the WHERE text for a range plus filter, and the keyset condition
 * that continues a walk from a given row. buildOrder fills the order fields and then
 * buildProjection picks the loaded columns and their slots. updateView turns range and filter into
 * m_viewSql, m_viewBinds and the two first-chunk statements, and reuses the text while only range
 * values change. The setters mark the view dirty and either return to the current row with gotoKey
 * or call invalidate(Pending::First); count and aggregate reuse the view's WHERE with extra
 * conditions.
 */
#include "db/DbTable.h"

#include "db/DbTableInternal.h"

#include <algorithm>

using namespace DbTableInternal;

// ---------------------------------------------------------------- order, range, filter

void DbTable::buildOrder()
{
    // Everything is reset first: no index, or the row-key index, leaves m_orderFields empty, and
    // the order is then the key column alone (orderColumnCount gives 1).
    m_orderFields.clear();
    m_orderNoCase.clear();
    m_orderEndsWithKey = false;
    const IndexDef *ix = m_def.index(m_indexName);
    if (ix && !m_def.indexIsRowKey(*ix)) {
        for (const QString &name : ix->fields) {
            const int fi = m_def.fieldIndex(name);
            m_orderFields << fi;
            m_orderNoCase << (ix->caseInsensitive && m_def.field(fi).isText());
            if (fi == m_def.autoIncField()) {
                // The row key is unique: fields after it never decide the order.
                m_orderEndsWithKey = true;
                break;
            }
        }
    }
    // Runs after the loop because the projection always loads the order fields just chosen.
    buildProjection();
}

void DbTable::buildProjection()
{
    m_loaded.clear();
    const int autoInc = m_def.autoIncField();
    // Example: requested {"Name"} under an index on City loads Name and City, in m_datFields
    // order.
    for (int fi : std::as_const(m_datFields)) {
        // The AutoInc field is the row key itself: blocks hold it once, as the key.
        if (fi == autoInc)
            continue;
        // The index fields are always read: a walk continues from them.
        const bool wanted = m_requested.isEmpty() || m_orderFields.contains(fi)
                            || std::any_of(m_requested.begin(), m_requested.end(), [&](const QString &n) {
                                   return n.compare(m_def.field(fi).name, Qt::CaseInsensitive) == 0;
                               });
        if (wanted)
            m_loaded << fi;
    }
    // m_slot maps a field index to its block column: -1 when not loaded, kKeySlot for the AutoInc
    // field, otherwise its position in m_loaded; the statement lists the key column first.
    m_slot.fill(-1, m_def.fields().size());
    if (autoInc >= 0)
        m_slot[autoInc] = kKeySlot;
    QStringList cols {m_keyColumn};
    for (int i = 0; i < m_loaded.size(); ++i) {
        m_slot[m_loaded.at(i)] = i;
        cols << TableDef::quoted(m_def.field(m_loaded.at(i)).name);
    }
    m_blockColumns = cols.join(QStringLiteral(", "));
    // Changed columns make the statement text stale and the cached block obsolete, so both are
    // dropped and the range-read count starts over.
    m_viewTextValid = false;
    m_viewDirty = true;
    m_rangeReads = 0;
    dropCache();
}

void DbTable::setLoadedFields(const QStringList &fields)
{
    // Names are checked before the stored list or the projection is touched.
    for (const QString &f : fields)
        if (resolveField(f) < 0)
            fail(tr("Field '%1' not found").arg(f));
    if (fields == m_requested)
        return;
    m_requested = fields;
    // A closed table only records the list.
    if (!isOpen())
        return;
    checkBrowse("setLoadedFields");
    // The current key is kept so the cursor returns to the same row after the rebuild; with no
    // row, or when gotoKey fails, the view restarts at its first row.
    const RowRef ref = current();
    const qint64 key = ref.valid() ? ref.key : 0;
    buildProjection();
    if (key > 0 && gotoKey(key))
        return;
    invalidate(Pending::First);
}

QStringList DbTable::indexFields() const
{
    QStringList names;
    for (int fi : m_orderFields)
        names << m_def.field(fi).name;
    return names;
}

void DbTable::setIndexName(const QString &name)
{
    checkBrowse("setIndexName");
    const IndexDef *ix = m_def.index(name);
    if (!name.isEmpty() && !ix)
        fail(tr("the index '%1' does not exist.").arg(name));
    // The key is taken before the order changes; the range is cleared because its values belong to
    // the old index's fields.
    const qint64 key = rowKey();
    // Stores the name as the definition spells it; an empty name means plain key order.
    m_indexName = ix ? ix->name : QString();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    buildOrder();
    if (key > 0 && gotoKey(key))
        return;
    invalidate(Pending::First);
}

void DbTable::setRange(const QVariantList &keys) { setRange(keys, keys); }

void DbTable::setRange(const QVariantList &start, const QVariantList &end)
{
    checkBrowse("setRange");
    // Example: under an index on (City, Zip), start {"A"} end {"C"} fits, while start {"A", "1"}
    // end {"B", "9"} fails below since only the last field may differ.
    if (start.isEmpty() || start.size() != end.size() || start.size() > m_orderFields.size())
        fail(tr("the range does not fit the index '%1'.").arg(m_indexName));
    for (int i = 0; i + 1 < start.size(); ++i)
        if (start.at(i) != end.at(i))
            fail(tr("only the last field of a range may span values."));
    m_rangeStart.clear();
    m_rangeEnd.clear();
    for (int i = 0; i < start.size(); ++i) {
        const FieldDef &f = m_def.field(m_orderFields.at(i));
        // Values are converted to stored form with the index fields' definitions, so they compare
        // like the column values.
        m_rangeStart << toStorage(f, start.at(i), true);
        m_rangeEnd << toStorage(f, end.at(i), true);
    }
    // No gotoKey here: the current row may lie outside the new range, so the view starts over.
    m_viewDirty = true;
    invalidate(Pending::First);
}

void DbTable::cancelRange()
{
    checkBrowse("cancelRange");
    // With no range set, nothing changes and the current row stays.
    if (m_rangeStart.isEmpty())
        return;
    const qint64 key = rowKey();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_viewDirty = true;
    if (key > 0 && gotoKey(key))
        return;
    invalidate(Pending::First);
}

void DbTable::setFilter(const TableFilter &filter)
{
    // A filter may be set on a closed table; a name resolving outside the defined fields is
    // refused as well.
    if (isOpen())
        checkBrowse("setFilter");
    // Check the field names now, so that a bad filter fails where it is set.
    for (const TableFilter::Condition &c : filter.conditions())
        if (resolveField(c.field) < 0 || resolveField(c.field) >= m_def.fields().size())
            fail(tr("the filter names an unknown field '%1'.").arg(c.field));
    m_filter = filter;
    // The filter alters the view only while filtering is on; otherwise it is kept, and
    // setFiltered(true) rebuilds the view later.
    if (m_filtered) {
        m_viewTextValid = false;
        m_viewDirty = true;
        m_rangeReads = 0;
        dropCache();
    }
    if (isOpen() && m_filtered)
        invalidate(Pending::First);
}

void DbTable::setFiltered(bool on)
{
    if (isOpen())
        checkBrowse("setFiltered");
    // An unchanged setting keeps the view, the cache and the position.
    if (m_filtered == on)
        return;
    m_filtered = on;
    m_viewTextValid = false;
    m_viewDirty = true;
    m_rangeReads = 0;
    dropCache();
    if (isOpen())
        invalidate(Pending::First);
}

// ---------------------------------------------------------------- query building

int DbTable::orderColumnCount() const { return int(m_orderFields.size()) + (m_orderEndsWithKey ? 0 : 1); }

// A position past the order fields stands for the key column, the tie-breaker added when the index
// does not end with the key.
QString DbTable::orderColumn(int i) const
{
    if (i >= m_orderFields.size())
        return m_keyColumn;
    QString c = TableDef::quoted(m_def.field(m_orderFields.at(i)).name);
    if (m_orderNoCase.at(i))
        c += QStringLiteral(" COLLATE NOCASE");
    return c;
}

// Example: index on City, case-insensitive, forward on a server gives "City" COLLATE NOCASE ASC
// NULLS FIRST, then the key column ASC NULLS FIRST; the NULLS words make a server sort empty
// values first both ways, as the seek conditions assume.
QString DbTable::orderBy(Direction dir) const
{
    QStringList order;
    for (int i = 0; i < orderColumnCount(); ++i)
        order << orderColumn(i) + (dir == Direction::Forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                     + (!m_db.isServer()            ? QString()
                        : dir == Direction::Forward ? QStringLiteral(" NULLS FIRST")
                                                    : QStringLiteral(" NULLS LAST"));
    return order.join(QStringLiteral(", "));
}

// Appends one term to parts and its values to binds in placeholder order; the name is checked
// again because count, aggregate and storedRows pass filters setFilter never saw.
void DbTable::appendCondition(const TableFilter::Condition &c, QStringList &parts, QVariantList &binds) const
{
    using Op = TableFilter::Op;
    const int fi = resolveField(c.field);
    if (fi < 0 || fi >= m_def.fields().size())
        fail(tr("the filter names an unknown field '%1'.").arg(c.field));
    const FieldDef &f = m_def.field(fi);
    QString col = TableDef::quoted(f.name);
    // Blob values sit in a table of their own in the blb schema, keyed by RID, so the column
    // becomes a subquery for the row's key.
    if (f.isBlob())
        col =
            QStringLiteral("(SELECT \"V\" FROM blb.%1 WHERE \"RID\" = main.%2.%3)")
                .arg(TableDef::quoted(f.name), TableDef::quoted(m_def.name()), TableDef::quoted(m_def.rowKeyColumn()));
    const QVariant v = toStorage(f, c.value, true);
    // Case-insensitive matching applies to text fields only; both sides then go through orv_upper.
    const bool ci = c.caseInsensitive && f.isText();
    const QString lhs = ci ? QStringLiteral("orv_upper(%1)").arg(col) : col;
    const QString rhs = ci ? QStringLiteral("orv_upper(?)") : QStringLiteral("?");
    auto compare = [&](const char *op) {
        // An ordering comparison against an empty value matches no row.
        if (v.isNull()) {
            parts << kFalse;
            return;
        }
        parts << QStringLiteral("%1 %2 %3").arg(lhs, QLatin1String(op), rhs);
        binds << v;
    };
    switch (c.op) {
    case Op::Equal:
        // "= NULL" is never true, so an empty value is tested with IS NULL.
        if (v.isNull()) {
            parts << col + QStringLiteral(" IS NULL");
        } else {
            parts << lhs + QStringLiteral(" = ") + rhs;
            binds << v;
        }
        break;
    case Op::NotEqual:
        if (v.isNull()) {
            parts << col + QStringLiteral(" IS NOT NULL");
        } else {
            // Rows with an empty column are kept, since "<>" against null yields null and would
            // drop them.
            parts << QStringLiteral("(%1 <> %2 OR %3 IS NULL)").arg(lhs, rhs, col);
            binds << v;
        }
        break;
    case Op::Less:
        compare("<");
        break;
    case Op::LessEqual:
        compare("<=");
        break;
    case Op::Greater:
        compare(">");
        break;
    case Op::GreaterEqual:
        compare(">=");
        break;
    case Op::StartsWith:
    case Op::Contains:
    case Op::EndsWith:
        if (!f.isText())
            fail(tr("the field '%1' is not a text field.").arg(f.name));
        // An empty pattern matches every row.
        if (v.isNull()) {
            parts << kTrue;
            break;
        }
        if (c.op == Op::Contains) {
            parts << QStringLiteral("instr(%1, %2) > 0").arg(lhs, rhs);
            binds << v;
            break;
        }
        // Example: value "ab" against "abcd": StartsWith takes substr from 1 for 2 characters,
        // "ab"; EndsWith starts at 4 - 2 + 1 = 3, "cd". The first placeholder is inside length(),
        // the second is rhs, hence two binds.
        parts << (c.op == Op::StartsWith ? QStringLiteral("substr(%1, 1, length(?)) = %2")
                                         : QStringLiteral("substr(%1, length(%1) - length(?) + 1) = %2"))
                     .arg(lhs, rhs);
        binds << v << v;
        break;
    }
}

void DbTable::updateView()
{
    // Does nothing until a setter or buildProjection marks the view dirty.
    if (!m_viewDirty)
        return;
    // The text depends on which range values are empty and whether they span, not on
    // the values themselves: one statement serves every parent of a walk.
    quint64 shape = quint64(m_rangeStart.size());
    for (int i = 0; i < m_rangeStart.size(); ++i) {
        const QVariant &a = m_rangeStart.at(i);
        const QVariant &b = m_rangeEnd.at(i);
        // Per field three bits: 1 equal empty, 2 equal value, 3 to 6 a span with flags for an
        // empty start or end; the count sits in the low four bits. Example: start {"A", 1} end
        // {"A", 5} gives 2 | 2<<4 | 3<<7 = 418.
        const quint64 code = a == b ? (a.isNull() ? 1 : 2) : 3 + (a.isNull() ? 1 : 0) + (b.isNull() ? 2 : 0);
        shape |= code << (4 + 3 * i);
    }
    QVariantList rangeBinds;
    QStringList parts;
    for (int i = 0; i < m_rangeStart.size(); ++i) {
        const QString col = orderColumn(i);
        const QVariant &a = m_rangeStart.at(i);
        const QVariant &b = m_rangeEnd.at(i);
        // An empty bound leaves that end open; the upper bound admits empty values because they
        // sort first.
        if (a == b) {
            if (a.isNull()) {
                parts << col + QStringLiteral(" IS NULL");
            } else {
                parts << col + QStringLiteral(" = ?");
                rangeBinds << a;
            }
        } else {
            if (!a.isNull()) {
                parts << col + QStringLiteral(" >= ?");
                rangeBinds << a;
            }
            if (!b.isNull()) {
                parts << QStringLiteral("(%1 <= ? OR %1 IS NULL)").arg(col);
                rangeBinds << b;
            }
        }
    }
    // Filter terms follow the range terms in parts, so m_viewBinds lists range values before
    // filter values, matching the placeholders.
    if (!m_viewTextValid || shape != m_viewRangeShape) {
        m_filterBinds.clear();
        if (m_filtered)
            for (const TableFilter::Condition &c : m_filter.conditions())
                appendCondition(c, parts, m_filterBinds);
        m_viewSql = parts.isEmpty() ? QString(kTrue) : parts.join(QStringLiteral(" AND "));
        // Slot 0 holds the forward first-chunk statement, slot 1 the backward one; the caller
        // binds LIMIT after the view binds.
        for (int d = 0; d < 2; ++d)
            m_firstSql[d] =
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                    .arg(m_blockColumns, m_table, m_viewSql, orderBy(d ? Direction::Backward : Direction::Forward));
        m_viewRangeShape = shape;
        m_viewTextValid = true;
    }
    m_viewBinds = rangeBinds + m_filterBinds;
    m_viewDirty = false;
}

// Builds the keyset condition for rows after, at or after, or before row in the view's order, and
// appends its values to binds.
QString DbTable::seekWhere(const Row &row, Seek seek, QVariantList &binds) const
{
    // Columns fixed by an equality range are equal on every row and take no part.
    int fixed = 0;
    // Example: range {"A", 1} to {"A", 5} on (City, Zip) gives fixed = 1, so only Zip and the key
    // are compared.
    while (fixed < m_rangeStart.size() && m_rangeStart.at(fixed) == m_rangeEnd.at(fixed))
        ++fixed;
    QStringList cols;
    QVariantList vals;
    const int n = int(m_orderFields.size()) + (m_orderEndsWithKey ? 0 : 1);
    for (int i = fixed; i < n; ++i) {
        cols << orderColumn(i);
        vals << (i < m_orderFields.size() ? row.values.at(m_orderFields.at(i)) : QVariant(qlonglong(row.key)));
    }
    // Row values compare in one step and let SQLite seek, but a null in a row makes the
    // comparison null: "after" and "at or after" still come out right (nulls sort first),
    // "before" only when no compared column can hold a null.
    bool canUseRowValue = std::none_of(vals.begin(), vals.end(), [](const QVariant &v) { return v.isNull(); });
    // The key column lies past m_orderFields and is never checked here, as it holds no empty
    // values.
    if (seek == Seek::Before)
        for (int i = fixed; i < int(m_orderFields.size()); ++i) {
            const FieldDef &f = m_def.field(m_orderFields.at(i));
            if (!f.required && f.type != FieldType::AutoInc)
                canUseRowValue = false;
        }
    if (canUseRowValue) {
        // Example: columns (City, key), row ("Oslo", 7), After gives "(City, key) > (?, ?)" bound
        // to "Oslo", 7.
        const char *op = seek == Seek::After ? ">" : seek == Seek::AtOrAfter ? ">=" : "<";
        binds += vals;
        if (cols.size() == 1)
            return QStringLiteral("%1 %2 ?").arg(cols.first(), QLatin1String(op));
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("(%1) %2 (%3)")
            .arg(cols.join(QStringLiteral(", ")), QLatin1String(op), marks.join(QStringLiteral(", ")));
    }
    // Empty values sort first; spell the order out term by term.
    QStringList alternatives;
    // Alternative i holds the earlier columns equal to the row's values and compares column i.
    // Example: columns (a, key), values (null, 7), After gives "((a IS NOT NULL) OR (a IS NULL AND
    // key > ?))".
    for (int i = 0; i < cols.size(); ++i) {
        QStringList terms;
        for (int j = 0; j < i; ++j) {
            if (vals.at(j).isNull()) {
                terms << cols.at(j) + QStringLiteral(" IS NULL");
            } else {
                terms << cols.at(j) + QStringLiteral(" = ?");
                binds << vals.at(j);
            }
        }
        const QVariant &v = vals.at(i);
        // Nothing sorts before an empty value, so that alternative is skipped; otherwise a smaller
        // or empty value qualifies.
        if (seek == Seek::Before) {
            if (v.isNull())
                continue;
            terms << QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(cols.at(i));
            binds << v;
        } else {
            // Only the last column may match with equality for AtOrAfter, which takes the row
            // itself in.
            const bool last = i + 1 == cols.size();
            if (v.isNull()) {
                terms << cols.at(i)
                             + (seek == Seek::AtOrAfter && last ? QStringLiteral(" IS NULL")
                                                                : QStringLiteral(" IS NOT NULL"));
            } else {
                terms << cols.at(i)
                             + (seek == Seek::AtOrAfter && last ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"));
                binds << v;
            }
        }
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    }
    // No alternatives means no row lies on that side.
    return alternatives.isEmpty() ? QString(kFalse)
                                  : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
}

// Expects the key and then m_datFields in order, as m_fullColumns lists them; fields outside
// m_datFields stay empty.
DbTable::Row DbTable::readFullRow(const DbStatement &st) const
{
    Row row;
    row.key = st.columnInt(0);
    row.values.resize(m_def.fields().size());
    for (int j = 0; j < m_datFields.size(); ++j)
        row.values[m_datFields.at(j)] = st.columnValue(j + 1);
    return row;
}

bool DbTable::loadRowByKey(qint64 key, Row *row)
{
    // Reads the whole row by key, ignoring range and filter; false when no such row exists.
    DbStatement st =
        m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_fullColumns, m_table, m_keyColumn));
    st.bindInt(1, key);
    if (!st.step())
        return false;
    *row = readFullRow(st);
    return true;
}

// ---------------------------------------------------------------- counts and aggregates

QString DbTable::whereWith(const TableFilter &extra, QVariantList &binds)
{
    // Binds start as a copy of the view's, so the extra terms' values follow them in placeholder
    // order.
    updateView();
    binds = m_viewBinds;
    QStringList parts {m_viewSql};
    for (const TableFilter::Condition &c : extra.conditions())
        appendCondition(c, parts, binds);
    return parts.join(QStringLiteral(" AND "));
}

int DbTable::count(const TableFilter &extra)
{
    checkOpen();
    QVariantList binds;
    const QString where = whereWith(extra, binds);
    DbStatement st = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(m_table, where));
    bindAll(st, binds);
    // A query returning no row counts as 0.
    return st.step() ? int(st.columnInt(0)) : 0;
}

QVariant DbTable::aggregate(const char *function, const QString &field, const TableFilter &extra)
{
    checkOpen();
    const int fi = resolveField(field);
    // Blob fields live in their own table and cannot be aggregated.
    if (fi < 0 || fi >= m_def.fields().size() || m_def.field(fi).isBlob())
        fail(tr("the field '%1' cannot be aggregated.").arg(field));
    QVariantList binds;
    const QString where = whereWith(extra, binds);
    DbStatement st =
        m_db.prepare(QStringLiteral("SELECT %1(%2) FROM %3 WHERE %4")
                         .arg(QLatin1String(function), TableDef::quoted(m_def.field(fi).name), m_table, where));
    bindAll(st, binds);
    // An empty set gives SQL NULL, converted by fromStorage; no row at all gives an invalid
    // QVariant.
    return st.step() ? fromStorage(m_def.field(fi), st.columnValue(0)) : QVariant();
}

QVariant DbTable::minValue(const QString &field, const TableFilter &extra) { return aggregate("min", field, extra); }
QVariant DbTable::maxValue(const QString &field, const TableFilter &extra) { return aggregate("max", field, extra); }

// Binds in list order from first; fetchFromDatabase puts LIMIT at size + 1, so the list must start
// at 1.
void DbTable::bindAll(DbStatement &st, const QVariantList &binds, int first)
{
    for (const QVariant &b : binds)
        st.bind(first++, b);
}
