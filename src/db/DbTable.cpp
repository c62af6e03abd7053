#include "db/DbTable.h"

#include "base/OrvantaError.h"
#include "db/IdxFile.h"
#include "db/SqliteError.h"
#include "db/TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <limits>
#include <numeric>

namespace {

// Rows read per query; the first chunk after a jump is small so that positioning stays
// cheap, later chunks of a walk are larger.
constexpr int kFirstChunk = 64;
constexpr int kWalkChunk = 512;
// A walk that restricts the table to this many ranges in a row reads the whole view once
// (when it has at most kCacheRows rows) and serves the following ranges from memory.
constexpr int kCacheAfter = 2;
constexpr qint64 kCacheRows = 200000;
// Column of a block that stands for the row key.
constexpr int kKeySlot = -2;

// Changes committed to a file by any table object of this process, by file.
std::shared_ptr<std::atomic<quint64>> generationOf(const QString &file)
{
    static QHash<QString, std::shared_ptr<std::atomic<quint64>>> generations;
    const QString key = QFileInfo(file).absoluteFilePath();
    auto &g = generations[key];
    if (!g)
        g = std::make_shared<std::atomic<quint64>>(0);
    return g;
}

QString tr(const char *text) { return QCoreApplication::translate("DbTable", text); }

// Writes value as exactly width decimal digits, the most significant first.
inline void putDigits(char16_t *at, int value, int width)
{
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
        const char16_t c = i < s.size() ? s.at(i).unicode() : u'x';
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
    if (text.size() >= 19) {
        bool tok = true;
        const int ms = text.size() >= 23 ? digits(text, 20, 3, &tok) : 0;
        const QTime parsed(digits(text, 11, 2, &tok), digits(text, 14, 2, &tok), digits(text, 17, 2, &tok), tok ? ms : 0);
        if (tok && parsed.isValid())
            t = parsed;
    }
    return QDateTime(d, t);
}

} // namespace

// ---------------------------------------------------------------- DbField

const QString &DbField::name() const
{
    const int n = m_table->m_def.fields().size();
    return m_index < n ? m_table->m_def.field(m_index).name : m_table->m_calculated.at(m_index - n).def.name;
}

FieldType DbField::type() const
{
    const int n = m_table->m_def.fields().size();
    return m_index < n ? m_table->m_def.field(m_index).type : m_table->m_calculated.at(m_index - n).def.type;
}

bool DbField::isCalculated() const { return m_index >= m_table->m_def.fields().size(); }
QVariant DbField::value() const { return m_table->displayValue(m_index); }

// Plain stored fields are read in place, without the conversions of value().
bool DbField::isPlain() const
{
    return m_index < m_table->m_def.fields().size() && !m_table->m_def.field(m_index).isBlob();
}

bool DbField::isNull() const { return isPlain() ? m_table->storedRef(m_index).isNull() : value().isNull(); }

int DbField::asInteger() const
{
    qint64 v = 0;
    if (m_table->readInteger(m_index, &v))
        return int(v);
    return value().toInt();
}

double DbField::asFloat() const { return isPlain() ? m_table->storedRef(m_index).toDouble() : value().toDouble(); }
bool DbField::asBoolean() const { return value().toBool(); }

QString DbField::asString() const
{
    QString text;
    if (m_table->readText(m_index, &text))
        return text;
    return value().toString();
}

QDateTime DbField::asDateTime() const { return value().toDateTime(); }
QDate DbField::asDate() const { return value().toDate(); }
QByteArray DbField::asBytes() const { return value().toByteArray(); }
void DbField::setValue(const QVariant &value) { m_table->setStoredValue(m_index, value); }
void DbField::clear() { m_table->setStoredValue(m_index, QVariant()); }

// ---------------------------------------------------------------- set-up

DbTable::DbTable(const QString &componentName) : m_component(componentName) {}

DbTable::~DbTable()
{
    try {
        close();
    } catch (...) {
    }
}

void DbTable::setFolder(const QString &folder)
{
    if (isOpen())
        fail(tr("The table must be closed to change its folder."));
    m_folder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void DbTable::setTableName(const QString &name)
{
    if (isOpen())
        fail(tr("The table must be closed to change its name."));
    m_tableName = name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

void DbTable::setDefinition(const TableDef &def)
{
    if (isOpen())
        fail(tr("The table must be closed to change its definition."));
    m_expected = def;
    m_def = def;
    if (m_tableName.isEmpty())
        m_tableName = def.name();
    m_fieldLookup.clear();
    for (int i = 0; i < m_def.fields().size(); ++i)
        m_fieldLookup.insert(m_def.field(i).name.toUpper(), i);
    for (int i = 0; i < m_calculated.size(); ++i)
        m_fieldLookup.insert(m_calculated.at(i).def.name.toUpper(), int(m_def.fields().size()) + i);
}

QString DbTable::label() const
{
    return QStringLiteral("'%1'").arg(m_tableName.isEmpty() ? m_component : m_tableName);
}

void DbTable::fail(const QString &message) const
{
    throw DatabaseError(tr("Table %1: %2").arg(label(), message), m_folder + m_tableName);
}

QString DbTable::resolveFile(const QString &extension) const
{
    const QString base = m_expected.isValid() ? m_expected.fileBase() : m_tableName;
    const QString wanted = base + QLatin1Char('.') + extension;
    if (QFileInfo::exists(m_folder + wanted))
        return m_folder + wanted;
    // Files copied from elsewhere may differ in case; the table name decides, as it
    // would on a file system that ignores case.
    const QStringList entries = QDir(m_folder).entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(m_tableName + QLatin1Char('.') + extension, Qt::CaseInsensitive) == 0)
            return m_folder + e;
    return m_folder + wanted;
}

QString DbTable::datPath() const { return resolveFile(QStringLiteral("DAT")); }
QString DbTable::blbPath() const { return resolveFile(QStringLiteral("BLB")); }
QString DbTable::idxPath() const { return resolveFile(QStringLiteral("IDX")); }

// ---------------------------------------------------------------- open and close

void DbTable::open()
{
    if (isOpen())
        return;
    if (m_tableName.isEmpty())
        fail(tr("no table name is set."));
    const QString dat = datPath();
    const QString idx = idxPath();
    if (!QFileInfo::exists(dat))
        throw DatabaseError(tr("Table %1: the file %2 does not exist.").arg(label(), dat), dat);

    const IdxFile stored = IdxFile::read(idx);
    if (!stored.accepts(m_passwords))
        throw DatabaseError(tr("Table %1: access denied, the table password does not match.").arg(label()), idx);
    if (m_expected.isValid() && !m_expected.sameStructure(stored.definition()))
        throw DatabaseError(tr("Table %1 has a structure other than this program expects "
                               "(it was written by another version).")
                                .arg(label()),
                            idx);
    m_def = m_expected.isValid() ? m_expected : stored.definition();
    const bool blobs = m_def.hasBlobFile();
    const QString blb = blbPath();
    if (blobs && !QFileInfo::exists(blb))
        throw DatabaseError(tr("Table %1: the file %2 does not exist.").arg(label(), blb), blb);

    m_readOnly = m_requestReadOnly || !TableFiles::isWritable(dat) || (blobs && !TableFiles::isWritable(blb))
        || !TableFiles::isWritable(QFileInfo(dat).absolutePath());
    try {
        m_db.open(dat, m_readOnly);
        if (blobs)
            m_db.attach(blb, QStringLiteral("blb"), m_readOnly);
        if (!m_readOnly) {
            // A file left in WAL mode by another tool goes back to a rollback journal.
            m_db.exec(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
            if (blobs)
                m_db.exec(QStringLiteral("PRAGMA blb.journal_mode=DELETE"));
        }
        m_db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        if (!m_readOnly)
            TableFiles::clearStaleJournals(m_db, dat, blobs ? blb : QString());
        // Each post inside a transaction runs in a savepoint; its undo pages stay in memory.
        m_db.exec(QStringLiteral("PRAGMA cache_size=-4000; PRAGMA temp_store=MEMORY"));
        if (!TableFiles::schemaMatches(m_db, m_def))
            throw DatabaseError(tr("Table %1: the definition file does not match the table files.").arg(label()), dat);
        if (m_exclusive) {
            m_db.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            m_db.exec(m_readOnly ? QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master; COMMIT")
                                 : QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        }
    } catch (...) {
        m_db.close();
        throw;
    }

    m_fieldLookup.clear();
    m_datFields.clear();
    m_blobFields.clear();
    for (int i = 0; i < m_def.fields().size(); ++i) {
        m_fieldLookup.insert(m_def.field(i).name.toUpper(), i);
        (m_def.field(i).isBlob() ? m_blobFields : m_datFields).append(i);
    }
    for (int i = 0; i < m_calculated.size(); ++i)
        m_fieldLookup.insert(m_calculated.at(i).def.name.toUpper(), int(m_def.fields().size()) + i);
    m_table = QStringLiteral("main.") + TableDef::quoted(m_def.name());
    m_keyColumn = TableDef::quoted(m_def.rowKeyColumn());
    QStringList cols{m_keyColumn};
    for (int fi : std::as_const(m_datFields))
        cols << TableDef::quoted(m_def.field(fi).name);
    m_fullColumns = cols.join(QStringLiteral(", "));
    for (int generated = 0; generated < 2; ++generated) {
        QStringList names, marks;
        for (int fi : std::as_const(m_datFields)) {
            if (generated && fi == m_def.autoIncField())
                continue;
            names << TableDef::quoted(m_def.field(fi).name);
            marks << QStringLiteral("?");
        }
        m_insertSql[generated] = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                       .arg(m_table, names.join(QStringLiteral(", ")),
                                                            marks.join(QStringLiteral(", ")));
    }
    m_blobPutSql.clear();
    m_blobDeleteSql.clear();
    for (int fi : std::as_const(m_blobFields)) {
        const QString name = TableDef::quoted(m_def.field(fi).name);
        m_blobPutSql.insert(fi, QStringLiteral("INSERT OR REPLACE INTO blb.%1 (\"RID\", \"V\") VALUES (?, ?)").arg(name));
        m_blobDeleteSql.insert(fi, QStringLiteral("DELETE FROM blb.%1 WHERE \"RID\" = ?").arg(name));
    }
    QStringList reads;
    for (int fi : std::as_const(m_blobFields))
        reads << QStringLiteral("(SELECT \"V\" FROM blb.%1 WHERE \"RID\" = ?)").arg(TableDef::quoted(m_def.field(fi).name));
    m_allBlobsSql = QStringLiteral("SELECT ") + reads.join(QStringLiteral(", "));
    m_generation = generationOf(dat);
    m_state = State::Browse;
    m_indexName = m_def.defaultIndex();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    buildOrder();
    invalidate(Pending::First);
}

void DbTable::close()
{
    if (!isOpen())
        return;
    if (m_userTransaction) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        m_userTransaction = false;
    }
    m_slice = Slice();
    dropCache();
    m_db.close();
    m_state = State::Inactive;
    m_edit = Row();
    m_modifiedFields.clear();
    m_blobCache.clear();
    m_blobCacheKey = -1;
    m_pending = Pending::None;
    m_keyRowValid = false;
    m_lazyValid = false;
    m_countCache = -1;
    m_readOnly = false;
}

void DbTable::checkOpen() const
{
    if (!isOpen())
        fail(tr("Cannot perform this operation on a closed dataset"));
}

void DbTable::checkBrowse(const char *)
{
    checkOpen();
    if (m_state == State::Edit || m_state == State::Insert) {
        if (modified())
            post();
        else
            cancel();
    }
}

void DbTable::checkWritable() const
{
    checkOpen();
    if (m_readOnly)
        fail(tr("the table is read-only."));
}

// ---------------------------------------------------------------- order, range, filter

void DbTable::buildOrder()
{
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
    buildProjection();
}

void DbTable::buildProjection()
{
    m_loaded.clear();
    const int autoInc = m_def.autoIncField();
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
    m_slot.fill(-1, m_def.fields().size());
    if (autoInc >= 0)
        m_slot[autoInc] = kKeySlot;
    QStringList cols{m_keyColumn};
    for (int i = 0; i < m_loaded.size(); ++i) {
        m_slot[m_loaded.at(i)] = i;
        cols << TableDef::quoted(m_def.field(m_loaded.at(i)).name);
    }
    m_blockColumns = cols.join(QStringLiteral(", "));
    m_viewTextValid = false;
    m_viewDirty = true;
    m_rangeReads = 0;
    dropCache();
}

void DbTable::setLoadedFields(const QStringList &fields)
{
    for (const QString &f : fields)
        if (resolveField(f) < 0)
            fail(tr("Field '%1' not found").arg(f));
    if (fields == m_requested)
        return;
    m_requested = fields;
    if (!isOpen())
        return;
    checkBrowse("setLoadedFields");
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
    const qint64 key = rowKey();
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
    if (start.isEmpty() || start.size() != end.size() || start.size() > m_orderFields.size())
        fail(tr("the range does not fit the index '%1'.").arg(m_indexName));
    for (int i = 0; i + 1 < start.size(); ++i)
        if (start.at(i) != end.at(i))
            fail(tr("only the last field of a range may span values."));
    m_rangeStart.clear();
    m_rangeEnd.clear();
    for (int i = 0; i < start.size(); ++i) {
        const FieldDef &f = m_def.field(m_orderFields.at(i));
        m_rangeStart << toStorage(f, start.at(i), true);
        m_rangeEnd << toStorage(f, end.at(i), true);
    }
    m_viewDirty = true;
    invalidate(Pending::First);
}

void DbTable::cancelRange()
{
    checkBrowse("cancelRange");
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
    if (isOpen())
        checkBrowse("setFilter");
    // Check the field names now, so that a bad filter fails where it is set.
    for (const TableFilter::Condition &c : filter.conditions())
        if (resolveField(c.field) < 0 || resolveField(c.field) >= m_def.fields().size())
            fail(tr("the filter names an unknown field '%1'.").arg(c.field));
    m_filter = filter;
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

QString DbTable::orderColumn(int i) const
{
    if (i >= m_orderFields.size())
        return m_keyColumn;
    QString c = TableDef::quoted(m_def.field(m_orderFields.at(i)).name);
    if (m_orderNoCase.at(i))
        c += QStringLiteral(" COLLATE NOCASE");
    return c;
}

QString DbTable::orderBy(Direction dir) const
{
    QStringList order;
    for (int i = 0; i < orderColumnCount(); ++i)
        order << orderColumn(i) + (dir == Direction::Forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return order.join(QStringLiteral(", "));
}

void DbTable::appendCondition(const TableFilter::Condition &c, QStringList &parts, QVariantList &binds) const
{
    using Op = TableFilter::Op;
    const int fi = resolveField(c.field);
    if (fi < 0 || fi >= m_def.fields().size())
        fail(tr("the filter names an unknown field '%1'.").arg(c.field));
    const FieldDef &f = m_def.field(fi);
    QString col = TableDef::quoted(f.name);
    if (f.isBlob())
        col = QStringLiteral("(SELECT \"V\" FROM blb.%1 WHERE \"RID\" = main.%2.%3)")
                  .arg(TableDef::quoted(f.name), TableDef::quoted(m_def.name()), TableDef::quoted(m_def.rowKeyColumn()));
    const QVariant v = toStorage(f, c.value, true);
    const bool ci = c.caseInsensitive && f.isText();
    const QString lhs = ci ? QStringLiteral("orv_upper(%1)").arg(col) : col;
    const QString rhs = ci ? QStringLiteral("orv_upper(?)") : QStringLiteral("?");
    auto compare = [&](const char *op) {
        if (v.isNull()) {
            parts << QStringLiteral("0");
            return;
        }
        parts << QStringLiteral("%1 %2 %3").arg(lhs, QLatin1String(op), rhs);
        binds << v;
    };
    switch (c.op) {
    case Op::Equal:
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
        if (v.isNull()) {
            parts << QStringLiteral("1");
            break;
        }
        if (c.op == Op::Contains) {
            parts << QStringLiteral("instr(%1, %2) > 0").arg(lhs, rhs);
            binds << v;
            break;
        }
        parts << (c.op == Op::StartsWith ? QStringLiteral("substr(%1, 1, length(?)) = %2")
                                         : QStringLiteral("substr(%1, -length(?)) = %2"))
                     .arg(lhs, rhs);
        binds << v << v;
        break;
    }
}

void DbTable::updateView()
{
    if (!m_viewDirty)
        return;
    // The text depends on which range values are empty and whether they span, not on
    // the values themselves: one statement serves every parent of a walk.
    quint64 shape = quint64(m_rangeStart.size());
    for (int i = 0; i < m_rangeStart.size(); ++i) {
        const QVariant &a = m_rangeStart.at(i);
        const QVariant &b = m_rangeEnd.at(i);
        const quint64 code = a == b ? (a.isNull() ? 1 : 2) : 3 + (a.isNull() ? 1 : 0) + (b.isNull() ? 2 : 0);
        shape |= code << (4 + 3 * i);
    }
    QVariantList rangeBinds;
    QStringList parts;
    for (int i = 0; i < m_rangeStart.size(); ++i) {
        const QString col = orderColumn(i);
        const QVariant &a = m_rangeStart.at(i);
        const QVariant &b = m_rangeEnd.at(i);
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
    if (!m_viewTextValid || shape != m_viewRangeShape) {
        m_filterBinds.clear();
        if (m_filtered)
            for (const TableFilter::Condition &c : m_filter.conditions())
                appendCondition(c, parts, m_filterBinds);
        m_viewSql = parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
        for (int d = 0; d < 2; ++d)
            m_firstSql[d] = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                                .arg(m_blockColumns, m_table, m_viewSql, orderBy(d ? Direction::Backward : Direction::Forward));
        m_viewRangeShape = shape;
        m_viewTextValid = true;
    }
    m_viewBinds = rangeBinds + m_filterBinds;
    m_viewDirty = false;
}

QString DbTable::seekWhere(const Row &row, Seek seek, QVariantList &binds) const
{
    // Columns fixed by an equality range are equal on every row and take no part.
    int fixed = 0;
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
    if (seek == Seek::Before)
        for (int i = fixed; i < int(m_orderFields.size()); ++i) {
            const FieldDef &f = m_def.field(m_orderFields.at(i));
            if (!f.required && f.type != FieldType::AutoInc)
                canUseRowValue = false;
        }
    if (canUseRowValue) {
        const char *op = seek == Seek::After ? ">" : seek == Seek::AtOrAfter ? ">=" : "<";
        binds += vals;
        if (cols.size() == 1)
            return QStringLiteral("%1 %2 ?").arg(cols.first(), QLatin1String(op));
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("(%1) %2 (%3)").arg(cols.join(QStringLiteral(", ")), QLatin1String(op),
                                                  marks.join(QStringLiteral(", ")));
    }
    // Empty values sort first; spell the order out term by term.
    QStringList alternatives;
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
        if (seek == Seek::Before) {
            if (v.isNull())
                continue;
            terms << QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(cols.at(i));
            binds << v;
        } else {
            const bool last = i + 1 == cols.size();
            if (v.isNull()) {
                terms << cols.at(i) + (seek == Seek::AtOrAfter && last ? QStringLiteral(" IS NULL")
                                                                       : QStringLiteral(" IS NOT NULL"));
            } else {
                terms << cols.at(i) + (seek == Seek::AtOrAfter && last ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"));
                binds << v;
            }
        }
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    }
    return alternatives.isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
}

DbTable::Row DbTable::readFullRow(const SqliteStatement &st) const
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
    SqliteStatement st =
        m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_fullColumns, m_table, m_keyColumn));
    st.bindInt(1, key);
    if (!st.step())
        return false;
    *row = readFullRow(st);
    return true;
}

// ---------------------------------------------------------------- reading rows

QVector<RowBlock::Kind> DbTable::blockKinds() const
{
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
    if (seek == Seek::None || !from) {
        sql = m_firstSql[dir == Direction::Forward ? 0 : 1];
    } else {
        const QString where = m_viewSql + QStringLiteral(" AND ") + seekWhere(*from, seek, binds);
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                  .arg(m_blockColumns, m_table, where, orderBy(dir));
    }
    SqliteStatement st = m_db.prepare(sql);
    bindAll(st, binds);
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

void DbTable::dropCache()
{
    m_cache.clear();
}

void DbTable::changed()
{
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
    if (m_cache.dueForCheck() && m_db.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong() != m_cache.dataVersion()) {
        dropCache();
        return false;
    }
    return true;
}

void DbTable::buildCache()
{
    if (m_userTransaction)
        return;
    updateView();
    const qint64 rows = m_db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(m_keyColumn, m_table)).toLongLong();
    if (rows > kCacheRows)
        return;
    const qint64 version = m_db.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong();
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
    SqliteStatement st = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
            .arg(m_blockColumns, m_table, filter.isEmpty() ? QStringLiteral("1") : filter.join(QStringLiteral(" AND ")),
                 integerOrder ? QString() : QStringLiteral(" ORDER BY ") + orderBy(Direction::Forward)));
    bindAll(st, binds);
    auto block = std::make_shared<RowBlock>(blockKinds());
    block->reserve(int(rows));
    // For integer orders, the order values as they come (nulls first), to see whether the
    // file order is the index order already.
    const int k = int(order.slots.size());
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
            sortKeys.push_back(slot == RangeCache::kKey   ? key
                               : block->isNull(row, slot) ? std::numeric_limits<qint64>::min()
                               : block->kind(slot) == RowBlock::Kind::Integer ? block->intAt(row, slot)
                                                                               : block->value(row, slot).toLongLong());
        }
        sortKeys.push_back(key);
        if (sorted && at > 0)
            sorted = !std::lexicographical_compare(sortKeys.begin() + at, sortKeys.end(),
                                                   sortKeys.begin() + (at - (k + 1)), sortKeys.begin() + at);
    }
    if (integerOrder && !sorted)
        block = sortedByKeys(std::move(block), sortKeys, k + 1, blockKinds());
    m_cache.set(std::move(block), order, m_generation->load(), version);
}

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
    if (m_rangeStart.isEmpty())
        return fetchFromDatabase(dir, seek, from, limit);
    if (!cacheUsable()) {
        if (seek != Seek::None || ++m_rangeReads < kCacheAfter)
            return fetchFromDatabase(dir, seek, from, limit);
        buildCache();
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
    s.block = m_cache.block();
    s.first = r.first;
    s.last = r.last;
    s.more = r.more;
    return s;
}

// ---------------------------------------------------------------- cursor

void DbTable::invalidate(Pending pending, const Row *row)
{
    m_pending = pending;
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
    m_lazyValid = false;
}

void DbTable::loadLast()
{
    Slice s = fetch(Direction::Backward, Seek::None, nullptr, kFirstChunk);
    const bool more = s.more;
    s.more = false;
    setSlice(s, std::max(s.first, s.last - 1));
    m_moreBefore = more;
    m_eof = true;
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
    m_moreBefore = seek != Seek::None;
    m_eof = false;
    m_bof = seek == Seek::None;
}

void DbTable::resolvePending()
{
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
    const int slot = m_slot.at(field);
    if (slot >= 0)
        return ref.block->value(ref.index, slot);
    if (slot == kKeySlot)
        return QVariant(qlonglong(ref.key));
    // A field outside the loaded ones: the whole row, once per row.
    if (!m_lazyValid || m_lazyRow.key != ref.key) {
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
    if (!m_slice.block->isNull(m_pos, slot))
        *out = m_slice.block->textAt(m_pos, slot);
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
    for (int fi : m_orderFields)
        row.values[fi] = m_slot.at(fi) == kKeySlot ? QVariant(qlonglong(ref.key)) : ref.block->value(ref.index, m_slot.at(fi));
    return row;
}

void DbTable::first()
{
    checkBrowse("first");
    invalidate(Pending::First);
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
    setSlice(s, forward ? s.first : s.last - 1);
    moreAhead = s.more;
    moreBehind = true;
}

bool DbTable::atEnd(bool DbTable::*flag)
{
    checkOpen();
    if (m_state != State::Browse)
        return false;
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
    if (!m_rangeStart.isEmpty() && cacheUsable())
        m_countCache = m_cache.count(m_rangeStart, m_rangeEnd);
    else
        m_countCache = count(TableFilter());
    return m_countCache;
}

QString DbTable::whereWith(const TableFilter &extra, QVariantList &binds)
{
    updateView();
    binds = m_viewBinds;
    QStringList parts{m_viewSql};
    for (const TableFilter::Condition &c : extra.conditions())
        appendCondition(c, parts, binds);
    return parts.join(QStringLiteral(" AND "));
}

int DbTable::count(const TableFilter &extra)
{
    checkOpen();
    QVariantList binds;
    const QString where = whereWith(extra, binds);
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(m_table, where));
    bindAll(st, binds);
    return st.step() ? int(st.columnInt(0)) : 0;
}

QVariant DbTable::aggregate(const char *function, const QString &field, const TableFilter &extra)
{
    checkOpen();
    const int fi = resolveField(field);
    if (fi < 0 || fi >= m_def.fields().size() || m_def.field(fi).isBlob())
        fail(tr("the field '%1' cannot be aggregated.").arg(field));
    QVariantList binds;
    const QString where = whereWith(extra, binds);
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT %1(%2) FROM %3 WHERE %4")
                                          .arg(QLatin1String(function), TableDef::quoted(m_def.field(fi).name), m_table, where));
    bindAll(st, binds);
    return st.step() ? fromStorage(m_def.field(fi), st.columnValue(0)) : QVariant();
}

QVariant DbTable::minValue(const QString &field, const TableFilter &extra) { return aggregate("min", field, extra); }
QVariant DbTable::maxValue(const QString &field, const TableFilter &extra) { return aggregate("max", field, extra); }

void DbTable::bindAll(SqliteStatement &st, const QVariantList &binds, int first)
{
    for (const QVariant &b : binds)
        st.bind(first++, b);
}

void DbTable::refresh()
{
    checkBrowse("refresh");
    const RowRef ref = current();
    if (!ref.valid()) {
        invalidate(Pending::First);
        return;
    }
    const Row copy = orderRow(ref);
    dropCache();
    invalidate(Pending::AtKey, &copy);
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
    const QString where = whereWith(TableFilter(), binds);
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ?").arg(m_table, where, m_keyColumn));
    bindAll(st, binds);
    st.bindInt(int(binds.size()) + 1, key);
    if (!st.step())
        return false;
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
    QStringList parts{whereWith(TableFilter(), binds)};
    for (int i = 0; i < fields.size(); ++i) {
        TableFilter::Condition c;
        c.field = fields.at(i);
        c.value = values.at(i);
        c.caseInsensitive = options.caseInsensitive;
        const int fi = resolveField(c.field);
        const bool text = fi >= 0 && fi < m_def.fields().size() && m_def.field(fi).isText();
        c.op = options.partialKey && text ? TableFilter::Op::StartsWith : TableFilter::Op::Equal;
        appendCondition(c, parts, binds);
    }
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                          .arg(m_fullColumns, m_table, parts.join(QStringLiteral(" AND ")),
                                               orderBy(Direction::Forward)));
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

// ---------------------------------------------------------------- fields

int DbTable::fieldCount() const { return int(m_def.fields().size() + m_calculated.size()); }

int DbTable::resolveField(const QString &name) const
{
    return m_fieldLookup.value(name.toUpper(), -1);
}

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
    return DbField(this, std::max(i, 0));
}

bool DbTable::hasField(const QString &name) const { return resolveField(name) >= 0; }

void DbTable::addCalculatedField(const FieldDef &def, std::function<QVariant(DbTable &)> compute)
{
    m_calculated.append(CalcField{def, std::move(compute)});
    m_fieldLookup.insert(def.name.toUpper(), int(m_def.fields().size() + m_calculated.size() - 1));
}

QVariant DbTable::storedValue(int index)
{
    checkOpen();
    const FieldDef &f = m_def.field(index);
    if (f.isBlob()) {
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
        return m_calculated.at(index - n).compute(*this);
    }
    return fromStorage(m_def.field(index), storedValue(index));
}

QVariant DbTable::readBlob(int index, qint64 key, int maxBytes)
{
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
    SqliteStatement st = m_db.prepare(
        maxBytes < 0 ? QStringLiteral("SELECT \"V\" FROM blb.%1 WHERE \"RID\" = ?").arg(name)
                     : QStringLiteral("SELECT substr(\"V\", 1, ?) FROM blb.%1 WHERE \"RID\" = ?").arg(name));
    int i = 1;
    if (maxBytes >= 0)
        st.bindInt(i++, maxBytes);
    st.bindInt(i, key);
    QVariant v;
    if (st.step())
        v = st.columnValue(0);
    if (maxBytes < 0)
        m_blobCache.insert(index, v);
    return v;
}

void DbTable::readAllBlobs(qint64 key)
{
    if (m_blobFields.size() < 2)
        return;
    if (m_blobCacheKey != key) {
        m_blobCache.clear();
        m_blobCacheKey = key;
    }
    if (m_blobCache.size() == m_blobFields.size())
        return;
    SqliteStatement st = m_db.prepare(m_allBlobsSql);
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
    return ref.valid() ? readBlob(i, ref.key, std::max(0, maxBytes)).toByteArray() : QByteArray();
}

QVariant DbTable::toStorage(const FieldDef &f, const QVariant &value, bool forFilter) const
{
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
    if (index >= m_def.fields().size())
        fail(tr("Field '%1' cannot be modified").arg(m_calculated.at(index - m_def.fields().size()).def.name));
    m_edit.values[index] = toStorage(m_def.field(index), value, false);
    m_modifiedFields.insert(index);
}

// ---------------------------------------------------------------- editing

void DbTable::append()
{
    checkWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_edit = Row();
    m_edit.values.resize(m_def.fields().size());
    m_modifiedFields.clear();
    m_state = State::Insert;
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void DbTable::edit()
{
    checkWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const RowRef ref = current();
    if (!ref.valid())
        fail(tr("Cannot perform this operation on an empty dataset"));
    m_edit = fullRow(ref);
    m_modifiedFields.clear();
    m_state = State::Edit;
}

int DbTable::copyFieldsFrom(DbTable &source, bool skipAutoInc, bool skipEmpty)
{
    int assigned = 0;
    // Every field is read: the blobs of the row in one query.
    if (source.m_state == State::Browse) {
        const RowRef ref = source.current();
        if (ref.valid())
            source.readAllBlobs(ref.key);
    }
    const TableDef &from = source.definition();
    for (int i = 0; i < from.fields().size(); ++i) {
        const FieldDef &sf = from.field(i);
        const int ti = resolveField(sf.name);
        if (ti < 0 || ti >= m_def.fields().size())
            continue;
        if (skipAutoInc && m_def.field(ti).type == FieldType::AutoInc)
            continue;
        const QVariant v = source.field(i).value();
        if (skipEmpty && v.isNull())
            continue;
        setStoredValue(ti, v);
        ++assigned;
    }
    return assigned;
}

void DbTable::cancel()
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_modifiedFields.clear();
    m_edit = Row();
}

void DbTable::runInWriteTransaction(const std::function<void()> &work, const std::function<void()> &undo)
{
    if (m_userTransaction) {
        // After an error ended the transaction, nothing more may be saved piecemeal under it.
        if (!m_db.inTransaction())
            fail(tr("the transaction was rolled back after an error; none of its changes were saved."));
        if (undo) {
            // Cheaper than a savepoint around every row: each statement is atomic on its
            // own, and undo takes back those that succeeded before one failed.
            try {
                work();
            } catch (...) {
                undoOrAbandon(undo);
                throw;
            }
            dropCache();
            return;
        }
        m_db.prepare(QStringLiteral("SAVEPOINT row_change")).run();
        try {
            work();
            m_db.prepare(QStringLiteral("RELEASE row_change")).run();
        } catch (...) {
            undoOrAbandon([this]() { m_db.exec(QStringLiteral("ROLLBACK TO row_change; RELEASE row_change")); });
            throw;
        }
        dropCache();
        return;
    }
    m_db.prepare(QStringLiteral("BEGIN IMMEDIATE")).run();
    try {
        work();
        m_db.prepare(QStringLiteral("COMMIT")).run();
    } catch (...) {
        if (m_db.inTransaction()) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
    changed();
}

void DbTable::undoOrAbandon(const std::function<void()> &undo)
{
    // After some errors (disk full, I/O) SQLite has rolled the whole transaction back.
    if (!m_db.inTransaction())
        return;
    try {
        undo();
        return;
    } catch (...) {
    }
    // What cannot be taken back must not be committed with the rest: the transaction
    // goes, and commit() reports it.
    try {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
}

void DbTable::writeBlobs(qint64 key, bool isNew)
{
    for (int fi : std::as_const(m_blobFields)) {
        if (!m_modifiedFields.contains(fi))
            continue;
        const QVariant &v = m_edit.values.at(fi);
        if (v.isNull()) {
            if (isNew)
                continue;
            SqliteStatement st = m_db.prepare(m_blobDeleteSql.value(fi));
            st.bindInt(1, key);
            st.run();
        } else {
            SqliteStatement st = m_db.prepare(m_blobPutSql.value(fi));
            st.bindInt(1, key);
            if (m_def.field(fi).type == FieldType::Memo)
                st.bindText(2, v.toString());
            else
                st.bindBlob(2, v.toByteArray());
            st.run();
        }
    }
}

void DbTable::post()
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        fail(tr("Dataset not in edit or insert mode"));
    checkWritable();
    if (beforePost)
        beforePost(*this);
    for (int i = 0; i < m_def.fields().size(); ++i) {
        const FieldDef &f = m_def.field(i);
        if (!f.required || f.type == FieldType::AutoInc)
            continue;
        const bool empty = f.isBlob() ? storedValue(i).isNull() : m_edit.values.at(i).isNull();
        if (empty)
            fail(tr("Field '%1' must have a value").arg(f.name));
    }
    const bool inserting = m_state == State::Insert;
    const int autoInc = m_def.autoIncField();
    qint64 key = m_edit.key;
    try {
        if (inserting) {
            // A row that failed part-way is deleted again with the blobs written for it.
            std::optional<qint64> inserted;
            runInWriteTransaction(
                [&]() {
                    const bool generateKey = autoInc >= 0 && m_edit.values.at(autoInc).isNull();
                    SqliteStatement st = m_db.prepare(m_insertSql[generateKey ? 1 : 0]);
                    int i = 1;
                    for (int fi : std::as_const(m_datFields))
                        if (!(generateKey && fi == autoInc))
                            st.bind(i++, m_edit.values.at(fi));
                    st.run();
                    key = m_db.lastInsertRowId();
                    inserted = key;
                    writeBlobs(key, true);
                },
                [&]() {
                    if (!inserted)
                        return;
                    SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn));
                    st.bindInt(1, *inserted);
                    st.run();
                    for (int fi : std::as_const(m_blobFields)) {
                        SqliteStatement b = m_db.prepare(m_blobDeleteSql.value(fi));
                        b.bindInt(1, *inserted);
                        b.run();
                    }
                });
        } else {
            QStringList sets;
            QVariantList binds;
            for (int fi : std::as_const(m_datFields)) {
                if (!m_modifiedFields.contains(fi))
                    continue;
                sets << TableDef::quoted(m_def.field(fi).name) + QStringLiteral(" = ?");
                binds << m_edit.values.at(fi);
            }
            qint64 newKey = key;
            if (autoInc >= 0 && m_modifiedFields.contains(autoInc)) {
                if (m_edit.values.at(autoInc).isNull())
                    fail(tr("Field '%1' must have a value").arg(m_def.field(autoInc).name));
                newKey = m_edit.values.at(autoInc).toLongLong();
            }
            int statements = sets.isEmpty() ? 0 : 1;
            if (newKey != key)
                statements += int(m_blobFields.size());
            for (int fi : std::as_const(m_blobFields))
                statements += m_modifiedFields.contains(fi) ? 1 : 0;
            auto work = [&]() {
                if (!sets.isEmpty()) {
                    SqliteStatement st = m_db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                          .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn));
                    bindAll(st, binds);
                    st.bindInt(int(binds.size()) + 1, key);
                    st.run();
                    if (m_db.changes() == 0)
                        fail(tr("the record was deleted by another program or window."));
                }
                if (newKey != key) {
                    for (int fi : std::as_const(m_blobFields)) {
                        SqliteStatement st = m_db.prepare(QStringLiteral("UPDATE blb.%1 SET \"RID\" = ? WHERE \"RID\" = ?")
                                                              .arg(TableDef::quoted(m_def.field(fi).name)));
                        st.bindInt(1, newKey);
                        st.bindInt(2, key);
                        st.run();
                    }
                    key = newKey;
                }
                writeBlobs(key, false);
            };
            // One statement is atomic by itself; more need a savepoint to be undone.
            if (statements <= 1)
                runInWriteTransaction(work, []() {});
            else
                runInWriteTransaction(work);
        }
    } catch (const SqliteError &e) {
        if (e.code() == SQLITE_CONSTRAINT)
            throw DatabaseError(tr("Table %1: a record with the same key already exists.").arg(label()), e.subject());
        throw;
    }
    m_edit.key = key;
    if (autoInc >= 0)
        m_edit.values[autoInc] = qlonglong(key);
    for (int fi : std::as_const(m_blobFields))
        m_edit.values[fi] = QVariant();
    m_state = State::Browse;
    m_modifiedFields.clear();
    m_blobCacheKey = -1;
    invalidate(Pending::AtKey, &m_edit);
    m_keyRow = m_edit;
    m_keyRowValid = true;
    if (afterPost)
        afterPost(*this);
}

void DbTable::remove()
{
    checkWritable();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    const RowRef ref = current();
    if (!ref.valid())
        fail(tr("Cannot perform this operation on an empty dataset"));
    const Row victim = orderRow(ref);
    if (beforeDelete)
        beforeDelete(*this);
    runInWriteTransaction([&]() {
        SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn));
        st.bindInt(1, victim.key);
        st.run();
        for (int fi : std::as_const(m_blobFields)) {
            SqliteStatement b = m_db.prepare(m_blobDeleteSql.value(fi));
            b.bindInt(1, victim.key);
            b.run();
        }
    });
    m_blobCacheKey = -1;
    invalidate(Pending::AfterRow, &victim);
    if (afterDelete)
        afterDelete(*this);
}

int DbTable::deleteWhere(const TableFilter &filter)
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    if (filter.isEmpty())
        fail(tr("a deletion needs at least one condition."));
    QStringList parts;
    QVariantList binds;
    for (const TableFilter::Condition &c : filter.conditions())
        appendCondition(c, parts, binds);
    const QString where = parts.join(QStringLiteral(" AND "));
    int deleted = 0;
    runInWriteTransaction([&]() {
        // The blobs first, while the rows still say which they are.
        for (int fi : std::as_const(m_blobFields)) {
            SqliteStatement b = m_db.prepare(QStringLiteral("DELETE FROM blb.%1 WHERE \"RID\" IN (SELECT %2 FROM %3 WHERE %4)")
                                                 .arg(TableDef::quoted(m_def.field(fi).name), m_keyColumn, m_table, where));
            bindAll(b, binds);
            b.run();
        }
        SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where));
        bindAll(st, binds);
        st.run();
        deleted = m_db.changes();
    });
    if (deleted > 0) {
        m_blobCacheKey = -1;
        const RowRef ref = current();
        if (ref.valid()) {
            const Row at = orderRow(ref);
            invalidate(Pending::AtKey, &at);
        } else {
            invalidate(Pending::First);
        }
    }
    return deleted;
}

void DbTable::emptyTable()
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    runInWriteTransaction([&]() {
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(m_table));
        for (int fi : std::as_const(m_blobFields))
            m_db.exec(QStringLiteral("DELETE FROM blb.%1").arg(TableDef::quoted(m_def.field(fi).name)));
        if (m_def.autoIncField() >= 0) {
            SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"));
            st.bindText(1, m_def.name());
            st.run();
        }
    });
    m_blobCacheKey = -1;
    invalidate(Pending::First);
}

void DbTable::startTransaction()
{
    checkWritable();
    if (m_userTransaction)
        fail(tr("a transaction is already active."));
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_userTransaction = true;
    dropCache();
}

void DbTable::commit()
{
    checkOpen();
    if (!m_userTransaction)
        fail(tr("no transaction is active."));
    if (!m_db.inTransaction()) {
        // An error part-way through a change ended the transaction without saving it.
        m_userTransaction = false;
        m_blobCacheKey = -1;
        changed();
        invalidate(Pending::First);
        fail(tr("the transaction was rolled back after an error; none of its changes were saved."));
    }
    m_db.exec(QStringLiteral("COMMIT"));
    m_userTransaction = false;
    changed();
}

void DbTable::rollback()
{
    checkOpen();
    if (!m_userTransaction)
        fail(tr("no transaction is active."));
    if (m_state != State::Browse)
        cancel();
    if (m_db.inTransaction())
        m_db.exec(QStringLiteral("ROLLBACK"));
    m_userTransaction = false;
    m_blobCacheKey = -1;
    changed();
    invalidate(Pending::First);
}
