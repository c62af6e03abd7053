/*
 * Wraps one statement that runs either on SQLite or on a database server, choosing the path by
 * whether m_server is set. SQLite statements hand every call straight to the SqliteStatement.
 * Server statements only collect their parameters when bound, run the whole query through
 * DbConnection::runOnServer at the first step(), and then walk the fetched rows by index. Values
 * read from a server are turned into the forms SQLite stores, so callers read both kinds the same
 * way. reset() drops the fetched rows, so the next step() runs the query again with the parameters
 * bound by then.
 */
#include "db/DbStatement.h"

#include "db/DbConnection.h"
#include "db/server/PgResult.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// State of a server statement; it exists only when the statement was built with a connection and
// server SQL.
struct DbStatement::Server {
    DbConnection *connection = nullptr;
    QString sql;
    QVariantList params;
    // Empty until the query runs, and emptied again by run() and reset(); onRow() is false while
    // it is empty.
    std::optional<PgResult> result;
    int row = -1; // the current row, rows() past the last
    // Whether the current row's values are read (a value is read when asked for).
    bool onRow() const { return result && row >= 0 && row < result->rows(); }
};

namespace {

// A server's value in the form SQLite stores it.
QVariant storedForm(const QVariant &v)
{
    // Booleans become 0 or 1 and both int widths become qlonglong, as SQLite has only 64-bit
    // integers; dates become "yyyy-MM-dd" text and date-times ISO text with milliseconds; other
    // types pass through unchanged.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return qlonglong(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    default:
        return v;
    }
}

} // namespace

DbStatement::DbStatement(SqliteStatement &&st) : m_lite(std::move(st)) {}

DbStatement::DbStatement(DbConnection *connection, const QString &serverSql) : m_server(std::make_unique<Server>())
{
    m_server->connection = connection;
    m_server->sql = serverSql;
}

DbStatement::DbStatement(DbStatement &&other) noexcept = default;
DbStatement &DbStatement::operator=(DbStatement &&other) noexcept = default;
DbStatement::~DbStatement() = default;

void DbStatement::setParameter(int i, QVariant value)
{
    // Grows the list so that parameter i fits, since parameters count from 1: binding 3 into an
    // empty list resizes it to 3 and fills index 2, leaving 1 and 2 as null QVariants.
    if (m_server->params.size() < i)
        m_server->params.resize(i);
    m_server->params[i - 1] = std::move(value);
}

void DbStatement::bindNull(int i)
{
    if (m_server)
        setParameter(i, QVariant());
    else
        m_lite.bindNull(i);
}

void DbStatement::bindInt(int i, qint64 value)
{
    if (m_server)
        setParameter(i, qlonglong(value));
    else
        m_lite.bindInt(i, value);
}

void DbStatement::bindDouble(int i, double value)
{
    if (m_server)
        setParameter(i, value);
    else
        m_lite.bindDouble(i, value);
}

void DbStatement::bindText(int i, const QString &value)
{
    if (m_server)
        setParameter(i, value);
    else
        m_lite.bindText(i, value);
}

void DbStatement::bindBlob(int i, const QByteArray &value)
{
    if (m_server)
        setParameter(i, value);
    else
        m_lite.bindBlob(i, value);
}

void DbStatement::bind(int i, const QVariant &value)
{
    if (!m_server) {
        m_lite.bind(i, value);
        return;
    }
    // Booleans are sent as the integers 0 or 1, matching what SQLite would store; null variants of
    // any type are sent as a plain null QVariant.
    switch (value.typeId()) {
    case QMetaType::Bool:
        setParameter(i, qlonglong(value.toBool() ? 1 : 0));
        break;
    default:
        setParameter(i, value.isNull() ? QVariant() : value);
        break;
    }
}

void DbStatement::execute()
{
    // Fetches every row at once, then rewinds so that the first step() moves onto row 0.
    m_server->result = m_server->connection->runOnServer(m_server->sql, m_server->params);
    m_server->row = -1;
}

bool DbStatement::step()
{
    if (!m_server)
        return m_lite.step();
    if (!m_server->result)
        execute();
    Server &s = *m_server;
    // Moves forward one row; past the end the index stays at rows(), so further steps keep
    // returning false.
    if (++s.row >= s.result->rows()) {
        s.row = s.result->rows();
        return false;
    }
    return true;
}

void DbStatement::run()
{
    if (!m_server) {
        m_lite.run();
        return;
    }
    execute();
    // run() is for statements whose rows nobody reads, so the result is dropped at once.
    m_server->result.reset();
}

void DbStatement::reset()
{
    if (!m_server) {
        m_lite.reset();
        return;
    }
    m_server->result.reset();
    m_server->row = -1;
}

int DbStatement::columnCount() const
{
    if (!m_server)
        return m_lite.columnCount();
    // Before the query has run there is no result, so a server statement reports 0 columns.
    return m_server->result ? m_server->result->columns() : 0;
}

QVariant DbStatement::columnValue(int col) const
{
    if (!m_server)
        return m_lite.columnValue(col);
    const Server &s = *m_server;
    // Outside a row or past the last column the value is null instead of failing.
    return s.onRow() && col < s.result->columns() ? storedForm(s.result->value(s.row, col)) : QVariant();
}

bool DbStatement::isNull(int col) const
{
    if (!m_server)
        return m_lite.isNull(col);
    const Server &s = *m_server;
    return !s.onRow() || col >= s.result->columns() || s.result->isNull(s.row, col);
}

qint64 DbStatement::columnInt(int col) const
{
    if (!m_server)
        return m_lite.columnInt(col);
    // Integers straight from the result's text, the rest through their stored form.
    const Server &s = *m_server;
    qint64 value = 0;
    // integer() is tried first so that an integer column keeps its full value; if it does not give
    // one, the stored form is converted, e.g. a boolean reads as 0 or 1.
    if (s.onRow() && col < s.result->columns() && s.result->integer(s.row, col, &value))
        return value;
    return columnValue(col).toLongLong();
}

double DbStatement::columnDouble(int col) const
{
    return m_server ? columnValue(col).toDouble() : m_lite.columnDouble(col);
}

QString DbStatement::columnText(int col) const
{
    if (!m_server)
        return m_lite.columnText(col);
    const Server &s = *m_server;
    QString text;
    // Text comes straight from the result when it can; otherwise the stored form is converted, so
    // dates read as the ISO text storedForm gives.
    if (s.onRow() && col < s.result->columns() && s.result->text(s.row, col, &text))
        return text;
    return columnValue(col).toString();
}

QByteArray DbStatement::columnBlob(int col) const
{
    return m_server ? columnValue(col).toByteArray() : m_lite.columnBlob(col);
}
