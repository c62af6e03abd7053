#pragma once

#include "db/DbStatement.h"
#include "db/SqliteDb.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class PgResult;
class ServerSession;
class ServerUri;

// The connection of one open table: its files through SQLite, or its tables in a schema
// of a PostgreSQL server (the session that the thread's tables of that database share).
// The table engine's statements are written once, in SQLite's words; on a server they are
// translated (ServerDialect) and transactions are the session's shared one.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // ---- the files (SQLite)
    void open(const QString &path, bool readOnly, bool create = false) { m_lite.open(path, readOnly, create); }
    void openOnFirstUse(const QString &path, std::function<void()> connect)
    {
        m_lite.openOnFirstUse(path, std::move(connect));
    }
    void attach(const QString &path, const QString &schema, bool readOnly, bool create = false)
    {
        m_lite.attach(path, schema, readOnly, create);
    }
    SqliteDb &sqlite() { return m_lite; }

    // ---- a server database: table is the table's name (for its side tables and its
    // change notifications), keyColumn its row key (given back by inserts). Connects at the
    // first statement.
    void openServer(const ServerUri &uri, const QString &table, const QString &keyColumn);
    bool isServer() const { return m_serverTable.size() > 0; }

    void close();
    bool isOpen() const { return isServer() || m_lite.isOpen(); }
    bool isConnected() const { return isServer() ? m_session != nullptr : m_lite.isConnected(); }
    const QString &path() const { return isServer() ? m_serverText : m_lite.path(); }

    // Several statements separated by ';'.
    void exec(const QString &sql);
    DbStatement prepare(const QString &sql);
    DbStatement prepareOnce(const QString &sql);
    QVariant scalar(const QString &sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction();

    // What grows when another connection commits a change of the table (SQLite's
    // data_version of the files; on a server, the session's count of notifications).
    qint64 dataVersion(bool blobFile = false);
    // True while a transaction runs on the connection (on a server: the shared one, begun
    // by this table or another).
    bool transactionRunning();
    // On a server: the tables of the database that other programs changed since the last
    // call (of any table of this thread). Empty for a folder and while the server cannot be
    // reached.
    QStringList takeChangesOfOthers();
    // count keys for new rows of table, whose row key is keyColumn (an AutoInc field), that
    // no other row has or will be given: taken from the server's sequence, or on a folder
    // after the highest key the table has handed out (inside the caller's write
    // transaction, which keeps other writers out until the rows are in).
    QVector<qint64> reserveRowKeys(const QString &table, const QString &keyColumn, int count);
    // Starts the row keys of table again at 1 (inside the caller's transaction).
    void restartRowKeys(const QString &table);

    // For DbStatement: runs a server statement and keeps what it changed.
    PgResult runOnServer(const QString &sql, const QVariantList &params);

private:
    void connectServer();
    void runServerCommand(const QString &sql);

    SqliteDb m_lite;
    // Server databases.
    std::unique_ptr<ServerUri> m_uri;
    QString m_serverText;
    QString m_serverTable;
    QString m_keyColumn;
    std::shared_ptr<ServerSession> m_session;
    quint64 m_transaction = 0;
    bool m_began = false;
    qint64 m_lastInsert = 0;
    int m_changes = 0;
};
