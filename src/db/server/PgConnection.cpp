#include "db/server/PgConnection.h"

#include "db/server/ServerError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <libpq-fe.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Reason = ServerError::Reason;

constexpr Oid kByteaOid = 17;

// libpq's message on one line.
QString oneLine(const char *message) { return QString::fromUtf8(message).simplified(); }

// What a failed login means. libpq gives no code for it, only the server's or its own text.
Reason connectFailure(const QString &message)
{
    const QString m = message.toLower();
    if (m.contains(QLatin1String("no pg_hba.conf entry")) || m.contains(QLatin1String("peer authentication failed"))
        || m.contains(QLatin1String("ident authentication failed")))
        return Reason::NotAllowed;
    if (m.contains(QLatin1String("password authentication failed")) || m.contains(QLatin1String("no password supplied"))
        || m.contains(QLatin1String("authentication failed")))
        return Reason::PasswordRefused;
    if (m.contains(QLatin1String("role \"")) && m.contains(QLatin1String("does not exist")))
        return Reason::RoleMissing;
    if (m.contains(QLatin1String("database \"")) && m.contains(QLatin1String("does not exist")))
        return Reason::DatabaseMissing;
    return Reason::Unreachable;
}

QString reasonMessage(Reason reason, const ServerUri &uri, const QString &detail)
{
    switch (reason) {
    case Reason::Unreachable:
        return PgConnection::tr(
                   "The database server of %1 cannot be reached (%2). Check that the server runs and that the "
                   "host and port in the address are right.")
            .arg(uri.text(), detail);
    case Reason::PasswordRefused:
        return PgConnection::tr(
                   "The database server refused the login of %1 (%2). Check the user's password in the password "
                   "file ~/.pgpass, the service file or PGPASSWORD.")
            .arg(uri.text(), detail);
    case Reason::NotAllowed:
        return PgConnection::tr(
                   "The database server does not let the user of %1 in from here (%2). The server's pg_hba.conf "
                   "needs a line for this user and computer.")
            .arg(uri.text(), detail);
    case Reason::RoleMissing:
        return PgConnection::tr(
                   "The user named in %1 does not exist on the database server (%2). Create the role on the "
                   "server or correct the user in the address.")
            .arg(uri.text(), detail);
    case Reason::DatabaseMissing:
        return PgConnection::tr("The database named in %1 does not exist on the server (%2). Create it on the server "
                                "(createdb) or correct the database in the address.")
            .arg(uri.text(), detail);
    case Reason::SchemaMissing:
        return PgConnection::tr("The schema %1 does not exist in the database of %2. Create the Orvanta database with "
                                "'orvanta-cli db create' or correct the schema in the address.")
            .arg(uri.schema(), uri.text());
    case Reason::ConnectionLost:
        return PgConnection::tr(
                   "The connection to the database server of %1 was lost (%2). Check that the server runs, "
                   "then try again.")
            .arg(uri.text(), detail);
    case Reason::Statement:
        break;
    }
    return PgConnection::tr("The database server refused an operation on %1: %2").arg(uri.text(), detail);
}

QByteArray parameterText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

PgConnection::PgConnection(const ServerUri &uri) : m_uri(uri)
{
    // Only a parsed address has a checked schema and no password.
    if (!uri.isValid())
        throw DatabaseError(tr("No server address was given."));
    // The address comes last so that what it says wins over these defaults.
    // Dates in the one form PgResult reads, whatever the server's defaults are, set as the
    // session starts (no statement needed unless the address sets options of its own).
    const char *keywords[] = {
        "connect_timeout", "fallback_application_name", "client_encoding", "options", "dbname", nullptr};
    const QByteArray conninfo = uri.conninfo().toUtf8();
    const char *values[] = {"20", "orvanta", "UTF8", "-c datestyle=ISO,YMD", conninfo.constData(), nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn)
        throw ServerError(Reason::Unreachable, reasonMessage(Reason::Unreachable, uri, tr("out of memory")),
                          uri.text());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString detail = oneLine(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        m_conn = nullptr;
        const Reason reason = connectFailure(detail);
        throw ServerError(reason, reasonMessage(reason, uri, detail), uri.text());
    }
    prepareSession();
}

void PgConnection::prepareSession()
{
    // A session made again has none of the old one's prepared statements.
    m_prepared.clear();
    m_runs.clear();
    // The server reports the date style the session started with.
    if (qstrcmp(PQparameterStatus(m_conn, "DateStyle"), "ISO, YMD") != 0)
        exec(QStringLiteral("SET datestyle TO ISO, YMD"));
    if (m_usingSchema)
        enterSchema(m_listening);
    else if (m_listening)
        listen();
}

void PgConnection::reconnectIfLost()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // What the lost session had begun is gone with it; the caller learns that from the
    // statement that failed and gives the transaction up (rollback) before anything else.
    if (m_inTransaction)
        throw ServerError(Reason::ConnectionLost,
                          reasonMessage(Reason::ConnectionLost, m_uri, tr("the transaction was lost")), m_uri.text());
    PQreset(m_conn);
    ++m_sessions;
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString detail = oneLine(PQerrorMessage(m_conn));
        const Reason reason = connectFailure(detail);
        throw ServerError(reason, reasonMessage(reason, m_uri, detail), m_uri.text());
    }
    prepareSession();
}

PgConnection::~PgConnection()
{
    PQclear(m_failedAhead);
    if (m_conn)
        PQfinish(m_conn);
}

namespace {

// A statement's parameters in libpq's arrays.
struct BoundParameters {
    explicit BoundParameters(const QVariantList &params)
        : texts(params.size()), values(params.size(), nullptr), lengths(params.size(), 0), formats(params.size(), 0),
          types(params.size(), 0)
    {
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QByteArray) {
                texts[i] = v.toByteArray();
                formats[i] = 1;
                types[i] = kByteaOid;
            } else {
                texts[i] = parameterText(v);
            }
            values[i] = texts[i].constData();
            lengths[i] = int(texts[i].size());
        }
    }
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

bool succeeded(const PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

QByteArray PgConnection::preparedName(const QString &sql, const QVariantList &params, bool pipelined)
{
    constexpr int kMostPrepared = 400;
    static const QStringList kinds {QStringLiteral("SELECT "), QStringLiteral("INSERT "), QStringLiteral("UPDATE "),
                                    QStringLiteral("DELETE ")};
    if (std::none_of(kinds.begin(), kinds.end(), [&](const QString &k) { return sql.startsWith(k); }))
        return {};
    QString key = sql;
    key += QChar(0);
    for (const QVariant &v : params)
        key += v.typeId() == QMetaType::QByteArray && !v.isNull() ? QLatin1Char('b') : QLatin1Char('t');
    const auto it = m_prepared.constFind(key);
    if (it != m_prepared.constEnd())
        return *it;
    if (m_runs.size() > 4 * kMostPrepared)
        m_runs.clear(); // texts met once or twice (lists of varying length) are forgotten
    if (m_prepared.size() >= kMostPrepared || ++m_runs[key] < 3)
        return {};
    m_runs.remove(key);
    const QByteArray name = "orv" + QByteArray::number(++m_preparedSerial);
    BoundParameters p(params);
    if (pipelined) {
        if (PQsendPrepare(m_conn, name.constData(), sql.toUtf8().constData(), int(params.size()), p.types.data()) != 1)
            return {};
    } else {
        PGresult *result =
            PQprepare(m_conn, name.constData(), sql.toUtf8().constData(), int(params.size()), p.types.data());
        if (!succeeded(result))
            throwStatementError(result);
        PQclear(result);
    }
    m_prepared.insert(key, name);
    if (pipelined)
        m_preparedNow << key;
    return name;
}

PgResult PgConnection::exec(const QString &sql, const QVariantList &params)
{
    takeAnswersAhead();
    reconnectIfLost();
    const QByteArray name = preparedName(sql, params, false);
    BoundParameters p(params);
    PGresult *result = name.isEmpty()
                           ? PQexecParams(m_conn, sql.toUtf8().constData(), int(params.size()), p.types.data(),
                                          p.values.data(), p.lengths.data(), p.formats.data(), 0)
                           : PQexecPrepared(m_conn, name.constData(), int(params.size()), p.values.data(),
                                            p.lengths.data(), p.formats.data(), 0);
    if (!succeeded(result))
        throwStatementError(result);
    return PgResult(result);
}

bool PgConnection::sendStatement(const Statement &statement)
{
    const QByteArray name = preparedName(statement.sql, statement.params, true);
    BoundParameters p(statement.params);
    if (!name.isEmpty())
        return PQsendQueryPrepared(m_conn, name.constData(), int(statement.params.size()), p.values.data(),
                                   p.lengths.data(), p.formats.data(), 0)
               == 1;
    return PQsendQueryParams(m_conn, statement.sql.toUtf8().constData(), int(statement.params.size()), p.types.data(),
                             p.values.data(), p.lengths.data(), p.formats.data(), 0)
           == 1;
}

PgResult PgConnection::execAll(const QList<Statement> &statements)
{
    if (statements.size() == 1)
        return exec(statements.first().sql, statements.first().params);
    takeAnswersAhead();
    reconnectIfLost();
    return finishPipeline(sendPipeline(statements));
}

namespace {

// At most this many batches sent ahead wait for their answers at a time: the server works
// through one while the next ones arrive (waiting for each batch's answers before sending
// the next left both sides idle a third of an import), and its answers to them (a few
// bytes a statement) stay far below what the socket holds, so that neither side waits on
// a full socket while the other writes.
constexpr int kMostAhead = 4;

} // namespace

void PgConnection::sendAhead(const QList<Statement> &statements)
{
    if (statements.isEmpty())
        return;
    // The answers of the oldest batches first when enough are on their way, and all of them
    // when the session was lost meanwhile (that failure is theirs).
    while (m_syncsAhead >= kMostAhead)
        takeOneAnswerAhead();
    if (m_syncsAhead > 0 && PQstatus(m_conn) != CONNECTION_OK)
        takeAnswersAhead();
    if (m_syncsAhead == 0)
        reconnectIfLost();
    if (!sendPipeline(statements)) {
        // libpq could not send them: the session is broken. What was sent before may or
        // may not have run; the transaction is lost either way.
        m_syncsAhead = 0;
        PQclear(std::exchange(m_failedAhead, nullptr));
        finishPipeline(false);
    }
    ++m_syncsAhead;
}

void PgConnection::takeOneAnswerAhead()
{
    if (takeUntilSync(true, &m_failedAhead, nullptr)) {
        --m_syncsAhead;
        return;
    }
    m_lostAhead = true;
    m_syncsAhead = 0;
}

void PgConnection::takeAnswersAhead(bool report)
{
    if (m_syncsAhead == 0 && !m_failedAhead && !m_lostAhead)
        return;
    while (m_syncsAhead > 0)
        takeOneAnswerAhead();
    PQexitPipelineMode(m_conn);
    PGresult *failed = std::exchange(m_failedAhead, nullptr);
    if (!std::exchange(m_lostAhead, false) && !failed)
        return;
    forgetPreparedNow();
    if (report)
        throwStatementError(failed);
    PQclear(failed);
}

bool PgConnection::sendPipeline(const QList<Statement> &statements)
{
    if (PQenterPipelineMode(m_conn) != 1)
        throwStatementError(nullptr);
    // What earlier batches still on their way prepared stays listed until their answers
    // are in.
    if (m_syncsAhead == 0)
        m_preparedNow.clear();
    bool sent = true;
    for (const Statement &statement : statements)
        if (!(sent = sendStatement(statement)))
            break;
    // In blocking mode the sync also sends everything still in libpq's buffer.
    return sent && PQpipelineSync(m_conn) == 1;
}

bool PgConnection::takeUntilSync(bool sent, PGresult **failed, PgResult *last)
{
    // Every statement's result (or its PGRES_PIPELINE_ABORTED after a failure), each
    // followed by a null, then the sync's; the first failure is the one kept.
    for (;;) {
        PGresult *result = PQgetResult(m_conn);
        if (!result) {
            if (!sent || PQstatus(m_conn) != CONNECTION_OK)
                return false;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            return true;
        }
        if (succeeded(result) && last)
            *last = PgResult(result);
        else if (!succeeded(result) && !*failed && status != PGRES_PIPELINE_ABORTED)
            *failed = result;
        else
            PQclear(result);
    }
}

void PgConnection::forgetPreparedNow()
{
    // Statements prepared in a pipeline that failed may not have been (the server skips
    // what follows a failure): they are prepared again under new names when next used.
    for (const QString &key : std::as_const(m_preparedNow))
        m_prepared.remove(key);
}

PgResult PgConnection::finishPipeline(bool sent)
{
    PGresult *failed = nullptr;
    PgResult last;
    const bool synced = takeUntilSync(sent, &failed, &last);
    PQexitPipelineMode(m_conn);
    // A session lost before the sync's answer: what was sent may or may not have run.
    if (failed || !sent || !synced) {
        forgetPreparedNow();
        throwStatementError(failed);
    }
    return last;
}

void PgConnection::execCommands(const QString &sql)
{
    takeAnswersAhead();
    reconnectIfLost();
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
        throwStatementError(result);
    PQclear(result);
}

void PgConnection::copyIn(const QString &sql)
{
    takeAnswersAhead();
    reconnectIfLost();
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    if (!result || PQresultStatus(result) != PGRES_COPY_IN)
        throwStatementError(result);
    PQclear(result);
}

void PgConnection::putCopyData(const QByteArray &data)
{
    if (PQputCopyData(m_conn, data.constData(), int(data.size())) != 1)
        throwStatementError(nullptr);
}

void PgConnection::endCopy()
{
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        throwStatementError(nullptr);
    // The COPY's own result, then the end of the results.
    PGresult *failed = nullptr;
    while (PGresult *result = PQgetResult(m_conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !failed)
            failed = result;
        else
            PQclear(result);
    }
    if (failed)
        throwStatementError(failed);
}

void PgConnection::cancelCopy()
{
    if (PQputCopyEnd(m_conn, "stopped") != 1)
        return;
    while (PGresult *result = PQgetResult(m_conn))
        PQclear(result);
}

void PgConnection::throwStatementError(pg_result *result)
{
    const PgResult owner(result);
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    // A statement's own message (in a pipeline the connection's may be a later one).
    const char *own = result ? PQresultErrorMessage(result) : nullptr;
    const QString detail = oneLine(own && *own ? own : PQerrorMessage(m_conn));
    Reason reason = Reason::Statement;
    // An error without a code is libpq's own: a server that went away (shut down at once)
    // can leave the session looking sound until libpq reads from it again.
    if (state.isEmpty() && PQstatus(m_conn) == CONNECTION_OK)
        PQconsumeInput(m_conn);
    if (PQstatus(m_conn) == CONNECTION_BAD || state.startsWith(QLatin1String("08"))
        || state.startsWith(QLatin1String("57P")))
        reason = Reason::ConnectionLost;
    else if (state == QLatin1String("3F000"))
        reason = Reason::SchemaMissing;
    // A failure that a caller catches still ends the transaction: its commit names it.
    if (m_inTransaction && m_transactionFailure.isEmpty())
        m_transactionFailure = detail;
    throw ServerError(reason, reasonMessage(reason, m_uri, detail), m_uri.text(), state);
}

void PgConnection::begin(bool readOnly)
{
    m_transactionFailure.clear();
    exec(readOnly ? QStringLiteral("BEGIN READ ONLY") : QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void PgConnection::commit()
{
    // COMMIT of a transaction that an error has aborted succeeds as a rollback, and one
    // on a session made again would commit nothing: both are failures.
    const bool failed = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
    try {
        exec(failed ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
    } catch (...) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
    if (failed)
        throw ServerError(Reason::Statement,
                          reasonMessage(Reason::Statement, m_uri,
                                        tr("the transaction failed and was rolled back: %1")
                                            .arg(std::exchange(m_transactionFailure, QString()))),
                          m_uri.text());
}

bool PgConnection::transactionFailed()
{
    takeAnswersAhead(false);
    return PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

void PgConnection::rollback()
{
    takeAnswersAhead(false);
    m_inTransaction = false;
    // A lost session took its transaction with it.
    if (PQstatus(m_conn) == CONNECTION_OK)
        exec(QStringLiteral("ROLLBACK"));
}

void PgConnection::listen()
{
    // The channel is the schema's name; LISTEN takes it as an identifier.
    exec(QStringLiteral("LISTEN %1").arg(m_uri.quotedSchema()));
    m_listening = true;
}

QStringList PgConnection::notifications(QStringList *byOthers)
{
    QStringList tables;
    takeAnswersAhead();
    if (PQconsumeInput(m_conn) != 1)
        throwStatementError(nullptr);
    while (PGnotify *notice = PQnotifies(m_conn)) {
        if (QString::fromUtf8(notice->relname) == m_uri.schema()) {
            tables << QString::fromUtf8(notice->extra);
            if (byOthers && notice->be_pid != PQbackendPID(m_conn))
                *byOthers << tables.last();
        }
        PQfreemem(notice);
    }
    return tables;
}

bool PgConnection::schemaExists()
{
    return exec(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {m_uri.schema()}).rows() > 0;
}

void PgConnection::useSchemaAndListen() { enterSchema(true); }

void PgConnection::useSchema() { enterSchema(false); }

void PgConnection::enterSchema(bool andListen)
{
    // One round trip: a search path naming a missing schema harms nothing, nor does a
    // channel listened to in a session that is then given up.
    QList<Statement> statements;
    if (andListen)
        statements << Statement {QStringLiteral("LISTEN %1").arg(m_uri.quotedSchema()), {}};
    statements << Statement {QStringLiteral("SELECT set_config('search_path', $1, false), "
                                            "EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = $2)"),
                             {m_uri.quotedSchema(), m_uri.schema()}};
    const PgResult found = execAll(statements);
    if (andListen)
        m_listening = true;
    if (!found.value(0, 1).toBool())
        throw ServerError(Reason::SchemaMissing, reasonMessage(Reason::SchemaMissing, m_uri, QString()), m_uri.text());
    m_usingSchema = true;
}
