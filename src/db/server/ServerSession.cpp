#include "db/server/ServerSession.h"

#include "db/TableDef.h"
#include "db/server/ServerError.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <map>
#include <utility>

namespace {

using Statement = PgConnection::Statement;

QMutex g_lock;
// Sessions by thread and address; weak so that the last table to close ends the session.
std::map<std::pair<QThread *, QString>, std::weak_ptr<ServerSession>> g_sessions;

// Queued statements go out, without waiting for their answers, when they hold this many
// bytes of values or this many rows: the server writes them while the program prepares
// the next ones.
constexpr qsizetype kQueueBytes = 128 << 10;
constexpr qsizetype kQueueStatements = 2000;
// A multi-row INSERT holds at most this many rows and bytes of values (the protocol takes
// 65,535 parameters).
constexpr qsizetype kChunkRows = 1000;
constexpr qsizetype kChunkBytes = 8 << 20;

qsizetype valueBytes(const QVariantList &params)
{
    qsizetype bytes = 0;
    for (const QVariant &v : params)
        bytes += v.typeId() == QMetaType::QByteArray ? v.toByteArray().size() : 16;
    return bytes;
}

// The "(...)" after " VALUES " of an INSERT: its start and the index after it, or false
// when the statement is not one that rows can be added to.
bool valuesTuple(const QString &sql, qsizetype *start, qsizetype *end)
{
    if (!sql.startsWith(QLatin1String("INSERT INTO ")))
        return false;
    const qsizetype values = sql.indexOf(QLatin1String(" VALUES ("));
    if (values < 0)
        return false;
    *start = values + 8;
    int depth = 0;
    for (qsizetype i = *start; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return false;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0) {
            *end = i + 1;
            return true;
        }
    }
    return false;
}

// tuple with its parameters $N numbered from offset + N.
QString renumbered(const QString &tuple, qsizetype offset)
{
    QString out;
    out.reserve(tuple.size() + 16);
    for (qsizetype i = 0; i < tuple.size(); ++i) {
        out += tuple.at(i);
        if (tuple.at(i) != QLatin1Char('$'))
            continue;
        qsizetype j = i + 1;
        while (j < tuple.size() && tuple.at(j).isDigit())
            ++j;
        if (j == i + 1)
            continue;
        out += QString::number(tuple.mid(i + 1, j - i - 1).toLongLong() + offset);
        i = j - 1;
    }
    return out;
}

// The queued statements as few as can be: the rows of one INSERT text as multi-row
// INSERTs (in their order; inserts into different tables do not depend on each other,
// and nothing else was queued between them that reads them), then the rest in order.
QList<Statement> grouped(const QList<Statement> &queued)
{
    QList<Statement> out;
    QList<Statement> others;
    QHash<QString, qsizetype> groupOf;
    QList<QList<const Statement *>> groups;
    for (const Statement &st : queued) {
        qsizetype start = 0;
        qsizetype end = 0;
        if (st.params.isEmpty() || !valuesTuple(st.sql, &start, &end)) {
            others << st;
            continue;
        }
        auto it = groupOf.find(st.sql);
        if (it == groupOf.end()) {
            it = groupOf.insert(st.sql, groups.size());
            groups.append(QList<const Statement *>());
        }
        groups[*it] << &st;
    }
    for (const QList<const Statement *> &rows : std::as_const(groups)) {
        const QString &sql = rows.first()->sql;
        qsizetype start = 0;
        qsizetype end = 0;
        valuesTuple(sql, &start, &end);
        const QString head = sql.left(start);
        const QString tuple = sql.mid(start, end - start);
        const QString tail = sql.mid(end);
        // An upsert may not meet its key twice in one statement.
        const bool upsert = tail.contains(QLatin1String("ON CONFLICT"));
        const qsizetype perRow = rows.first()->params.size();
        const qsizetype maxRows = qBound<qsizetype>(1, 65535 / perRow, kChunkRows);
        Statement chunk;
        QStringList tuples;
        QSet<QString> keys;
        qsizetype bytes = 0;
        const auto closeChunk = [&]() {
            if (tuples.isEmpty())
                return;
            chunk.sql = head + tuples.join(QLatin1String(", ")) + tail;
            out << std::exchange(chunk, {});
            tuples.clear();
            keys.clear();
            bytes = 0;
        };
        for (const Statement *row : rows) {
            const QString key = upsert ? row->params.first().toString() : QString();
            if (tuples.size() >= maxRows || bytes >= kChunkBytes || (upsert && keys.contains(key)))
                closeChunk();
            tuples << renumbered(tuple, tuples.size() * perRow);
            chunk.params += row->params;
            bytes += valueBytes(row->params);
            if (upsert)
                keys.insert(key);
        }
        closeChunk();
    }
    return out + others;
}

} // namespace

std::shared_ptr<ServerSession> ServerSession::forAddress(const ServerUri &uri)
{
    const auto key = std::make_pair(QThread::currentThread(), uri.text());
    {
        const QMutexLocker locked(&g_lock);
        auto it = g_sessions.find(key);
        if (it != g_sessions.end())
            if (auto session = it->second.lock())
                return session;
    }
    std::shared_ptr<ServerSession> session(new ServerSession(uri));
    const QMutexLocker locked(&g_lock);
    g_sessions[key] = session;
    return session;
}

ServerSession::ServerSession(const ServerUri &uri) : m_connection(uri) { m_connection.useSchemaAndListen(); }

ServerSession::~ServerSession()
{
    if (m_depth > 0) {
        try {
            m_connection.rollback();
        } catch (...) {}
    }
    const QMutexLocker locked(&g_lock);
    for (auto it = g_sessions.begin(); it != g_sessions.end();) {
        if (it->second.expired())
            it = g_sessions.erase(it);
        else
            ++it;
    }
}

PgResult ServerSession::exec(const QString &sql, const QVariantList &params)
{
    if (!m_deferred.isEmpty()) {
        const Statement statement {sql, params};
        return flush(&statement);
    }
    if (!m_heldRelease.isEmpty() && params.isEmpty() && sql.startsWith(QLatin1String("SAVEPOINT "))) {
        m_connection.execCommands(std::exchange(m_heldRelease, {}) + QStringLiteral("; ") + sql);
        return PgResult();
    }
    sendHeldRelease();
    return m_connection.exec(sql, params);
}

void ServerSession::holdRelease(const QString &release)
{
    sendHeldRelease();
    m_heldRelease = release;
}

void ServerSession::sendHeldRelease()
{
    if (!m_heldRelease.isEmpty())
        m_connection.exec(std::exchange(m_heldRelease, {}));
}

void ServerSession::defer(const QString &sql, const QVariantList &params)
{
    m_deferred.append({sql, params});
    m_deferredBytes += valueBytes(params);
    if (m_deferred.size() >= kQueueStatements || m_deferredBytes >= kQueueBytes) {
        m_deferredBytes = 0;
        m_connection.sendAhead(grouped(std::exchange(m_deferred, {})));
    }
}

PgResult ServerSession::flush(const Statement *statement)
{
    QList<Statement> all = grouped(std::exchange(m_deferred, {}));
    m_deferredBytes = 0;
    if (statement)
        all << *statement;
    if (all.isEmpty())
        return PgResult();
    return m_connection.execAll(all);
}

qint64 ServerSession::reserveKey(const QString &table, const QString &keyColumn)
{
    const QList<qint64> keys = reserveKeys(table, keyColumn, 1);
    return keys.isEmpty() ? 0 : keys.first();
}

QList<qint64> ServerSession::reserveKeys(const QString &table, const QString &keyColumn, int count)
{
    Reserved &r = m_reserved[table];
    if (r.free.size() < count) {
        r.keyColumn = keyColumn;
        r.block = qBound(8, r.block * 2, 1024);
        const PgResult keys =
            // The sequence looked up once, not once a key (five times the cost).
            exec(QStringLiteral("SELECT nextval(q.s) FROM (SELECT pg_get_serial_sequence($1, $2)::regclass AS s "
                                "OFFSET 0) q, generate_series(1, $3)"),
                 {m_connection.uri().quotedSchema() + QLatin1Char('.') + TableDef::quoted(table), keyColumn,
                  qMax<qsizetype>(r.block, count - r.free.size())});
        for (int row = 0; row < keys.rows(); ++row)
            if (!keys.isNull(row, 0))
                r.free << keys.value(row, 0).toLongLong();
        std::sort(r.free.begin(), r.free.end());
        if (r.free.size() < count)
            return {}; // no identity column
        r.highest = qMax(r.highest, r.free.last());
    }
    QList<qint64> keys = r.free.mid(0, count);
    r.free.remove(0, count);
    for (qint64 key : std::as_const(keys))
        r.handed.insert(key);
    return keys;
}

bool ServerSession::isReservedKey(const QString &table, qint64 key) const
{
    const auto it = m_reserved.constFind(table);
    return it != m_reserved.constEnd() && it->handed.contains(key);
}

bool ServerSession::hasUniqueIndex(const QString &table)
{
    const auto it = m_uniqueIndex.constFind(table);
    if (it != m_uniqueIndex.constEnd())
        return *it;
    const bool unique =
        exec(QStringLiteral("SELECT count(*) FROM pg_index WHERE indrelid = to_regclass($1) AND indisunique "
                            "AND NOT indisprimary"),
             {m_connection.uri().quotedSchema() + QLatin1Char('.') + TableDef::quoted(table)})
            .value(0, 0)
            .toLongLong()
        > 0;
    m_uniqueIndex.insert(table, unique);
    return unique;
}

void ServerSession::giveBackKeys()
{
    // The keys taken last and not used, when nobody took one after them: the sequence
    // goes back to before them. The table's lock keeps other sessions from taking keys
    // between the look at the sequence and the change (held for the commit that follows).
    QList<Statement> back;
    for (auto it = m_reserved.cbegin(); it != m_reserved.cend(); ++it) {
        const Reserved &r = *it;
        if (r.free.isEmpty() || r.free.last() != r.highest)
            continue;
        qsizetype first = r.free.size() - 1;
        while (first > 0 && r.free.at(first - 1) == r.free.at(first) - 1)
            --first;
        const qint64 from = r.free.at(first);
        back << Statement {QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(TableDef::quoted(it.key())), {}};
        back << Statement {
            QStringLiteral("SELECT setval(s::regclass, $3, $4) FROM (SELECT pg_get_serial_sequence($1, $2) AS s) q "
                           "WHERE pg_sequence_last_value(s::regclass) = $5"),
            {m_connection.uri().quotedSchema() + QLatin1Char('.') + TableDef::quoted(it.key()), r.keyColumn,
             qMax<qint64>(from - 1, 1), from > 1, r.highest}};
    }
    for (const Statement &st : std::as_const(back))
        m_deferred << st;
    flush();
}

void ServerSession::endTransaction()
{
    m_heldRelease.clear();
    m_wholeOrNothing = false;
    m_deferred.clear();
    m_deferredBytes = 0;
    m_reserved.clear();
}

quint64 ServerSession::begin(bool wholeOrNothing)
{
    if (m_abandoned && m_depth == 0 && !wholeOrNothing)
        throw DatabaseError(QCoreApplication::translate("ServerSession",
                                                        "The operation failed on the server %1 and nothing of it was "
                                                        "saved; nothing more of it is written.")
                                .arg(m_connection.uri().text()),
                            m_connection.uri().text());
    if (m_depth == 0) {
        m_abandoned = false;
        m_connection.begin();
        ++m_transaction;
        m_wholeOrNothing = wholeOrNothing;
    }
    ++m_depth;
    return m_transaction;
}

void ServerSession::commit()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    m_heldRelease.clear();
    try {
        // What waits goes first; a failure of it takes the whole transaction back. After a
        // failed statement nothing goes: the commit names that failure.
        if (!m_connection.transactionFailed())
            giveBackKeys();
    } catch (...) {
        endTransaction();
        ++m_transaction;
        try {
            m_connection.rollback();
        } catch (const ServerError &) {}
        throw;
    }
    endTransaction();
    m_connection.commit();
}

void ServerSession::abandon()
{
    rollback();
    m_abandoned = true;
}

void ServerSession::rollback()
{
    m_abandoned = false;
    m_depth = 0;
    ++m_transaction;
    endTransaction();
    try {
        m_connection.rollback();
    } catch (const ServerError &) {
        // The session is lost; its transaction went with it.
    }
}

bool ServerSession::inTransaction(quint64 number) const { return m_depth > 0 && number == m_transaction; }

void ServerSession::collectNotifications()
{
    QStringList others;
    for (const QString &table : m_connection.notifications(&others))
        ++m_versions[table];
    for (const QString &table : std::as_const(others))
        if (!m_changesOfOthers.contains(table))
            m_changesOfOthers << table;
    if (m_connection.sessionNumber() != m_sessionSeen) {
        m_sessionSeen = m_connection.sessionNumber();
        ++m_allVersion;
    }
}

QStringList ServerSession::takeChangesOfOthers()
{
    if (m_depth == 0)
        collectNotifications();
    return std::exchange(m_changesOfOthers, {});
}

qint64 ServerSession::dataVersion(const QString &table)
{
    if (m_depth == 0)
        m_connection.exec(QStringLiteral("SELECT 1"));
    collectNotifications();
    return m_versions.value(table) + m_allVersion;
}
