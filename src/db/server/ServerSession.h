#pragma once

#include "db/server/PgConnection.h"

#include <QHash>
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
    quint64 begin();
    // Leaves it; the last one to leave commits it. Throws when the commit fails (nothing
    // of the transaction is saved then).
    void commit();
    // Takes back the whole shared transaction.
    void rollback();
    // True while the transaction number began is still running (not ended by a rollback).
    // After a failed statement it runs on, but only a rollback to a savepoint or of the
    // whole makes the server take statements again; committing it fails.
    bool inTransaction(quint64 number) const;
    bool inAnyTransaction() const { return m_depth > 0; }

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

    PgConnection m_connection;
    QString m_heldRelease;
    int m_depth = 0;
    quint64 m_transaction = 0;
    QHash<QString, qint64> m_versions;
    QStringList m_changesOfOthers;
    qint64 m_allVersion = 0; // added to every table's version (lost sessions)
    quint64 m_sessionSeen = 1;
};
