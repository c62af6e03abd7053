/*
 * Writes for DbTable: buffering a new or edited row, posting it, deleting, bulk changes, copying
 * rows and transactions the caller controls. append or edit puts the table in Insert or Edit
 * state, with the row in m_edit and the changed field indexes in m_modifiedFields. post checks the
 * row and writes it through runInWriteTransaction, which either wraps the work in its own BEGIN
 * IMMEDIATE/COMMIT or, inside a user transaction, guards it with an undo callback or a savepoint.
 * Blob and memo values live in per-field tables of the attached "blb" schema, keyed by "RID", and
 * are written after their row. After each write the cursor is invalidated so that it reads its row
 * again. postWithoutWaiting commits without a disk sync and hands the sync to one background
 * worker, which shares process-wide state.
 */
#include "db/DbTable.h"

#include "base/OrvantaError.h"
#include "db/DbTableInternal.h"
#include "db/SqliteError.h"
#include "db/server/ServerError.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <utility>

using namespace DbTableInternal;

// ---------------------------------------------------------------- editing

void DbTable::append()
{
    // Checked before a pending edit is posted, so a read-only table fails without touching the
    // buffered row; a failed post throws out of here and leaves the earlier edit in place.
    checkWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // The new row starts with one null value per field and no key; only fields set from now on
    // count as modified.
    m_edit = Row();
    m_edit.values.resize(m_def.fields().size());
    m_modifiedFields.clear();
    m_state = State::Insert;
    // onNewRecord may fill in defaults; if it throws, cancel returns the table to Browse so it is
    // not left half in Insert state.
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

// Calling edit while already editing or inserting keeps the pending changes as they are.
void DbTable::edit()
{
    checkWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const RowRef ref = current();
    if (!ref.valid())
        fail(tr("Cannot perform this operation on an empty dataset"));
    // The whole row, blobs included, is copied into the buffer; on a server the copy in m_original
    // is what post later requires the row still to match.
    m_edit = fullRow(ref);
    if (m_db.isServer())
        m_original = m_edit;
    m_modifiedFields.clear();
    m_state = State::Edit;
}

// Reached when an UPDATE changed no row. The row is read again by key: if it is gone, that is
// reported; otherwise every data field whose stored value differs from m_original is listed, e.g.
// "Price: '10' -> '12'", and the message ends with fail.
void DbTable::failStaleUpdate(qint64 key)
{
    Row now;
    if (!loadRowByKey(key, &now))
        fail(tr("the record was deleted by another program or window."));
    QStringList changes;
    for (int fi : std::as_const(m_datFields)) {
        const FieldDef &f = m_def.field(fi);
        const QVariant before = m_original.values.value(fi), after = now.values.value(fi);
        // Values are compared in stored form; the message shows them converted back with
        // fromStorage.
        if (compareStored(before, after, false) != 0)
            changes << QStringLiteral("%1: '%2' -> '%3'")
                           .arg(f.name, fromStorage(f, before).toString(), fromStorage(f, after).toString());
    }
    fail(tr("the record was changed by another user since it was read (%1). Your change was not saved; read the "
            "record again and repeat the change.")
             .arg(changes.join(QStringLiteral(", "))));
}

// Copies values by field name from another table's current or buffered row into this one's buffer
// and returns how many were set. Fields whose name is unknown here are skipped, as are AutoInc
// targets with skipAutoInc and null values with skipEmpty; e.g. 5 source fields, one unknown and
// one null with skipEmpty, give 3.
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
        // Names are resolved in this table, so the field order of the two tables may differ.
        const int ti = resolveField(sf.name);
        if (ti < 0 || ti >= m_def.fields().size())
            continue;
        if (skipAutoInc && m_def.field(ti).type == FieldType::AutoInc)
            continue;
        const QVariant v = source.field(i).value();
        if (skipEmpty && v.isNull())
            continue;
        // The value goes in as it is stored in the source, with no conversion, and is marked as
        // modified.
        setStoredValue(ti, v);
        ++assigned;
    }
    return assigned;
}

// Puts an already stored-form value into the buffer without conversion; marking the index modified
// is what makes post include it in the UPDATE and writeBlobs write it.
void DbTable::setStoredForm(int index, const QVariant &stored)
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        fail(tr("Dataset not in edit or insert mode"));
    if (index < 0 || index >= m_def.fields().size())
        fail(tr("Field %1 cannot be modified").arg(index));
    m_edit.values[index] = stored;
    m_modifiedFields.insert(index);
}

// Only the buffer is dropped; nothing was written yet, so the database needs no work. In Browse
// state it does nothing.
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
    // Inside a caller's transaction the change may not commit by itself: it either succeeds whole
    // or is taken back, leaving the rest of the transaction intact.
    if (m_userTransaction) {
        // After an error ended the transaction, nothing more may be saved piecemeal under it.
        if (!m_db.inTransaction())
            fail(tr("the transaction was rolled back after an error; none of its changes were saved."));
        // On a server a failed statement ends the transaction: a savepoint must guard it.
        if (undo && !m_db.isServer()) {
            // Cheaper than a savepoint around every row: each statement is atomic on its
            // own, and undo takes back those that succeeded before one failed.
            try {
                work();
            } catch (...) {
                undoOrAbandon(undo);
                throw;
            }
            // Nothing is committed yet, so only the cache is dropped; changed() follows when
            // commit or rollback ends the transaction.
            dropCache();
            return;
        }
        // The savepoint covers several statements; a failure in any of them takes back all of them
        // and nothing else.
        m_db.prepare(QStringLiteral("SAVEPOINT row_change")).run();
        try {
            work();
            m_db.prepare(QStringLiteral("RELEASE row_change")).run();
        } catch (...) {
            // ROLLBACK TO keeps the savepoint open, so RELEASE must follow to remove it; if even
            // that fails, undoOrAbandon ends the whole transaction.
            undoOrAbandon([this]() { m_db.exec(QStringLiteral("ROLLBACK TO row_change; RELEASE row_change")); });
            throw;
        }
        dropCache();
        return;
    }
    // IMMEDIATE takes SQLite's write lock at the start, so the work cannot fail half-way because
    // another writer got the lock first.
    m_db.prepare(QStringLiteral("BEGIN IMMEDIATE")).run();
    try {
        work();
        m_db.prepare(QStringLiteral("COMMIT")).run();
    } catch (...) {
        // SQLite may already have rolled back on the error; a failing ROLLBACK is ignored so the
        // original exception is the one that propagates.
        if (m_db.inTransaction()) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {}
        }
        throw;
    }
    // Only a committed change is announced.
    changed();
}

void DbTable::undoOrAbandon(const std::function<void()> &undo)
{
    // After some errors (disk full, I/O) SQLite has rolled the whole transaction back.
    if (!m_db.inTransaction())
        return;
    // Errors from undo are swallowed here; the caller rethrows the original one.
    try {
        undo();
        return;
    } catch (...) {}
    // What cannot be taken back must not be committed with the rest: the transaction
    // goes, and commit() reports it.
    try {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {}
}

// Writes the blob and memo fields changed in this edit for the row with the given key. A null
// value deletes the field's blob row, except on a new row, which has none yet; a value is written
// with the field's put statement, memo as text and the rest as bytes.
void DbTable::writeBlobs(qint64 key, bool isNew)
{
    for (int fi : std::as_const(m_blobFields)) {
        if (!m_modifiedFields.contains(fi))
            continue;
        const QVariant &v = m_edit.values.at(fi);
        if (v.isNull()) {
            if (isNew)
                continue;
            DbStatement st = m_db.prepare(m_blobDeleteSql.value(fi));
            st.bindInt(1, key);
            st.run();
        } else {
            DbStatement st = m_db.prepare(m_blobPutSql.value(fi));
            st.bindInt(1, key);
            if (m_def.field(fi).type == FieldType::Memo)
                st.bindText(2, v.toString());
            else
                st.bindBlob(2, v.toByteArray());
            st.run();
        }
    }
}

namespace {

// Files waiting for their sync, and whether a worker is syncing them: a burst of clicks
// wakes one worker, not one per write.
QMutex g_syncLock;
// Paths waiting for a sync; a set, so a path queued twice before the worker reaches it is synced
// once.
QSet<QString> g_toSync;
// True from the moment a worker is started until it finds the set empty; guarded by g_syncLock
// like g_toSync.
bool g_syncing = false;

void syncSoon(const QStringList &files)
{
    const QMutexLocker locked(&g_syncLock);
    for (const QString &f : files)
        g_toSync.insert(f);
    // exchange sets the flag and returns the old value: if a worker is already running it will
    // take these paths on its next round, so none is started.
    if (std::exchange(g_syncing, true))
        return;
    QThreadPool::globalInstance()->start([] {
        for (;;) {
            QSet<QString> batch;
            {
                const QMutexLocker again(&g_syncLock);
                // The flag is cleared under the same lock that found the set empty, so paths added
                // right after start a new worker and none is left waiting.
                if (g_toSync.isEmpty()) {
                    g_syncing = false;
                    return;
                }
                // The batch is taken out whole and the lock released before the slow disk work, so
                // syncSoon callers do not wait for it.
                batch.swap(g_toSync);
            }
            for (const QString &f : std::as_const(batch)) {
                // The file is opened only to be synced; one that cannot be opened is skipped
                // without error.
                const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::fdatasync(fd);
                    ::close(fd);
                }
            }
        }
    });
}

} // namespace

// Posts like post() but lets the commit return before the data reaches the disk, then syncs the
// files in the background.
void DbTable::postWithoutWaiting()
{
    // Inside a user transaction, on a closed table and on a server this falls back to a plain
    // post.
    if (m_userTransaction || !isOpen() || m_db.isServer()) {
        post();
        return;
    }
    const bool blobs = m_def.hasBlobFile();
    // Sets the synchronous level of the main database and, when the table has a blob file, of the
    // attached blb one.
    const auto synchronous = [this, blobs](const char *mode) {
        m_db.prepare(QStringLiteral("PRAGMA main.synchronous=%1").arg(QLatin1String(mode))).run();
        if (blobs)
            m_db.prepare(QStringLiteral("PRAGMA blb.synchronous=%1").arg(QLatin1String(mode))).run();
    };
    // With synchronous OFF the commit inside post does not wait for the disk.
    synchronous("OFF");
    {
        // The guard restores FULL even when post throws; its errors are caught because an
        // exception leaving a scope guard's destructor during unwinding would end the program.
        const auto restore = qScopeGuard([&synchronous] {
            try {
                synchronous("FULL");
            } catch (const OrvantaError &) {
                // The connection keeps working; its next commits are merely not synced.
            }
        });
        post();
    }
    // The table's files are synced afterwards by the shared worker, the blob file only if it
    // exists.
    QStringList files {datPath()};
    if (blobs)
        files << blbPath();
    syncSoon(files);
}

// Writes the buffered row: first the beforePost hook, which may still change values, then the
// required-field check, then the INSERT or UPDATE and the blob writes in one write transaction. On
// success the table is back in Browse state on the posted row; on failure it stays in Edit or
// Insert with the buffer intact.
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
        // AutoInc fields are exempt because a null one gets a generated key.
        if (!f.required || f.type == FieldType::AutoInc)
            continue;
        // Blob fields are judged through storedValue, other fields by the buffered value alone.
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
                    // A null AutoInc value lets the database generate the key: statement 1 leaves
                    // that column out, statement 0 binds it like the others. E.g. fields Id
                    // (AutoInc), Name, Qty with Id null bind Name and Qty at 1 and 2.
                    const bool generateKey = autoInc >= 0 && m_edit.values.at(autoInc).isNull();
                    DbStatement st = m_db.prepare(m_insertSql[generateKey ? 1 : 0]);
                    int i = 1;
                    for (int fi : std::as_const(m_datFields))
                        if (!(generateKey && fi == autoInc))
                            st.bind(i++, m_edit.values.at(fi));
                    st.run();
                    // lastInsertRowId gives the key in both cases, generated or given.
                    key = m_db.lastInsertRowId();
                    // Set only after the INSERT ran, so the undo below deletes nothing when the
                    // INSERT itself failed.
                    inserted = key;
                    writeBlobs(key, true);
                },
                [&]() {
                    if (!inserted)
                        return;
                    // The undo deletes the row and every blob row with its key, those written
                    // before the failure included.
                    DbStatement st =
                        m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn));
                    st.bindInt(1, *inserted);
                    st.run();
                    for (int fi : std::as_const(m_blobFields)) {
                        DbStatement b = m_db.prepare(m_blobDeleteSql.value(fi));
                        b.bindInt(1, *inserted);
                        b.run();
                    }
                });
        } else {
            // Only modified data fields go into the SET list; blob fields are written separately.
            QStringList sets;
            QVariantList binds;
            for (int fi : std::as_const(m_datFields)) {
                if (!m_modifiedFields.contains(fi))
                    continue;
                sets << TableDef::quoted(m_def.field(fi).name) + QStringLiteral(" = ?");
                binds << m_edit.values.at(fi);
            }
            qint64 newKey = key;
            // Changing the AutoInc value moves the row to a new key; a null one is refused, as
            // there is no key to move to.
            if (autoInc >= 0 && m_modifiedFields.contains(autoInc)) {
                if (m_edit.values.at(autoInc).isNull())
                    fail(tr("Field '%1' must have a value").arg(m_def.field(autoInc).name));
                newKey = m_edit.values.at(autoInc).toLongLong();
            }
            // Counts the statements the work will run: e.g. one changed plain field and no key
            // change is 1, and a key change in a table with two blob fields adds 2 for moving
            // them. More than one needs the savepoint path.
            int statements = sets.isEmpty() ? 0 : 1;
            if (newKey != key)
                statements += int(m_blobFields.size());
            for (int fi : std::as_const(m_blobFields))
                statements += m_modifiedFields.contains(fi) ? 1 : 0;
            auto work = [&]() {
                if (!sets.isEmpty()) {
                    // On a server others may have changed the row since it was read: it is
                    // updated only as it was read.
                    QString unchanged;
                    // Placeholders run: SET values, then the key, then on a server one original
                    // value per data field; e.g. 2 changed of 3 data fields use ?1-?2, ?3 and
                    // ?4-?6.
                    QVariantList originals;
                    if (m_db.isServer())
                        for (int fi : std::as_const(m_datFields)) {
                            // IS NOT DISTINCT FROM makes a null original match a null column,
                            // which = would not.
                            unchanged += QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?")
                                             .arg(TableDef::quoted(m_def.field(fi).name));
                            originals << m_original.values.value(fi);
                        }
                    DbStatement st =
                        m_db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                         .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn, unchanged));
                    bindAll(st, binds);
                    st.bindInt(int(binds.size()) + 1, key);
                    bindAll(st, originals, int(binds.size()) + 2);
                    st.run();
                    // No row changed: on a server the row was changed or deleted since it was
                    // read; in any case the key no longer finds it.
                    if (m_db.changes() == 0)
                        failStaleUpdate(key);
                }
                // The blob rows move to the new key before writeBlobs, so they stay with their
                // row.
                if (newKey != key) {
                    for (int fi : std::as_const(m_blobFields)) {
                        DbStatement st = m_db.prepare(QStringLiteral("UPDATE blb.%1 SET \"RID\" = ? WHERE \"RID\" = ?")
                                                          .arg(TableDef::quoted(m_def.field(fi).name)));
                        st.bindInt(1, newKey);
                        st.bindInt(2, key);
                        st.run();
                    }
                    // key is captured by reference, so writeBlobs and the code after the
                    // transaction use the new key.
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
        // Every SQLite constraint failure here is reported as a duplicate key, naming the table.
        if (e.code() == SQLITE_CONSTRAINT)
            throw DatabaseError(tr("Table %1: a record with the same key already exists.").arg(label()), e.subject());
        throw;
    } catch (const ServerError &e) {
        // A unique index (other integrity violations keep the server's own words).
        if (e.sqlState() == QLatin1String("23505"))
            throw DatabaseError(tr("Table %1: a record with the same key already exists.").arg(label()), e.subject());
        throw;
    }
    // After success the buffer becomes the row as stored: a generated AutoInc value shows the new
    // key.
    m_edit.key = key;
    if (autoInc >= 0)
        m_edit.values[autoInc] = qlonglong(key);
    // Blob values are dropped from the buffer and the blob cache reset, so they are read again
    // when asked for.
    for (int fi : std::as_const(m_blobFields))
        m_edit.values[fi] = QVariant();
    m_state = State::Browse;
    m_modifiedFields.clear();
    m_blobCacheKey = -1;
    // The cursor is repositioned at the posted row, and that row is kept as the one last read by
    // key.
    invalidate(Pending::AtKey, &m_edit);
    m_keyRow = m_edit;
    m_keyRowValid = true;
    if (afterPost)
        afterPost(*this);
}

// Deletes the current row and its blob rows. A new row not yet posted is only discarded; pending
// changes to an existing row are discarded and that row is then deleted.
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
    // The row is copied before deletion so the cursor can be placed after it once it is gone.
    const Row victim = orderRow(ref);
    // beforeDelete runs before anything is written, so an exception from it leaves the row in
    // place.
    if (beforeDelete)
        beforeDelete(*this);
    // No undo is given, so inside a user transaction the deletes run under a savepoint.
    runInWriteTransaction([&]() {
        DbStatement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn));
        st.bindInt(1, victim.key);
        st.run();
        for (int fi : std::as_const(m_blobFields)) {
            DbStatement b = m_db.prepare(m_blobDeleteSql.value(fi));
            b.bindInt(1, victim.key);
            b.run();
        }
    });
    m_blobCacheKey = -1;
    invalidate(Pending::AfterRow, &victim);
    if (afterDelete)
        afterDelete(*this);
}

// Deletes all rows matching every condition of the filter, with their blobs, and returns how many
// rows went. A pending edit is discarded first.
int DbTable::deleteWhere(const TableFilter &filter)
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    // An empty filter is refused; emptyTable is the way to delete every row.
    if (filter.isEmpty())
        fail(tr("a deletion needs at least one condition."));
    QStringList parts;
    QVariantList binds;
    for (const TableFilter::Condition &c : filter.conditions())
        appendCondition(c, parts, binds);
    const QString where = parts.join(QStringLiteral(" AND "));
    int deleted = 0;
    // Without blobs the deletion is one statement, atomic by itself: a failure leaves
    // nothing to take back, so inside a transaction it needs no savepoint.
    const std::function<void()> undo = m_blobFields.isEmpty() ? std::function<void()>([] {}) : nullptr;
    runInWriteTransaction(
        [&]() {
            // The blobs first, while the rows still say which they are.
            for (int fi : std::as_const(m_blobFields)) {
                // Each blob table loses the rows whose RID is the key of a matching row; the same
                // condition values are bound for every statement.
                DbStatement b =
                    m_db.prepare(QStringLiteral("DELETE FROM blb.%1 WHERE \"RID\" IN (SELECT %2 FROM %3 WHERE %4)")
                                     .arg(TableDef::quoted(m_def.field(fi).name), m_keyColumn, m_table, where));
                bindAll(b, binds);
                b.run();
            }
            DbStatement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where));
            bindAll(st, binds);
            st.run();
            // Read after the last statement, so it counts rows of the table itself, not blob rows.
            deleted = m_db.changes();
        },
        undo);
    repositionAfterDelete(deleted);
    return deleted;
}

// Deletes rows whose field holds one of the given values, with the extra conditions added, and
// returns the count. Blob fields cannot select rows; an empty list deletes nothing.
int DbTable::deleteWhereIn(const QString &field, const QVector<qint64> &values, const TableFilter &extra)
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    const int fi = resolveField(field);
    if (fi < 0 || fi >= m_def.fields().size() || m_def.field(fi).isBlob())
        fail(tr("Field '%1' cannot select the rows to delete").arg(field));
    if (values.isEmpty())
        return 0;
    // One statement shape for every chunk (the last one repeats its last value), so that
    // the connection prepares it once.
    constexpr int kChunk = 256;
    // The IN list always has 256 placeholders. E.g. 600 values run chunks starting at 0, 256 and
    // 512; the last binds values 512-599 and repeats value 599 in its other 168 slots, which
    // selects nothing more.
    QStringList parts {QStringLiteral("%1 IN (?%2)")
                           .arg(TableDef::quoted(m_def.field(fi).name), QStringLiteral(", ?").repeated(kChunk - 1))};
    QVariantList binds;
    for (const TableFilter::Condition &c : extra.conditions())
        appendCondition(c, parts, binds);
    const QString where = parts.join(QStringLiteral(" AND "));
    QStringList deletes;
    for (int b : std::as_const(m_blobFields))
        deletes << QStringLiteral("DELETE FROM blb.%1 WHERE \"RID\" IN (SELECT %2 FROM %3 WHERE %4)")
                       .arg(TableDef::quoted(m_def.field(b).name), m_keyColumn, m_table, where);
    // The table's own DELETE comes last in each chunk, so the blob subqueries still find the rows.
    deletes << QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where);
    int deleted = 0;
    // Only without blobs and with a single chunk is the whole work one statement, which needs no
    // savepoint.
    const bool oneStatement = m_blobFields.isEmpty() && values.size() <= kChunk;
    runInWriteTransaction(
        [&]() {
            for (qsizetype start = 0; start < values.size(); start += kChunk) {
                for (const QString &sql : std::as_const(deletes)) {
                    DbStatement st = m_db.prepare(sql);
                    for (int i = 0; i < kChunk; ++i)
                        st.bindInt(i + 1, values.at(qMin(start + i, values.size() - 1)));
                    // The extra conditions' values follow the 256 IN values.
                    bindAll(st, binds, kChunk + 1);
                    st.run();
                }
                // Taken after the table's DELETE, the last in the list, and summed over chunks.
                deleted += m_db.changes();
            }
        },
        oneStatement ? std::function<void()>([] {}) : nullptr);
    repositionAfterDelete(deleted);
    return deleted;
}

// Sets the given fields to the given values in every row whose field holds one of the values, and
// returns how many rows changed. The selecting field may not be a blob; the set fields may be
// neither blob nor AutoInc.
int DbTable::updateWhereIn(const QString &field, const QVector<qint64> &values, const QStringList &setFields,
                           const QVariantList &setValues)
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    const int fi = resolveField(field);
    if (fi < 0 || fi >= m_def.fields().size() || m_def.field(fi).isBlob())
        fail(tr("Field '%1' cannot select the rows to change").arg(field));
    if (setFields.size() != setValues.size())
        fail(tr("Every field to change needs its value"));
    QStringList sets;
    QVariantList binds;
    for (qsizetype i = 0; i < setFields.size(); ++i) {
        const int set = resolveField(setFields.at(i));
        if (set < 0 || set >= m_def.fields().size() || m_def.field(set).isBlob()
            || m_def.field(set).type == FieldType::AutoInc)
            fail(tr("Field '%1' cannot be changed for a set of rows").arg(setFields.at(i)));
        sets << TableDef::quoted(m_def.field(set).name) + QStringLiteral(" = ?");
        // Values are converted to stored form once and bound unchanged in every chunk.
        binds << toStorage(m_def.field(set), setValues.at(i), false);
    }
    // Names and counts are checked first, so a bad call fails even with nothing to change.
    if (values.isEmpty() || sets.isEmpty())
        return 0;
    // One statement shape for every chunk (the last one repeats its last value), so that
    // the connection prepares it once.
    constexpr int kChunk = 256;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (?%4)")
                            .arg(m_table, sets.join(QStringLiteral(", ")), TableDef::quoted(m_def.field(fi).name),
                                 QStringLiteral(", ?").repeated(kChunk - 1));
    int updated = 0;
    runInWriteTransaction(
        [&]() {
            for (qsizetype start = 0; start < values.size(); start += kChunk) {
                DbStatement st = m_db.prepare(sql);
                // The SET values take the first placeholders, then the 256 IN values.
                bindAll(st, binds);
                for (int i = 0; i < kChunk; ++i)
                    st.bindInt(int(binds.size()) + i + 1, values.at(qMin(start + i, values.size() - 1)));
                st.run();
                updated += m_db.changes();
            }
        },
        values.size() <= kChunk ? std::function<void()>([] {}) : nullptr);
    // The cursor reads its row again where it stands, as after a delete.
    repositionAfterDelete(updated);
    // The count sums every chunk's changes.
    return updated;
}

// Inserts one copy of each source row, in key order of the input, under keys reserved in one call,
// and returns those keys; made[r] is the copy of keys[r]. how.fields set a value in every copy,
// how.fieldsIfEmpty only where the source is null, how.rowField a value per copy from rowValues;
// all other data fields come from the source row.
QVector<qint64> DbTable::copyRows(const QVector<qint64> &keys, const RowCopies &how)
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    const int autoInc = m_def.autoIncField();
    // New keys come from reserveRowKeys, so the table needs an AutoInc field.
    if (autoInc < 0)
        fail(tr("Rows of a table without an AutoInc field cannot be copied so"));
    if (how.fields.size() != how.values.size() || how.fieldsIfEmpty.size() != how.valuesIfEmpty.size()
        || (!how.rowField.isEmpty() && how.rowValues.size() != keys.size()))
        fail(tr("Every field to set in the copies needs its value"));
    // What each stored column of a copy takes: "" the source row's value.
    QVector<QString> taken(m_def.fields().size());
    QVariantList uniform; // the values bound in the column list, in column order
    QVector<QVariant> uniformOf(m_def.fields().size());
    // Fields that can be set: known, not blob and not the AutoInc field.
    const auto settable = [this](const QString &name) {
        const int fi = resolveField(name);
        if (fi < 0 || fi >= m_def.fields().size() || m_def.field(fi).isBlob() || fi == m_def.autoIncField())
            fail(tr("Field '%1' cannot be set in copied rows").arg(name));
        return fi;
    };
    for (qsizetype i = 0; i < how.fields.size(); ++i) {
        const int fi = settable(how.fields.at(i));
        // A field named in both lists takes the later setting: fieldsIfEmpty overrides fields, and
        // rowField overrides both.
        taken[fi] = QStringLiteral("?");
        uniformOf[fi] = toStorage(m_def.field(fi), how.values.at(i), false);
    }
    for (qsizetype i = 0; i < how.fieldsIfEmpty.size(); ++i) {
        const int fi = settable(how.fieldsIfEmpty.at(i));
        // COALESCE keeps the source value and takes the given one only where it is null.
        taken[fi] = QStringLiteral("COALESCE(t.%1, ?)").arg(TableDef::quoted(m_def.field(fi).name));
        uniformOf[fi] = toStorage(m_def.field(fi), how.valuesIfEmpty.at(i), false);
    }
    int rowField = -1;
    QString rowCast;
    if (!how.rowField.isEmpty()) {
        rowField = settable(how.rowField);
        const FieldDef &f = m_def.field(rowField);
        // The per-copy values are cast so the row list's third column has a definite type; float
        // and date fields are refused.
        if (f.isText())
            rowCast = QStringLiteral("TEXT");
        else if (f.type != FieldType::Float && f.type != FieldType::Date && f.type != FieldType::DateTime)
            rowCast = QStringLiteral("BIGINT");
        else
            fail(tr("Field '%1' cannot be set copy by copy").arg(how.rowField));
        // The per-copy value is read from the row list, not bound among the uniform values.
        taken[rowField] = QStringLiteral("m.column3");
    }
    // The copies' keys come with the source keys in a list of rows (m.column1 the new key,
    // m.column2 the source's), joined with the source rows.
    QStringList columns {m_keyColumn};
    QStringList selected {QStringLiteral("m.column1")};
    for (int fi : std::as_const(m_datFields)) {
        if (fi == autoInc)
            continue;
        columns << TableDef::quoted(m_def.field(fi).name);
        if (taken.at(fi).isEmpty()) {
            selected << QStringLiteral("t.") + TableDef::quoted(m_def.field(fi).name);
        } else {
            selected << taken.at(fi);
            // The row field's value comes with each row of the list, so it is not among the
            // uniform values.
            if (fi != rowField)
                uniform << uniformOf.at(fi);
        }
    }
    // At most this many rows a statement; the shape repeats for every full chunk.
    constexpr int kChunk = 200;
    // Builds a VALUES list of rows tuples with typed columns; e.g. 2 rows without a row field give
    // (VALUES (CAST(? AS BIGINT), CAST(? AS BIGINT)), (CAST(? AS BIGINT), CAST(? AS BIGINT))) AS
    // m.
    const auto listOf = [](qsizetype rows, bool withRowField, const QString &cast) {
        const QString tuple = withRowField
                                  ? QStringLiteral("(CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS %1))").arg(cast)
                                  : QStringLiteral("(CAST(? AS BIGINT), CAST(? AS BIGINT))");
        QStringList tuples;
        for (qsizetype i = 0; i < rows; ++i)
            tuples << tuple;
        return QStringLiteral("(VALUES %1) AS m").arg(tuples.join(QStringLiteral(", ")));
    };
    QVector<qint64> made;
    // No keys: nothing is reserved and no transaction is opened.
    if (keys.isEmpty())
        return made;
    runInWriteTransaction([&]() {
        // All keys are reserved inside the transaction, so a failure takes the reservation back
        // with the copies.
        made = m_db.reserveRowKeys(m_def.name(), m_def.rowKeyColumn(), int(keys.size()));
        for (qsizetype start = 0; start < keys.size(); start += kChunk) {
            // The last chunk may be short: 450 keys run 200, 200 and 50 rows.
            const qsizetype rows = qMin<qsizetype>(kChunk, keys.size() - start);
            // Binds each row's new key, source key and, when asked, its per-copy value, starting
            // at placeholder p.
            const auto bindRows = [&](DbStatement &st, int p, bool withRowField) {
                for (qsizetype r = start; r < start + rows; ++r) {
                    st.bindInt(p++, made.at(r));
                    st.bindInt(p++, keys.at(r));
                    if (withRowField)
                        st.bind(p++, toStorage(m_def.field(rowField), how.rowValues.at(r), false));
                }
            };
            {
                DbStatement st = m_db.prepare(
                    QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 t JOIN %4 ON t.%5 = m.column2")
                        .arg(m_table, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")),
                             listOf(rows, rowField >= 0, rowCast), m_keyColumn));
                // The values of the column list come first in the text, then the list of rows.
                bindAll(st, uniform);
                // E.g. with 3 uniform values the row list starts at placeholder 4.
                bindRows(st, int(uniform.size()) + 1, rowField >= 0);
                st.run();
            }
            // The blob copies need only the key pairs.
            const QString pairs = listOf(rows, false, {});
            for (int b : std::as_const(m_blobFields)) {
                DbStatement st = m_db.prepare(
                    QStringLiteral(
                        "INSERT INTO blb.%1 (\"RID\", \"V\") SELECT m.column1, b.\"V\" FROM blb.%1 b JOIN %2 "
                        "ON b.\"RID\" = m.column2")
                        .arg(TableDef::quoted(m_def.field(b).name), pairs));
                bindRows(st, 1, false);
                st.run();
            }
        }
    });
    // The cursor reads its row again where it stands: the copies may be among its rows. A
    // position not read yet is read as it is, not twice.
    if (m_pending == Pending::None)
        repositionAfterDelete(int(made.size()));
    return made;
}

// Rereads the cursor after rows changed under it: at the current row's key if there is one,
// otherwise from the first row. A count of zero changes nothing.
void DbTable::repositionAfterDelete(int deleted)
{
    if (deleted <= 0)
        return;
    m_blobCacheKey = -1;
    const RowRef ref = current();
    if (ref.valid()) {
        const Row at = orderRow(ref);
        invalidate(Pending::AtKey, &at);
    } else {
        invalidate(Pending::First);
    }
}

// Deletes every row and every blob row and, for a table with an AutoInc field, restarts its keys.
// No undo is given, so inside a user transaction this runs under a savepoint.
void DbTable::emptyTable()
{
    checkWritable();
    if (m_state != State::Browse)
        cancel();
    runInWriteTransaction([&]() {
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(m_table));
        for (int fi : std::as_const(m_blobFields))
            m_db.exec(QStringLiteral("DELETE FROM blb.%1").arg(TableDef::quoted(m_def.field(fi).name)));
        if (m_def.autoIncField() >= 0)
            m_db.restartRowKeys(m_def.name());
    });
    m_blobCacheKey = -1;
    invalidate(Pending::First);
}

// Opens the caller's transaction; from now on every write goes through the savepoint or undo paths
// of runInWriteTransaction until commit or rollback. Only one may be active.
void DbTable::startTransaction()
{
    checkWritable();
    if (m_userTransaction)
        fail(tr("a transaction is already active."));
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_userTransaction = true;
    dropCache();
}

// Commits the caller's transaction and announces the changes. If an error already ended it, the
// table is reset to its first row and the loss is reported instead.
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

// Discards any pending edit, rolls back if the transaction is still active and resets the cursor
// to its first row; the flag is cleared in either case.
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
