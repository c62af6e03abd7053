/*
 * Wraps one SQLite connection and turns every failing result code into a SqliteError. open
 * connects at once. openOnFirstUse stores a connect function that connectNow runs before the first
 * exec or prepare. Statements come from prepare, which reuses cached statements guarded by a lease
 * flag, or from prepareOnce, which returns uncached ones. check and fail build a message that
 * depends on the primary result code. The busy handler sleeps between retries until the retry
 * count set by setBusyRetries is used up.
 */
#include "db/SqliteDb.h"

#include "db/SqliteError.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <utility>

#include <sqlite3.h>

// The stored code is a primary code because fail and open mask it with 0xff.
bool SqliteError::isBusy() const { return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED; }
bool SqliteError::isCorrupt() const { return m_code == SQLITE_CORRUPT || m_code == SQLITE_NOTADB; }

// prepare gives each statement a pointer to leased. While leased is true, prepare does not hand
// the same cached statement out again.
struct SqliteDb::Cached {
    sqlite3_stmt *stmt = nullptr;
    bool leased = false;
};

namespace {

// Case-insensitive comparisons beyond ASCII (locate and filters on names in any script).
void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A wrong argument count or a NULL argument gives NULL, as SQLite's own upper does.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // The text goes through QString, so letters outside ASCII are uppercased too. SQLITE_TRANSIENT
    // makes SQLite copy the result before upper is destroyed.
    const QByteArray upper = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(ctx, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

} // namespace

SqliteDb::~SqliteDb() { close(); }

QByteArray SqliteDb::fileUri(const QString &path, bool readOnly, bool create)
{
    // The mode parameter follows the flags in open: read-only gives "?mode=ro", and create is
    // ignored in that case.
    QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    if (readOnly)
        uri += "?mode=ro";
    else if (!create)
        uri += "?mode=rw";
    else
        uri += "?mode=rwc";
    return uri;
}

void SqliteDb::open(const QString &path, bool readOnly, bool create)
{
    // Any previous connection is closed and any pending deferred connect is dropped.
    close();
    m_path = path;
    const int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                      | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(fileUri(path, readOnly, create).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even on failure. Its message is more specific than
        // the generic one for rc, and the handle must still be closed.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw SqliteError(QCoreApplication::translate("SqliteDb", "The file %1 cannot be opened: %2").arg(path, msg),
                          path, rc & 0xff);
    }
    m_db = db;
    // With extended codes off, every code that fail sees is a primary code.
    sqlite3_extended_result_codes(m_db, 0);
    // The handler receives this, so the object must outlive the connection. The destructor closes
    // the connection first.
    sqlite3_busy_handler(m_db, &SqliteDb::busyHandler, this);
    // Registers orv_upper for SQL text. It is deterministic, so SQLite may use it in indexes and
    // constant folding.
    check(sqlite3_create_function_v2(m_db, "orv_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &upperFunction,
                                     nullptr, nullptr, nullptr),
          QStringLiteral("registering functions"));
}

void SqliteDb::openOnFirstUse(const QString &path, std::function<void()> connect)
{
    close();
    m_path = path;
    // No connection is made yet. isOpen is true because m_connect is set.
    m_connect = std::move(connect);
}

void SqliteDb::connectNow()
{
    if (!m_connect)
        return;
    // m_connect is cleared before the call. If connect calls open, whose close() resets m_connect,
    // the running function is not destroyed. Statements issued by connect also do not run
    // connectNow again.
    std::function<void()> connect = std::exchange(m_connect, nullptr);
    try {
        connect();
    } catch (...) {
        // The half-made connection is dropped and connect is restored, so the next statement tries
        // again and reports the failure again.
        close();
        m_connect = std::move(connect);
        throw;
    }
}

void SqliteDb::close()
{
    m_connect = nullptr;
    // Cached statements are finalized before the connection is closed.
    clearCache();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDb::clearCache()
{
    for (const auto &c : std::as_const(m_cache))
        sqlite3_finalize(c->stmt);
    m_cache.clear();
}

void SqliteDb::attach(const QString &path, const QString &schema, bool readOnly, bool create)
{
    // The ATTACH is not cached. The schema name is written into the SQL, while the URI carrying
    // the mode is bound as a parameter.
    SqliteStatement st = prepareOnce(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
    st.bindText(1, QString::fromUtf8(fileUri(path, readOnly, create)));
    try {
        st.run();
    } catch (const SqliteError &e) {
        // The error is thrown again so that it names the attached file instead of the main one,
        // keeping the code.
        throw SqliteError(
            QCoreApplication::translate("SqliteDb", "The file %1 cannot be opened: %2").arg(path, e.message()), path,
            e.code());
    }
}

void SqliteDb::detach(const QString &schema)
{
    // Cached statements may refer to the schema being detached, so they are finalized first.
    clearCache();
    exec(QStringLiteral("DETACH DATABASE %1").arg(schema));
}

void SqliteDb::exec(const QString &sql)
{
    connectNow();
    char *err = nullptr;
    // sqlite3_exec can run several statements separated by semicolons.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        // The first two words of the SQL describe the failed step, for example "DETACH DATABASE".
        fail(rc, sql.section(QLatin1Char(' '), 0, 1));
    }
}

SqliteStatement SqliteDb::prepare(const QString &sql)
{
    connectNow();
    auto it = m_cache.find(sql);
    // A cached statement that nobody holds is reused and marked as leased.
    if (it != m_cache.end() && !(*it)->leased) {
        (*it)->leased = true;
        return SqliteStatement(this, (*it)->stmt, false, &(*it)->leased);
    }
    // The cached statement is in use, so the caller gets an uncached one and the two users never
    // share a statement.
    if (it != m_cache.end())
        return prepareOnce(sql);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
          QStringLiteral("preparing a query"));
    // Keep the cache bounded: range and filter queries vary with the values' count only,
    // but a long session may still build many shapes.
    if (m_cache.size() >= 64) {
        // At 64 entries, every statement that is not leased is finalized and removed. Leased ones
        // stay, so the cache can remain above 64 while many are held.
        for (auto i = m_cache.begin(); i != m_cache.end();) {
            if (!(*i)->leased) {
                sqlite3_finalize((*i)->stmt);
                i = m_cache.erase(i);
            } else {
                ++i;
            }
        }
    }
    // A new entry starts leased because it is returned to the caller at once.
    auto cached = std::make_shared<Cached>();
    cached->stmt = stmt;
    cached->leased = true;
    m_cache.insert(sql, cached);
    return SqliteStatement(this, stmt, false, &cached->leased);
}

SqliteStatement SqliteDb::prepareOnce(const QString &sql)
{
    connectNow();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr),
          QStringLiteral("preparing a query"));
    return SqliteStatement(this, stmt, true, nullptr);
}

QVariant SqliteDb::scalar(const QString &sql)
{
    SqliteStatement st = prepareOnce(sql);
    // Steps only once: no row gives a null QVariant, and any further rows are ignored.
    return st.step() ? st.columnValue(0) : QVariant();
}

// Before the first statement nothing was inserted or changed.
qint64 SqliteDb::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int SqliteDb::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
// Autocommit off means a transaction is open. This is false while the connection is still
// deferred.
bool SqliteDb::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void SqliteDb::check(int rc, const QString &what) const
{
    // ROW and DONE count as success, so step results can pass through check.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc, what);
}

QString SqliteDb::damagedFile() const
{
    // Name index 0 is main and index 1 is temp, so a null name at index 2 means no file is
    // attached.
    if (!m_db || !sqlite3_db_name(m_db, 2))
        return m_path; // no file attached: the main one
    // SQLite does not say which file of the connection is damaged: the first that fails
    // a quick check is. Plain API calls, since a failure here must not throw again.
    for (int i = 0; const char *name = sqlite3_db_name(m_db, i); ++i) {
        const char *file = sqlite3_db_filename(m_db, name);
        // Schemas without a file name are skipped.
        if (!file || !*file)
            continue; // the temp schema
        // quick_check(1) stops at the first problem. An intact schema gives a single row reading
        // "ok".
        const QByteArray sql = "PRAGMA \"" + QByteArray(name) + "\".quick_check(1)";
        sqlite3_stmt *st = nullptr;
        bool ok = sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) == SQLITE_OK
                  && sqlite3_step(st) == SQLITE_ROW
                  && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        // The file of the first schema that fails is returned. If every schema passes, the main
        // path is returned.
        if (!ok)
            return QString::fromUtf8(file);
    }
    return m_path;
}

void SqliteDb::fail(int rc, const QString &what) const
{
    // The mask keeps the primary code: SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10).
    const int code = rc & 0xff;
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString msg;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        msg = QCoreApplication::translate("SqliteDb",
                                          "The file %1 is in use by another program; close it there and try again.")
                  .arg(m_path);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        // This names the damaged file, which can be an attached one instead of m_path.
        msg = QCoreApplication::translate("SqliteDb", "The file %1 is damaged (%2); check and repair the database.")
                  .arg(damagedFile(), detail);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        msg = QCoreApplication::translate("SqliteDb", "The file %1 cannot be written: it is read-only.").arg(m_path);
        break;
    case SQLITE_FULL:
        msg =
            QCoreApplication::translate("SqliteDb", "The disk is full while writing %1; free some space and try again.")
                .arg(m_path);
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        msg =
            QCoreApplication::translate("SqliteDb", "The file %1 cannot be read or written (%2).").arg(m_path, detail);
        break;
    default:
        // Only this fallback message includes what was being done.
        msg = QCoreApplication::translate("SqliteDb", "Error in %1 while %2: %3").arg(m_path, what, detail);
        break;
    }
    throw SqliteError(msg, m_path, code);
}

void SqliteDb::setBusyRetries(int count, int intervalMs)
{
    m_busyRetries = count;
    m_busyIntervalMs = intervalMs;
}

int SqliteDb::busyHandler(void *self, int count)
{
    const auto *db = static_cast<SqliteDb *>(self);
    // count is the number of earlier calls for this lock. With 15 retries, calls 0 to 14 sleep and
    // call 15 gives up, so SQLite returns BUSY after about 1.5 s. fail then reports the file as in
    // use.
    if (count >= db->m_busyRetries)
        return 0;
    // The sleep blocks the calling thread.
    QThread::msleep(static_cast<unsigned long>(db->m_busyIntervalMs));
    return 1;
}
