#include "db/server/ServerSession.h"

#include "db/server/ServerDialect.h"
#include "db/server/ServerError.h"

#include <QMutex>
#include <QThread>

#include <map>
#include <utility>

namespace {

QMutex g_lock;
// Sessions by thread and address; weak so that the last table to close ends the session.
std::map<std::pair<QThread *, QString>, std::weak_ptr<ServerSession>> g_sessions;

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

ServerSession::ServerSession(const ServerUri &uri) : m_connection(uri)
{
    m_connection.useSchema();
    m_connection.runInEverySession(ServerDialect::sessionFunctionsSql());
    m_connection.listen();
}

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

quint64 ServerSession::begin()
{
    if (m_depth == 0) {
        m_connection.begin();
        ++m_transaction;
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
    m_connection.commit();
}

void ServerSession::rollback()
{
    m_depth = 0;
    ++m_transaction;
    m_heldRelease.clear();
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
