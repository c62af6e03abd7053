#pragma once

#include "db/server/PgConnection.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// The one connection that the open tables of a server database share in one thread.
//
// Sharing it makes the tables' transactions one: the first table that begins a
// transaction begins it on the server, later ones join it, and it commits when the last of
// them commits. A rollback by any of them takes back the whole transaction; the others
// learn it from inTransaction(). So a change that spans tables (a copy, an import) is
// saved whole or not at all, as the folder's journal of unfinished operations makes it.
//
// The session listens for the change notifications of the database's tables: a table's
// data version grows with every commit that wrote it, by any program.
class ServerSession
{
public:
    // The session of this thread for the address, connected (and set to its schema) on the
    // first call; throws ServerError when the server or schema cannot be reached.
    static std::shared_ptr<ServerSession> forAddress(const ServerUri &uri);
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    PgConnection &connection() { return m_connection; }

    // The tables' statements. A row change on a server is guarded by a savepoint (SAVEPOINT,
    // the row's statements, RELEASE); the RELEASE is held back until the next statement,
    // and sent with it in one round trip when that is the next row's SAVEPOINT. Any other
    // statement sends it first; COMMIT and ROLLBACK make it needless.
    PgResult exec(const QString &sql, const QVariantList &params = {});
    void holdRelease(const QString &release);

    // Joins (or begins) the shared transaction; returns its number for inTransaction().
    // wholeOrNothing: it is an operation's (UnfinishedOperation), saved whole or not at all,
    // so that a failure anywhere in it fails all of it (see defersWrites()).
    quint64 begin(bool wholeOrNothing = false);
    // Leaves it; the last one to leave commits it. Throws when the commit fails (nothing
    // of the transaction is saved then).
    void commit();
    // Takes back the whole shared transaction.
    void rollback();
    // Takes back an operation's transaction after a failure inside it: until the
    // operation ends (rollback(), or the next operation's begin), no transaction begins,
    // so that nothing of the operation is saved piecemeal after it.
    void abandon();
    // True while the transaction number began is still running (not ended by a rollback).
    // After a failed statement it runs on, but only a rollback to a savepoint or of the
    // whole makes the server take statements again; committing it fails.
    bool inTransaction(quint64 number) const;
    bool inAnyTransaction() const { return m_depth > 0; }

    // Inside an operation's transaction rows need no savepoint each (a failed statement
    // fails the whole operation) and inserts whose answer nobody reads may wait: defer()
    // queues them, and they go to the server together, the rows of one statement as one
    // multi-row INSERT, in one round trip with the next statement that needs an answer
    // (or at commit). A queued insert that fails is reported by that statement.
    bool defersWrites() const { return m_wholeOrNothing && m_depth > 0; }
    void defer(const QString &sql, const QVariantList &params = {});
    // While writes are deferred: a key for a new row of table, taken ahead from the
    // sequence of its identity column keyColumn in blocks. Keys not used are given back at
    // commit when no later key was taken meanwhile, so that keys stay without gaps.
    qint64 reserveKey(const QString &table, const QString &keyColumn);
    // count such keys, ascending (empty when the table has no identity column).
    QList<qint64> reserveKeys(const QString &table, const QString &keyColumn, int count);
    bool isReservedKey(const QString &table, qint64 key) const;
    // Whether the table has a unique index besides its key (asked once): a failed insert
    // into it is reported at once, never deferred.
    bool hasUniqueIndex(const QString &table);

    // Grows with every commit that wrote the table (notified by the server) and whenever
    // the session had to be made again. Asks the server once, so that the notifications
    // of commits finished before the call have arrived.
    qint64 dataVersion(const QString &table);

    // The tables that other programs changed since the last call (each once), without
    // asking the server: what has arrived of their notices.
    QStringList takeChangesOfOthers();

private:
    explicit ServerSession(const ServerUri &uri);
    void collectNotifications();

    void sendHeldRelease();
    // Sends the queued inserts, then (when given) statement, in one round trip.
    PgResult flush(const PgConnection::Statement *statement = nullptr);
    void giveBackKeys();
    void endTransaction();

    struct Reserved {
        QString keyColumn;
        QList<qint64> free; // taken from the sequence, not used yet (ascending)
        QSet<qint64> handed;
        qint64 highest = 0;
        int block = 0;
    };

    PgConnection m_connection;
    QString m_heldRelease;
    int m_depth = 0;
    quint64 m_transaction = 0;
    bool m_wholeOrNothing = false;
    bool m_abandoned = false;
    QList<PgConnection::Statement> m_deferred;
    qsizetype m_deferredBytes = 0;
    QHash<QString, Reserved> m_reserved;
    QHash<QString, bool> m_uniqueIndex;
    QHash<QString, qint64> m_versions;
    QStringList m_changesOfOthers;
    qint64 m_allVersion = 0; // added to every table's version (lost sessions)
    quint64 m_sessionSeen = 1;
};
