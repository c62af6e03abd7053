#pragma once

#include "db/server/PgResult.h"
#include "db/server/ServerUri.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct pg_conn;

// One connection to a PostgreSQL server (libpq), open for the life of the object.
// Statements take their values as bound parameters only ($1, $2 ...), never pasted into
// the text. Failures throw ServerError with a message that names what to fix.
class PgConnection
{
    Q_DECLARE_TR_FUNCTIONS(PgConnection)

public:
    // Connects to the server of uri; throws ServerError (server not reachable, password
    // refused, database missing ...). The schema is not looked at: see useSchema().
    explicit PgConnection(const ServerUri &uri);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    const ServerUri &uri() const { return m_uri; }

    // Runs one statement. The statement that meets a session the server has dropped fails
    // (ConnectionLost: it may or may not have run); the next one connects again (with the
    // session's settings), unless a transaction was running: then every statement fails
    // until rollback() gives the transaction up. A QByteArray parameter is sent as bytea, a null QVariant as
    // NULL, bool, numbers, QDate and QDateTime in PostgreSQL's text forms, everything else
    // as text; the server gives each parameter the type its place in the statement needs.
    PgResult exec(const QString &sql, const QVariantList &params = {});
    // Several commands without parameters or rows, separated by ';', in one round trip;
    // the first that fails ends them and throws as exec() does.
    void execCommands(const QString &sql);
    // Statements with their parameters sent together and answered in one round trip
    // (libpq's pipeline mode); returns the result of the last. The first that fails ends
    // them (the later ones are not run) and throws as exec() does.
    struct Statement {
        QString sql;
        QVariantList params;
    };
    PgResult execAll(const QList<Statement> &statements);
    // Sends statements as execAll does without waiting for their answers, so that the
    // server works on them while the program goes on (writes that need no answer). Every
    // later call that speaks to the server first takes those answers, and throws as exec()
    // does when one of them failed (the first failure). A few such batches may be on their
    // way at once: sendAhead waits only for the oldest one's answers when too many are.
    void sendAhead(const QList<Statement> &statements);

    // COPY ... FROM STDIN: copyIn starts it, putCopyData sends rows in COPY's own form
    // (any number of whole or partial rows per call), endCopy finishes it and throws
    // ServerError when the server refused a row. A failure inside a transaction leaves it
    // failed: roll it back.
    void copyIn(const QString &sql);
    void putCopyData(const QByteArray &data);
    void endCopy();
    // Gives a started COPY up (its rows are not kept); never throws.
    void cancelCopy();

    // Transactions (one at a time; PgTransaction is the scope guard that rolls back).
    void begin(bool readOnly = false);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // A statement of the running transaction failed: the server takes no more of it.
    bool transactionFailed();

    // Change notices: after listen(), every committed change of a table of the address's
    // schema (by any session) leaves the main table's name in notifications(), which
    // returns and forgets those that have arrived, without waiting. byOthers gets those of
    // them that other sessions sent.
    void listen();
    QStringList notifications(QStringList *byOthers = nullptr);
    // How many sessions this connection has had: it grows when a lost session is made
    // again (notices sent in between are lost with it; listening goes on).
    quint64 sessionNumber() const { return m_sessions; }

    bool schemaExists();
    // Makes the address's schema the place of unqualified table names; throws ServerError
    // SchemaMissing when the database has no such schema.
    void useSchema();
    // useSchema() and listen() in one round trip.
    void useSchemaAndListen();

private:
    [[noreturn]] void throwStatementError(pg_result *result);
    void enterSchema(bool andListen);
    bool sendStatement(const Statement &statement);
    // Pipelines: enters the mode and sends statements (false when libpq could not send);
    // takes every answer up to the sync, leaves the mode, and throws for the first failure.
    bool sendPipeline(const QList<Statement> &statements);
    PgResult finishPipeline(bool sent);
    // The answers up to the next sync: the last success into *last (when given), the first
    // failure into *failed (when it holds none yet; the caller frees it). False when the
    // session was lost first, or (sent false) when no more answers came.
    bool takeUntilSync(bool sent, pg_result **failed, PgResult *last);
    void forgetPreparedNow();
    // The answers of what sendAhead sent, when some are still to come; report false: a
    // failure among them is only recorded (the caller is giving the transaction up).
    void takeAnswersAhead(bool report = true);
    // The answers of the oldest batch sent ahead (its first failure kept).
    void takeOneAnswerAhead();
    // The name of statement's server-side prepared form: made (sent first, without waiting
    // when pipelined) at the third run of the same text with the same kinds of values, so
    // that the server parses and plans a frequent statement once per session. Empty: run it
    // unnamed.
    QByteArray preparedName(const QString &sql, const QVariantList &params, bool pipelined);
    void prepareSession();
    void reconnectIfLost();

    ServerUri m_uri;
    pg_conn *m_conn = nullptr;
    bool m_inTransaction = false;
    bool m_usingSchema = false;
    bool m_listening = false;
    QString m_transactionFailure; // the first failed statement of the running transaction
    quint64 m_sessions = 1;
    QHash<QString, QByteArray> m_prepared; // statement text and value kinds -> name
    QHash<QString, int> m_runs;            // runs of texts not prepared (yet)
    QStringList m_preparedNow;             // prepared by the running pipelines
    int m_syncsAhead = 0;                  // batches sent ahead whose answers are still to be taken
    pg_result *m_failedAhead = nullptr;    // the first failure among the answers taken of them
    bool m_lostAhead = false;              // the session was lost while they were on their way
    quint64 m_preparedSerial = 0;
};
