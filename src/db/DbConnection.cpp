#include "db/DbConnection.h"

#include "db/TableDef.h"
#include "db/server/PgResult.h"
#include "db/server/ServerDialect.h"
#include "db/server/ServerError.h"
#include "db/server/ServerSession.h"
#include "db/server/ServerUri.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DbConnection", text); }

bool startsWithWord(const QString &sql, QLatin1StringView word)
{
    return sql.startsWith(word, Qt::CaseInsensitive)
           && (sql.size() == word.size() || !sql.at(word.size()).isLetterOrNumber());
}

} // namespace

DbConnection::DbConnection() = default;
DbConnection::~DbConnection() { close(); }

void DbConnection::openServer(const ServerUri &uri, const QString &table, const QString &keyColumn)
{
    close();
    m_uri = std::make_unique<ServerUri>(uri);
    m_serverText = uri.text();
    m_serverTable = table;
    m_keyColumn = keyColumn;
}

void DbConnection::close()
{
    if (m_session && m_began && m_session->inTransaction(m_transaction)) {
        try {
            m_session->rollback();
        } catch (...) {}
    }
    m_began = false;
    m_session.reset();
    m_uri.reset();
    m_serverTable.clear();
    m_serverText.clear();
    m_lite.close();
}

void DbConnection::connectServer()
{
    if (!m_session)
        m_session = ServerSession::forAddress(*m_uri);
}

DbStatement DbConnection::prepare(const QString &sql)
{
    if (!isServer())
        return DbStatement(m_lite.prepare(sql));
    QString translated = ServerDialect::translate(sql, m_serverTable);
    // Inserts into the table give back the row key they made or were given.
    const QString into = QStringLiteral("INSERT INTO ") + TableDef::quoted(m_serverTable);
    if (translated.startsWith(into) && (translated.size() == into.size() || translated.at(into.size()).isSpace()))
        translated += QStringLiteral(" RETURNING ") + TableDef::quoted(m_keyColumn);
    return DbStatement(this, translated);
}

DbStatement DbConnection::prepareOnce(const QString &sql)
{
    return isServer() ? prepare(sql) : m_lite.prepareOnce(sql);
}

void DbConnection::exec(const QString &sql)
{
    if (!isServer()) {
        m_lite.exec(sql);
        return;
    }
    // The engine's own statements: no ';' inside their texts.
    for (const QString &part : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            prepare(part.trimmed()).run();
}

QVariant DbConnection::scalar(const QString &sql)
{
    DbStatement st = prepareOnce(sql);
    return st.step() ? st.columnValue(0) : QVariant();
}

void DbConnection::runServerCommand(const QString &sql)
{
    connectServer();
    if (startsWithWord(sql, QLatin1StringView("BEGIN"))) {
        if (inTransaction())
            throw DatabaseError(tr("Table %1: a transaction is already active.").arg(m_serverTable), m_serverText);
        m_transaction = m_session->begin();
        m_began = true;
    } else if (startsWithWord(sql, QLatin1StringView("COMMIT")) || startsWithWord(sql, QLatin1StringView("END"))) {
        if (!inTransaction())
            throw DatabaseError(tr("Table %1: no transaction is active.").arg(m_serverTable), m_serverText);
        m_began = false;
        m_session->commit();
    } else {
        if (inTransaction())
            m_session->rollback();
        m_began = false;
    }
}

PgResult DbConnection::runOnServer(const QString &sql, const QVariantList &params)
{
    if (startsWithWord(sql, QLatin1StringView("BEGIN")) || startsWithWord(sql, QLatin1StringView("COMMIT"))
        || startsWithWord(sql, QLatin1StringView("END"))
        || (startsWithWord(sql, QLatin1StringView("ROLLBACK")) && !sql.contains(QLatin1String(" TO ")))) {
        runServerCommand(sql);
        return PgResult();
    }
    if (startsWithWord(sql, QLatin1StringView("PRAGMA")))
        return PgResult(); // the files' settings: nothing to do on a server
    connectServer();
    if (params.isEmpty() && startsWithWord(sql, QLatin1StringView("RELEASE")) && m_session->inAnyTransaction()) {
        m_session->holdRelease(sql);
        return PgResult();
    }
    PgResult result = m_session->exec(sql, params);
    m_changes = int(result.affectedRows());
    if (sql.contains(QLatin1String(" RETURNING ")) && result.rows() > 0) {
        m_lastInsert = result.value(0, 0).toLongLong();
        // A row given its key must not meet that key again from the identity column: the
        // folder never hands out a key twice.
        const QString into = QStringLiteral("INSERT INTO %1 (").arg(TableDef::quoted(m_serverTable));
        const qsizetype values = sql.indexOf(QLatin1String(" VALUES "));
        const qsizetype key = sql.indexOf(TableDef::quoted(m_keyColumn));
        if (sql.startsWith(into) && key > 0 && key < values)
            m_session->exec(
                QStringLiteral("SELECT setval(s::regclass, $2) FROM (SELECT pg_get_serial_sequence($1, $3) AS s) q "
                               "WHERE s IS NOT NULL AND $2 > COALESCE(pg_sequence_last_value(s::regclass), 0)"),
                {m_uri->quotedSchema() + QLatin1Char('.') + TableDef::quoted(m_serverTable), m_lastInsert,
                 m_keyColumn});
    }
    return result;
}

qint64 DbConnection::lastInsertRowId() const { return isServer() ? m_lastInsert : m_lite.lastInsertRowId(); }
int DbConnection::changes() const { return isServer() ? m_changes : m_lite.changes(); }

bool DbConnection::inTransaction()
{
    if (!isServer())
        return m_lite.inTransaction();
    if (m_began && !(m_session && m_session->inTransaction(m_transaction)))
        m_began = false;
    return m_began;
}

qint64 DbConnection::dataVersion(bool blobFile)
{
    if (!isServer())
        return m_lite
            .scalar(blobFile ? QStringLiteral("PRAGMA blb.data_version") : QStringLiteral("PRAGMA main.data_version"))
            .toLongLong();
    if (blobFile)
        return 0; // the side tables notify as their table
    connectServer();
    return m_session->dataVersion(m_serverTable);
}

bool DbConnection::transactionRunning()
{
    if (!isServer())
        return m_lite.inTransaction();
    return m_session && m_session->inAnyTransaction();
}

QStringList DbConnection::takeChangesOfOthers()
{
    if (!m_session)
        return {};
    try {
        return m_session->takeChangesOfOthers();
    } catch (const ServerError &) {
        // A lost session: the next statement says so, and makes it again.
        return {};
    }
}

void DbConnection::restartRowKeys(const QString &table)
{
    if (!isServer()) {
        SqliteStatement st = m_lite.prepare(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"));
        st.bindText(1, table);
        st.run();
        return;
    }
    connectServer();
    m_session->exec(
        QStringLiteral("SELECT setval(s::regclass, 1, false) FROM (SELECT pg_get_serial_sequence($1, $2) AS s) q "
                       "WHERE s IS NOT NULL"),
        {m_uri->quotedSchema() + QLatin1Char('.') + TableDef::quoted(m_serverTable), m_keyColumn});
}
