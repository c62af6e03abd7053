#pragma once

#include "db/SqliteStatement.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

// One SQLite connection with the settings every table file uses: rollback journal (no
// -wal file), full synchronous commits, and a busy handler that retries a locked file
// 15 times 100 ms apart before giving up. Every failing return code becomes a
// DatabaseError that names the file and what was being done.
class SqliteDb
{
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // Opens (or with create, creates) the file. label names the file in messages.
    void open(const QString &path, bool readOnly, bool create = false);
    // Names the file now and runs connect (which opens it and sets it up) at the first
    // statement: a table that is never read costs no connection.
    void openOnFirstUse(const QString &path, std::function<void()> connect);
    void close();
    bool isOpen() const { return m_db != nullptr || m_connect != nullptr; }
    // False while a connection waits for its first statement.
    bool isConnected() const { return m_db != nullptr; }
    const QString &path() const { return m_path; }
    // Null until the connection is made (see openOnFirstUse).
    sqlite3 *handle() const { return m_db; }

    // Attaches another file under the schema name.
    void attach(const QString &path, const QString &schema, bool readOnly, bool create = false);
    void detach(const QString &schema);

    void exec(const QString &sql);
    // A cached prepared statement (a fresh one when the cached one is in use).
    SqliteStatement prepare(const QString &sql);
    // A statement that is not cached (one-off SQL such as schema changes).
    SqliteStatement prepareOnce(const QString &sql);
    // First column of the first row, null when there is no row.
    QVariant scalar(const QString &sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    // Throws DatabaseError for any code other than OK, ROW and DONE.
    void check(int rc, const QString &what) const;
    [[noreturn]] void fail(int rc, const QString &what) const;

    // Busy handling: count retries spaced intervalMs apart (default 15 x 100 ms).
    void setBusyRetries(int count, int intervalMs);
    static int defaultBusyRetries() { return 15; }
    static int defaultBusyIntervalMs() { return 100; }
    // Turns a local path into the URI form SQLite opens (with ?mode=ro when read-only).
    static QByteArray fileUri(const QString &path, bool readOnly, bool create);

private:
    struct Cached;
    static int busyHandler(void *self, int count);
    // The file of the connection that is damaged (the main file when none is attached).
    QString damagedFile() const;
    void clearCache();
    // Makes the connection that openOnFirstUse deferred; a failure leaves it deferred, so
    // that the next statement reports it again.
    void connectNow();

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::function<void()> m_connect;
    QHash<QString, std::shared_ptr<Cached>> m_cache;
    int m_busyRetries = defaultBusyRetries();
    int m_busyIntervalMs = defaultBusyIntervalMs();
};
