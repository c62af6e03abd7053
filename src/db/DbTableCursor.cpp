/*
 * Keeps a browse cursor over the table as a slice of rows fetched in chunks, plus a position
 * inside it and flags for both ends. Navigation calls record a request with invalidate, and
 * resolvePending carries it out later by fetching forward or backward from the table start, from
 * its end or from a row's ordering values. current() chooses the row to read: the edit buffer, a
 * row held by gotoKey or locate while that request is still pending, or the slice position.
 * valueAt and the read helpers get field values through that reference. move steps inside the
 * slice and fetches the next chunk when it runs off either edge.
 */
#include "db/DbTable.h"

#include "db/DbTableInternal.h"

#include <algorithm>

using namespace DbTableInternal;

// ---------------------------------------------------------------- cursor

void DbTable::invalidate(Pending pending, const Row *row)
{
    // Every cached piece of position is dropped, so the next read has to resolve the request;
    // m_countCache at -1 marks the count unknown to recordCount.
    m_pending = pending;
    // The row is copied only when one is passed; First and Last pass none and leave the earlier
    // m_pendingRow as it was.
    if (row)
        m_pendingRow = *row;
    m_keyRowValid = false;
    m_lazyValid = false;
    m_slice = Slice();
    m_pos = 0;
    m_countCache = -1;
}

void DbTable::setSlice(const Slice &slice, int pos)
{
    m_slice = slice;
    m_pos = pos;
    // The lazily loaded row belonged to the old position, so it is no longer valid.
    m_lazyValid = false;
}

void DbTable::loadLast()
{
    // For this backward fetch, s.more reports rows before the chunk, so it moves to m_moreBefore
    // and is cleared in the slice. The cursor stands on last - 1, and on an empty chunk max keeps
    // it at first.
    Slice s = fetch(Direction::Backward, Seek::None, nullptr, kFirstChunk);
    const bool more = s.more;
    s.more = false;
    setSlice(s, std::max(s.first, s.last - 1));
    m_moreBefore = more;
    m_eof = true;
    // bof is set only when the chunk is empty, so an empty table reports both eof and bof.
    m_bof = s.first == s.last;
}

void DbTable::loadFrom(Seek seek, const Row *from)
{
    const Slice s = fetch(Direction::Forward, seek, from, kFirstChunk);
    if (s.first == s.last) {
        // Nothing at or after the place: stand on the last row, at the end.
        loadLast();
        return;
    }
    setSlice(s, s.first);
    m_moreAfter = s.more;
    // A start from the table head (Seek::None) has nothing before it; any seek may have rows
    // before it, so m_moreBefore is true and bof false.
    m_moreBefore = seek != Seek::None;
    m_eof = false;
    m_bof = seek == Seek::None;
}

void DbTable::resolvePending()
{
    // The request is taken and cleared first, and m_keyRowValid is dropped because from here the
    // slice, not the held row, supplies the current row.
    const Pending p = m_pending;
    if (p == Pending::None)
        return;
    m_pending = Pending::None;
    m_keyRowValid = false;
    switch (p) {
    case Pending::First:
        loadFrom(Seek::None, nullptr);
        break;
    case Pending::Last:
        loadLast();
        break;
    // AtKey seeks at or after the held row, so if that row left the view the cursor lands on its
    // successor; AfterRow skips the row itself.
    case Pending::AtKey:
        loadFrom(Seek::AtOrAfter, &m_pendingRow);
        break;
    case Pending::AfterRow:
        loadFrom(Seek::After, &m_pendingRow);
        break;
    case Pending::None:
        break;
    }
}

DbTable::RowRef DbTable::current()
{
    // The order of precedence is the edit buffer in Edit or Insert, then the held row while AtKey
    // is still pending, then the slice. An empty slice yields a ref with neither row nor block.
    RowRef ref;
    if (m_state == State::Edit || m_state == State::Insert) {
        ref.row = &m_edit;
        ref.key = m_edit.key;
        return ref;
    }
    if (m_pending == Pending::AtKey && m_keyRowValid) {
        ref.row = &m_keyRow;
        ref.key = m_keyRow.key;
        return ref;
    }
    resolvePending();
    if (m_slice.first == m_slice.last)
        return ref;
    ref.block = m_slice.block.get();
    ref.index = m_pos;
    ref.key = ref.block->key(m_pos);
    return ref;
}

QVariant DbTable::valueAt(const RowRef &ref, int field)
{
    if (ref.row)
        return ref.row->values.at(field);
    if (!ref.block)
        return QVariant();
    // m_slot maps a field to a block column: a value of 0 or more is a column, kKeySlot is the
    // key, and any other negative value means the field is not loaded.
    const int slot = m_slot.at(field);
    if (slot >= 0)
        return ref.block->value(ref.index, slot);
    if (slot == kKeySlot)
        return QVariant(qlonglong(ref.key));
    // A field outside the loaded ones: the whole row, once per row.
    if (!m_lazyValid || m_lazyRow.key != ref.key) {
        // A failed load caches a row of nulls under this key, so repeated reads of the same row do
        // not query again.
        if (!loadRowByKey(ref.key, &m_lazyRow)) {
            m_lazyRow = Row();
            m_lazyRow.key = ref.key;
            m_lazyRow.values.resize(m_def.fields().size());
        }
        m_lazyValid = true;
    }
    return m_lazyRow.values.at(field);
}

bool DbTable::readInteger(int index, qint64 *out)
{
    // Walks read the key and integer fields of every row: straight from the block.
    if (index >= m_def.fields().size() || m_state != State::Browse || (m_pending != Pending::None))
        return false;
    const FieldDef &f = m_def.field(index);
    if (!f.isInteger())
        return false;
    if (m_slice.first == m_slice.last)
        return false;
    const int slot = m_slot.at(index);
    if (slot == kKeySlot) {
        *out = m_slice.block->key(m_pos);
        return true;
    }
    // Each false means the value cannot be read straight from the block: the field is not loaded,
    // its column holds another kind, or the value is null.
    if (slot < 0 || m_slice.block->kind(slot) != RowBlock::Kind::Integer || m_slice.block->isNull(m_pos, slot))
        return false;
    *out = m_slice.block->intAt(m_pos, slot);
    return true;
}

bool DbTable::readText(int index, QString *out)
{
    if (index >= m_def.fields().size() || m_state != State::Browse || (m_pending != Pending::None))
        return false;
    if (m_def.field(index).type != FieldType::String || m_slice.first == m_slice.last)
        return false;
    const int slot = m_slot.at(index);
    if (slot < 0 || m_slice.block->kind(slot) != RowBlock::Kind::Text)
        return false;
    // Unlike readInteger, a null text still returns true and leaves *out untouched.
    if (!m_slice.block->isNull(m_pos, slot))
        *out = m_slice.block->textAt(m_pos, slot).toString();
    return true;
}

QVariant DbTable::storedRef(int index)
{
    checkOpen();
    return valueAt(current(), index);
}

DbTable::Row DbTable::fullRow(const RowRef &ref)
{
    if (ref.row)
        return *ref.row;
    Row row;
    row.key = ref.key;
    row.values.resize(m_def.fields().size());
    // Only m_datFields are read; every other field stays a null QVariant.
    for (int fi : std::as_const(m_datFields))
        row.values[fi] = valueAt(ref, fi);
    return row;
}

DbTable::Row DbTable::orderRow(const RowRef &ref) const
{
    if (ref.row)
        return *ref.row;
    Row row;
    row.key = ref.key;
    row.values.resize(m_def.fields().size());
    // Only the ordering fields are filled, straight from the block and without lazy loading. The
    // ref must carry a row or a block. These values are what move and refresh seek from.
    for (int fi : m_orderFields)
        row.values[fi] =
            m_slot.at(fi) == kKeySlot ? QVariant(qlonglong(ref.key)) : ref.block->value(ref.index, m_slot.at(fi));
    return row;
}

void DbTable::first()
{
    checkBrowse("first");
    invalidate(Pending::First);
    // The request is resolved at once, so the fetch happens here and not on the next read.
    resolvePending();
}

void DbTable::last()
{
    checkBrowse("last");
    invalidate(Pending::Last);
    resolvePending();
}

void DbTable::next()
{
    checkBrowse("next");
    if (m_pending == Pending::AtKey) {
        // If resolution lands on the same key, the row is still there and the cursor must step
        // past it.
        const qint64 wanted = m_pendingRow.key;
        resolvePending();
        // The row itself left the view: the cursor already stands on its successor.
        if (m_slice.first == m_slice.last || m_eof || m_slice.block->key(m_pos) != wanted)
            return;
    }
    move(Direction::Forward);
}

void DbTable::prior()
{
    checkBrowse("prior");
    move(Direction::Backward);
}

void DbTable::move(Direction dir)
{
    resolvePending();
    const bool forward = dir == Direction::Forward;
    // The references pick the flags by direction, so one body serves both; going forward, atEnd is
    // m_eof and moreAhead is m_moreAfter.
    bool &atEnd = forward ? m_eof : m_bof;
    bool &otherEnd = forward ? m_bof : m_eof;
    bool &moreAhead = forward ? m_moreAfter : m_moreBefore;
    bool &moreBehind = forward ? m_moreBefore : m_moreAfter;
    if (m_slice.first == m_slice.last || atEnd) {
        atEnd = true;
        return;
    }
    otherEnd = false;
    const int nextPos = m_pos + (forward ? 1 : -1);
    // Example: with first 0, last 3 and m_pos 2 going forward, nextPos 3 fails this test, so the
    // next chunk is fetched after the row at 2.
    if (nextPos >= m_slice.first && nextPos < m_slice.last) {
        m_pos = nextPos;
        m_lazyValid = false;
        return;
    }
    if (!moreAhead) {
        atEnd = true;
        return;
    }
    const Row from = orderRow(current());
    const Slice s = fetch(dir, forward ? Seek::After : Seek::Before, &from, kWalkChunk);
    if (s.first == s.last) {
        moreAhead = false;
        atEnd = true;
        return;
    }
    // A forward chunk is entered at its first row and a backward one at its last. The row just
    // left lies behind, so moreBehind becomes true.
    setSlice(s, forward ? s.first : s.last - 1);
    moreAhead = s.more;
    moreBehind = true;
}

bool DbTable::atEnd(bool DbTable::*flag)
{
    checkOpen();
    if (m_state != State::Browse)
        return false;
    // A held row from gotoKey or locate means the cursor is on a row; it answers without a fetch.
    if (m_pending == Pending::AtKey && m_keyRowValid)
        return false;
    resolvePending();
    return this->*flag;
}

bool DbTable::eof() { return atEnd(&DbTable::m_eof); }
bool DbTable::bof() { return atEnd(&DbTable::m_bof); }

bool DbTable::isEmpty()
{
    checkOpen();
    if (m_pending == Pending::AtKey && m_keyRowValid)
        return false;
    resolvePending();
    return m_slice.first == m_slice.last;
}

int DbTable::recordCount()
{
    checkOpen();
    if (m_countCache >= 0)
        return m_countCache;
    // The count stays cached until invalidate resets it. When a range is set and the cache can be
    // used, the count is taken from the cache; otherwise it is queried with an empty filter.
    if (!m_rangeStart.isEmpty() && cacheUsable())
        m_countCache = m_cache.count(m_rangeStart, m_rangeEnd);
    else
        m_countCache = count(TableFilter());
    return m_countCache;
}

void DbTable::refresh()
{
    checkBrowse("refresh");
    const RowRef ref = current();
    if (!ref.valid()) {
        // With no current row, First is only recorded and is resolved on the next read.
        invalidate(Pending::First);
        return;
    }
    const Row copy = orderRow(ref);
    dropCache();
    // Re-seeking at or after the saved ordering values keeps the cursor on the same row, or moves
    // it to the row's successor if the row is gone.
    invalidate(Pending::AtKey, &copy);
    // Marks no row as cached, so blobs are read again.
    m_blobCacheKey = -1;
    resolvePending();
}

qint64 DbTable::rowKey()
{
    checkOpen();
    return current().key;
}

bool DbTable::gotoKey(qint64 key)
{
    checkBrowse("gotoKey");
    Row row;
    if (!loadRowByKey(key, &row))
        return false;
    QVariantList binds;
    // The row must also pass the current filter. The filter binds come first and the key follows
    // them; with two filter binds, the key is parameter 3.
    const QString where = whereWith(TableFilter(), binds);
    DbStatement st =
        m_db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ?").arg(m_table, where, m_keyColumn));
    bindAll(st, binds);
    st.bindInt(int(binds.size()) + 1, key);
    if (!st.step())
        return false;
    // Nothing is fetched here; the found row is held and AtKey stays pending until a move or an
    // end check resolves it.
    invalidate(Pending::AtKey, &row);
    m_keyRow = row;
    m_keyRowValid = true;
    return true;
}

bool DbTable::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    checkBrowse("locate");
    if (fields.size() != values.size() || fields.isEmpty())
        fail(tr("locate needs one value per field."));
    QVariantList binds;
    QStringList parts {whereWith(TableFilter(), binds)};
    for (int i = 0; i < fields.size(); ++i) {
        TableFilter::Condition c;
        c.field = fields.at(i);
        c.value = values.at(i);
        c.caseInsensitive = options.caseInsensitive;
        const int fi = resolveField(c.field);
        const bool text = fi >= 0 && fi < m_def.fields().size() && m_def.field(fi).isText();
        // partialKey turns into a prefix match only on text fields; every other field still needs
        // an exact match.
        c.op = options.partialKey && text ? TableFilter::Op::StartsWith : TableFilter::Op::Equal;
        appendCondition(c, parts, binds);
    }
    DbStatement st = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
            .arg(m_fullColumns, m_table, parts.join(QStringLiteral(" AND ")), orderBy(Direction::Forward)));
    bindAll(st, binds);
    if (!st.step())
        return false;
    const Row row = readFullRow(st);
    st.reset();
    invalidate(Pending::AtKey, &row);
    m_keyRow = row;
    m_keyRowValid = true;
    return true;
}
