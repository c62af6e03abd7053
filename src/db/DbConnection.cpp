#include "db/DbConnection.h"

#include "db/TableDef.h"
#include "db/server/PgResult.h"
#include "db/server/ServerDialect.h"
#include "db/server/ServerError.h"
#include "db/server/ServerSession.h"
#include "db/server/ServerUri.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DbConnection", text); }

bool startsWithWord(const QString &sql, QLatin1StringView word)
{
    return sql.startsWith(word, Qt::CaseInsensitive)
           && (sql.size() == word.size() || !sql.at(word.size()).isLetterOrNumber());
}

// What deferInsert does with one statement text of a table: worked out once per text.
struct DeferShape {
    enum Kind { Now, AsItIs, Row } kind = Now;
    QString table, keyColumn; // the connection's, for which the shape holds
    QString body;             // Row: the text to queue (its key last when the row has none)
    int keyParam = -1;        // Row: the parameter giving the row's key; -1: a key is taken
};

DeferShape deferShape(const QString &table, const QString &keyColumn, const QString &sql)
{
    DeferShape shape;
    shape.table = table;
    shape.keyColumn = keyColumn;
    const QString into = QStringLiteral("INSERT INTO ");
    if (!sql.startsWith(into))
        return shape;
    // A memo's or blob's row in its side table, and rows copied inside the table (INSERT ...
    // SELECT with their keys): nobody reads their answers.
    if (sql.startsWith(into + QLatin1Char('"') + table + QLatin1Char('$'))
        || (sql.startsWith(into + TableDef::quoted(table) + QStringLiteral(" ("))
            && sql.contains(QLatin1String(") SELECT ")) && !sql.contains(QLatin1String(" RETURNING ")))) {
        shape.kind = DeferShape::AsItIs;
        return shape;
    }
    // A row of the table: it is deferred with its key, taken ahead when it has none.
    const QString returning = QStringLiteral(" RETURNING ") + TableDef::quoted(keyColumn);
    const QString head = into + TableDef::quoted(table) + QStringLiteral(" (");
    const qsizetype values = sql.indexOf(QLatin1String(") VALUES ("));
    if (!sql.startsWith(head) || !sql.endsWith(returning) || values < 0)
        return shape;
    const QStringList columns = sql.mid(head.size(), values - head.size()).split(QStringLiteral(", "));
    const QStringList marks =
        sql.mid(values + 10, sql.size() - returning.size() - 1 - values - 10).split(QStringLiteral(", "));
    if (columns.size() != marks.size())
        return shape;
    const qsizetype at = columns.indexOf(TableDef::quoted(keyColumn));
    if (at < 0) {
        shape.body = head + columns.join(QStringLiteral(", ")) + QStringLiteral(", ") + TableDef::quoted(keyColumn)
                     + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(", $")
                     + QString::number(marks.size() + 1) + QLatin1Char(')');
    } else {
        if (!marks.at(at).startsWith(QLatin1Char('$')))
            return shape;
        shape.keyParam = marks.at(at).mid(1).toInt() - 1;
        if (shape.keyParam < 0)
            return shape;
        shape.body = sql.left(sql.size() - returning.size());
    }
    shape.kind = DeferShape::Row;
    return shape;
}

// Inside an operation on a server: queues an insert of table or of one of its side tables
// (ServerSession::defer) and says what it inserted; false when it must run now.
bool deferInsert(ServerSession &session, const ServerUri &uri, const QString &table, const QString &keyColumn,
                 const QString &sql, const QVariantList &params, qint64 *inserted)
{
    if (params.isEmpty() || !sql.startsWith(QLatin1String("INSERT INTO ")))
        return false;
    // An import queues tens of thousands of rows of a few texts: each text is taken apart
    // once per thread.
    thread_local QHash<QString, DeferShape> shapes;
    auto known = shapes.find(sql);
    if (known == shapes.end() || known->table != table || known->keyColumn != keyColumn) {
        if (shapes.size() >= 500)
            shapes.clear();
        known = shapes.insert(sql, deferShape(table, keyColumn, sql));
    }
    const DeferShape shape = *known; // a copy: taking a key may run statements
    if (shape.kind == DeferShape::AsItIs) {
        session.defer(sql, params);
        return true;
    }
    if (shape.kind != DeferShape::Row || session.hasUniqueIndex(table))
        return false;
    qint64 key = 0;
    if (shape.keyParam < 0) {
        key = session.reserveKey(table, keyColumn);
        if (key <= 0)
            return false;
        QVariantList bound = params;
        bound << key;
        session.defer(shape.body, bound);
    } else {
        if (shape.keyParam >= params.size() || params.at(shape.keyParam).isNull())
            return false;
        key = params.at(shape.keyParam).toLongLong();
        if (!session.isReservedKey(table, key))
            session.defer(
                QStringLiteral("SELECT setval(s::regclass, $2) FROM (SELECT pg_get_serial_sequence($1, $3) AS s) q "
                               "WHERE s IS NOT NULL AND $2 > COALESCE(pg_sequence_last_value(s::regclass), 0)"),
                {uri.quotedSchema() + QLatin1Char('.') + TableDef::quoted(table), key, keyColumn});
        session.defer(shape.body, params);
    }
    *inserted = key;
    return true;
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
    // The engine's statements are few texts run many times: each is translated once per
    // thread and table (the key column is the table's).
    thread_local QHash<QString, QHash<QString, QString>> translations; // table -> text -> server's text
    QHash<QString, QString> &ofTable = translations[m_serverTable];
    if (const auto known = ofTable.constFind(sql); known != ofTable.constEnd())
        return DbStatement(this, *known);
    QString translated = ServerDialect::translate(sql, m_serverTable);
    // Inserts of rows into the table give back the row key they made or were given (an
    // INSERT ... SELECT gives its rows their keys).
    const QString into = QStringLiteral("INSERT INTO ") + TableDef::quoted(m_serverTable);
    if (translated.startsWith(into) && (translated.size() == into.size() || translated.at(into.size()).isSpace())
        && !translated.contains(QLatin1String(") SELECT ")))
        translated += QStringLiteral(" RETURNING ") + TableDef::quoted(m_keyColumn);
    if (ofTable.size() >= 2000) // texts with values in them (lists of marks) vary
        ofTable.clear();
    ofTable.insert(sql, translated);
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
        // Inside an operation a table's rollback takes the whole operation back, and
        // nothing more of it may be saved piecemeal.
        if (m_session->defersWrites())
            m_session->abandon();
        else if (inTransaction())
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
    if (m_session->defersWrites()) {
        // An operation's transaction is saved whole or not at all: its rows need no
        // savepoint, and a row that failed fails all of it.
        if (startsWithWord(sql, QLatin1StringView("SAVEPOINT")) || startsWithWord(sql, QLatin1StringView("RELEASE")))
            return PgResult();
        if (startsWithWord(sql, QLatin1StringView("ROLLBACK"))) {
            m_session->abandon();
            return PgResult();
        }
        if (deferInsert(*m_session, *m_uri, m_serverTable, m_keyColumn, sql, params, &m_lastInsert)) {
            m_changes = 1;
            return PgResult();
        }
    } else if (startsWithWord(sql, QLatin1StringView("RELEASE")) && !m_session->inAnyTransaction()) {
        return PgResult(); // the savepoint went with a transaction taken back
    }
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
    if (!isServer())
        return {};
    try {
        // The thread's session is shared by the database's tables: this table may not
        // have run a statement of its own yet.
        connectServer();
        return m_session->takeChangesOfOthers();
    } catch (const ServerError &) {
        // A lost session: the next statement says so, and makes it again.
        return {};
    }
}

QVector<qint64> DbConnection::reserveRowKeys(const QString &table, const QString &keyColumn, int count)
{
    QVector<qint64> keys;
    if (count <= 0)
        return keys;
    keys.reserve(count);
    if (isServer()) {
        connectServer();
        keys = m_session->reserveKeys(table, keyColumn, count);
        if (keys.size() != count)
            throw DatabaseError(tr("Table %1 gives no keys for new rows.").arg(table), m_serverText);
        return keys;
    }
    // The folder's AutoInc never hands out a key twice: after the highest one it recorded,
    // or the highest one stored when that is higher.
    SqliteStatement st =
        m_lite.prepare(QStringLiteral("SELECT max(COALESCE((SELECT seq FROM main.sqlite_sequence WHERE name = ?1), 0), "
                                      "COALESCE((SELECT max(%1) FROM main.%2), 0))")
                           .arg(TableDef::quoted(keyColumn), TableDef::quoted(table)));
    st.bindText(1, table);
    const qint64 highest = st.step() ? st.columnInt(0) : 0;
    for (int i = 1; i <= count; ++i)
        keys << highest + i;
    return keys;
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
