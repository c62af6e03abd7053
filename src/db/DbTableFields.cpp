/*
 * Converts field values between the caller's form and their stored form, and reads and writes
 * fields by index or name, including calculated and blob fields. Table fields take the low
 * indexes, and calculated fields follow them in the order they are added; m_fieldLookup maps
 * uppercased names to these indexes. Reads go through storedValue for the raw value and then
 * fromStorage; writes go through toStorage into the edit buffer and mark the field as modified.
 * Blob values are queried from per-field tables in the blb schema and cached for one row key at a
 * time. Date-times use a fixed 23-character text layout that is written and parsed by hand.
 */
#include "db/DbTable.h"

#include "db/DbTableInternal.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

using namespace DbTableInternal;

namespace {

// Writes value as exactly width decimal digits, the most significant first.
inline void putDigits(char16_t *at, int value, int width)
{
    // Filling starts at the right end, so a value wider than width loses its high digits; for
    // example 12345 at width 4 gives "2345".
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

// "yyyy-MM-ddTHH:mm:ss.zzz", written and read without format parsing (every row has dates).
QString dateTimeText(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int year = d.year();
    // Years outside 0-9999 cannot be stored in the fixed layout; they keep the form
    // printf gives them.
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, d.month(), d.day(), t.hour(), t.minute(),
                                 t.second(), t.msec());
    // Offsets: the year at 0-3 and separators at 4 + 3i; for i = 2, 'T' is at 10 and the hour at
    // 11-12. After these, '.' is at 19 and the milliseconds at 20-22.
    QString text(23, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(text.data());
    putDigits(p, year, 4);
    // Month, day, hour, minute and second: two digits each after their separator.
    const int twoDigits[] = {d.month(), d.day(), t.hour(), t.minute(), t.second()};
    const char16_t separators[] = {u'-', u'-', u'T', u':', u':'};
    for (int i = 0; i < 5; ++i) {
        p[4 + 3 * i] = separators[i];
        putDigits(p + 5 + 3 * i, twoDigits[i], 2);
    }
    p[19] = u'.';
    putDigits(p + 20, t.msec(), 3);
    return text;
}

int digits(const QString &s, int from, int count, bool *ok)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        // Positions past the end read as 'x', so text that is too short fails instead of being
        // read out of range.
        const char16_t c = i < s.size() ? s.at(i).unicode() : u'x';
        // *ok is only ever set false, so one failure among several calls that share it carries
        // through to all.
        if (c < u'0' || c > u'9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDateTime parseDateTime(const QString &text)
{
    bool ok = text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-');
    const QDate d(digits(text, 0, 4, &ok), digits(text, 5, 2, &ok), digits(text, 8, 2, &ok));
    if (!ok || !d.isValid())
        return QDateTime();
    QTime t(0, 0);
    // The date is required but the time is not: text shorter than 19 characters, or with a bad
    // time part, gives midnight. Milliseconds are read only from 23 or more characters.
    if (text.size() >= 19) {
        bool tok = true;
        const int ms = text.size() >= 23 ? digits(text, 20, 3, &tok) : 0;
        const QTime parsed(digits(text, 11, 2, &tok), digits(text, 14, 2, &tok), digits(text, 17, 2, &tok),
                           tok ? ms : 0);
        if (tok && parsed.isValid())
            t = parsed;
    }
    return QDateTime(d, t);
}

} // namespace

// ---------------------------------------------------------------- fields

int DbTable::fieldCount() const { return int(m_def.fields().size() + m_calculated.size()); }

// Names are matched without regard to case because the keys are uppercase; -1 means not found.
int DbTable::resolveField(const QString &name) const { return m_fieldLookup.value(name.toUpper(), -1); }

DbField DbTable::fieldByName(const QString &name)
{
    const int i = resolveField(name);
    if (i < 0)
        fail(tr("Field '%1' not found").arg(name));
    return DbField(this, i);
}

DbField DbTable::findField(const QString &name, bool *found)
{
    const int i = resolveField(name);
    *found = i >= 0;
    // When the name is not found this still returns field 0, with *found false, so callers must
    // check the flag.
    return DbField(this, std::max(i, 0));
}

bool DbTable::hasField(const QString &name) const { return resolveField(name) >= 0; }

void DbTable::addCalculatedField(const FieldDef &def, std::function<QVariant(DbTable &)> compute)
{
    m_calculated.append(CalcField {def, std::move(compute)});
    // A calculated field's index is the table field count plus its position; with 5 table fields,
    // the first one gets 5. A name already in the lookup is overwritten.
    m_fieldLookup.insert(def.name.toUpper(), int(m_def.fields().size() + m_calculated.size() - 1));
}

QVariant DbTable::storedValue(int index)
{
    checkOpen();
    const FieldDef &f = m_def.field(index);
    if (f.isBlob()) {
        // An edited blob is returned from the buffer. An unedited blob in Insert is null because
        // no stored row exists yet.
        if ((m_state == State::Edit || m_state == State::Insert) && m_modifiedFields.contains(index))
            return m_edit.values.at(index);
        if (m_state == State::Insert)
            return QVariant();
        const RowRef ref = current();
        return ref.valid() ? readBlob(index, ref.key, -1) : QVariant();
    }
    return valueAt(current(), index);
}

QVariant DbTable::displayValue(int index)
{
    const int n = int(m_def.fields().size());
    if (index >= n) {
        checkOpen();
        // Calculated values are computed on each call and skip fromStorage.
        return m_calculated.at(index - n).compute(*this);
    }
    return fromStorage(m_def.field(index), storedValue(index));
}

QVariant DbTable::readBlob(int index, qint64 key, int maxBytes)
{
    // The cache holds one row's blobs, and switching key clears it. Only full reads (maxBytes < 0)
    // use or fill it; prefix reads always query.
    if (m_blobCacheKey != key) {
        m_blobCache.clear();
        m_blobCacheKey = key;
    }
    if (maxBytes < 0) {
        auto it = m_blobCache.constFind(index);
        if (it != m_blobCache.constEnd())
            return *it;
    }
    const QString name = TableDef::quoted(m_def.field(index).name);
    DbStatement st = m_db.prepare(
        maxBytes < 0 ? QStringLiteral("SELECT \"V\" FROM blb.%1 WHERE \"RID\" = ?").arg(name)
                     : QStringLiteral("SELECT substr(\"V\", 1, ?) FROM blb.%1 WHERE \"RID\" = ?").arg(name));
    int i = 1;
    if (maxBytes >= 0)
        st.bindInt(i++, maxBytes);
    st.bindInt(i, key);
    QVariant v;
    // A missing blob row leaves v null, and a full read caches that null too.
    if (st.step())
        v = st.columnValue(0);
    if (maxBytes < 0)
        m_blobCache.insert(index, v);
    return v;
}

void DbTable::readAllBlobs(qint64 key)
{
    // A single blob field gains nothing from the combined query; the query is also skipped once
    // the cache holds every blob field.
    if (m_blobFields.size() < 2)
        return;
    if (m_blobCacheKey != key) {
        m_blobCache.clear();
        m_blobCacheKey = key;
    }
    if (m_blobCache.size() == m_blobFields.size())
        return;
    DbStatement st = m_db.prepare(m_allBlobsSql);
    // m_allBlobsSql takes the key once per blob field.
    for (int i = 0; i < m_blobFields.size(); ++i)
        st.bindInt(i + 1, key);
    if (st.step())
        for (int i = 0; i < m_blobFields.size(); ++i)
            m_blobCache.insert(m_blobFields.at(i), st.columnValue(i));
}

QByteArray DbTable::blob(const QString &name)
{
    const int i = resolveField(name);
    if (i < 0 || i >= m_def.fields().size() || !m_def.field(i).isBlob())
        fail(tr("Field '%1' is not a blob field").arg(name));
    return storedValue(i).toByteArray();
}

QByteArray DbTable::blobPrefix(const QString &name, int maxBytes)
{
    const int i = resolveField(name);
    if (i < 0 || i >= m_def.fields().size() || !m_def.field(i).isBlob())
        fail(tr("Field '%1' is not a blob field").arg(name));
    checkOpen();
    if ((m_state == State::Edit || m_state == State::Insert) && m_modifiedFields.contains(i))
        return m_edit.values.at(i).toByteArray().left(maxBytes);
    if (m_state == State::Insert)
        return QByteArray();
    const RowRef ref = current();
    // A negative maxBytes is clamped to 0, so a prefix read never turns into a full, cached read.
    return ref.valid() ? readBlob(i, ref.key, std::max(0, maxBytes)).toByteArray() : QByteArray();
}

QVariant DbTable::toStorage(const FieldDef &f, const QVariant &value, bool forFilter) const
{
    // Null or invalid input is stored as null for every type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    auto invalid = [&]() -> QVariant {
        fail(tr("'%1' is not a valid value for field '%2'").arg(value.toString(), f.name));
    };
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word: {
        bool ok = false;
        // A bool becomes 0 or 1. Other input that is not an integer is tried as a double and
        // accepted only when whole: "3.0" becomes 3, and "3.5" is rejected.
        const qlonglong v = value.typeId() == QMetaType::Bool ? qlonglong(value.toBool()) : value.toLongLong(&ok);
        if (value.typeId() != QMetaType::Bool && !ok) {
            const double d = value.toDouble(&ok);
            if (!ok || d != double(qlonglong(d)))
                return invalid();
            return toStorage(f, QVariant(qlonglong(d)), forFilter);
        }
        qlonglong lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (f.type == FieldType::SmallInt) {
            lo = -32768;
            hi = 32767;
        } else if (f.type == FieldType::Word) {
            lo = 0;
            hi = 65535;
        }
        if (v < lo || v > hi) {
            // Filter values may fall outside the range so comparisons still work; only stored
            // values are bounded.
            if (forFilter)
                return QVariant(v);
            fail(tr("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                     .arg(v)
                     .arg(f.name)
                     .arg(lo)
                     .arg(hi));
        }
        return QVariant(v);
    }
    case FieldType::Boolean:
        // Only the strings true, false, 1 and 0 are accepted, after trimming and ignoring case.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1"))
                return QVariant(qlonglong(1));
            if (s == QLatin1String("false") || s == QLatin1String("0"))
                return QVariant(qlonglong(0));
            return invalid();
        }
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case FieldType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return invalid();
        return QVariant(d);
    }
    case FieldType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else
            dt = parseDateTime(value.toString());
        if (!dt.isValid())
            return invalid();
        // Date-times are stored as text in the fixed layout.
        return QVariant(dateTimeText(dt));
    }
    case FieldType::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (!d.isValid())
            return invalid();
        return QVariant(d.toString(Qt::ISODate));
    }
    case FieldType::String: {
        QString s = value.toString();
        // Stored strings are cut to the field size, but filter values are left whole. Empty text
        // is stored as null, as for memos and blobs.
        if (!forFilter && s.size() > f.size)
            s.truncate(f.size);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Memo: {
        const QString s = value.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Blob: {
        const QByteArray b = value.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    }
    return QVariant();
}

QVariant DbTable::fromStorage(const FieldDef &f, const QVariant &stored)
{
    if (stored.isNull())
        return QVariant();
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
        // The ranges that toStorage enforces all fit in an int.
        return QVariant(int(stored.toLongLong()));
    case FieldType::Boolean:
        return QVariant(stored.toLongLong() != 0);
    case FieldType::Float:
        return QVariant(stored.toDouble());
    case FieldType::DateTime:
        return QVariant(parseDateTime(stored.toString()));
    case FieldType::Date:
        return QVariant(QDate::fromString(stored.toString(), Qt::ISODate));
    case FieldType::String:
    case FieldType::Memo:
        return QVariant(stored.toString());
    case FieldType::Blob:
        return QVariant(stored.toByteArray());
    }
    return stored;
}

void DbTable::setStoredValue(int index, const QVariant &value)
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        fail(tr("Dataset not in edit or insert mode"));
    // Calculated fields have indexes after the table fields and cannot be written.
    if (index >= m_def.fields().size())
        fail(tr("Field '%1' cannot be modified").arg(m_calculated.at(index - m_def.fields().size()).def.name));
    m_edit.values[index] = toStorage(m_def.field(index), value, false);
    // The mark makes blob reads and blobPrefix return the edited value.
    m_modifiedFields.insert(index);
}
