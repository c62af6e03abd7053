/*
 * Wraps one prepared SQLite statement: it binds parameters, steps through rows and turns column
 * values into Qt types. Bind errors go through the connection's check and step errors through its
 * fail. How the statement is cleaned up depends on ownership. An owned statement is finalized. A
 * borrowed one is reset, its bindings are cleared and its lease flag is set to false. Moves hand
 * the handle and lease over and leave the source empty, so one statement is released by only one
 * wrapper.
 */
#include "db/SqliteStatement.h"

#include "db/SqliteDb.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(SqliteDb *db, sqlite3_stmt *stmt, bool owned, bool *leaseFlag)
    : m_db(db), m_stmt(stmt), m_owned(owned), m_lease(leaseFlag)
{}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_owned(other.m_owned), m_lease(other.m_lease)
{
    // With a null handle, the moved-from object's release() does nothing. Clearing the lease
    // pointer as well keeps it from lowering a flag for a statement it no longer holds.
    other.m_stmt = nullptr;
    other.m_lease = nullptr;
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is released first, by finalizing it or by resetting it and
        // dropping its lease, before this object takes over the other's.
        release();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_owned = other.m_owned;
        m_lease = other.m_lease;
        other.m_stmt = nullptr;
        other.m_lease = nullptr;
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { release(); }

void SqliteStatement::release()
{
    if (!m_stmt)
        return;
    // Owned statements are finalized. Borrowed ones are only reset, and their bindings are
    // cleared, so that the next user starts with every parameter NULL.
    if (m_owned) {
        sqlite3_finalize(m_stmt);
    } else {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (m_lease)
            *m_lease = false;
    }
    m_stmt = nullptr;
    m_lease = nullptr;
}

void SqliteStatement::bindNull(int i) { m_db->check(sqlite3_bind_null(m_stmt, i), QStringLiteral("binding a value")); }

void SqliteStatement::bindInt(int i, qint64 value)
{
    m_db->check(sqlite3_bind_int64(m_stmt, i, value), QStringLiteral("binding a value"));
}

void SqliteStatement::bindDouble(int i, double value)
{
    m_db->check(sqlite3_bind_double(m_stmt, i, value), QStringLiteral("binding a value"));
}

void SqliteStatement::bindText(int i, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    m_db->check(
        sqlite3_bind_text64(m_stmt, i, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8),
        QStringLiteral("binding a value"));
}

void SqliteStatement::bindBlob(int i, const QByteArray &value)
{
    // A zero-length blob is still a blob, not NULL.
    m_db->check(sqlite3_bind_blob64(m_stmt, i, value.isEmpty() ? "" : value.constData(), sqlite3_uint64(value.size()),
                                    SQLITE_TRANSIENT),
                QStringLiteral("binding a value"));
}

void SqliteStatement::bind(int i, const QVariant &value)
{
    // Both an invalid variant and a null one of any type bind NULL. For example, a null Int
    // variant binds NULL, not 0.
    if (!value.isValid() || value.isNull()) {
        bindNull(i);
        return;
    }
    // Every integer type and Bool bind as 64-bit integers, so true becomes 1. Types not listed,
    // such as QDate, bind as the text that toString() gives.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        bindInt(i, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bindDouble(i, value.toDouble());
        break;
    case QMetaType::QByteArray:
        bindBlob(i, value.toByteArray());
        break;
    default:
        bindText(i, value.toString());
        break;
    }
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before the error is reported, so it does not stay mid-run. The
    // context passed is the SQL's first word in lower case, for example "select" for "SELECT rowid
    // FROM ...".
    sqlite3_reset(m_stmt);
    m_db->fail(rc, QString::fromUtf8(sqlite3_sql(m_stmt)).section(QLatin1Char(' '), 0, 0).toLower());
}

void SqliteStatement::run()
{
    // Any rows are stepped over and discarded. The reset afterwards lets the statement run again.
    while (step()) {}
    sqlite3_reset(m_stmt);
}

void SqliteStatement::reset() { sqlite3_reset(m_stmt); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }
bool SqliteStatement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
qint64 SqliteStatement::columnInt(int col) const { return sqlite3_column_int64(m_stmt, col); }
double SqliteStatement::columnDouble(int col) const { return sqlite3_column_double(m_stmt, col); }

QString SqliteStatement::columnText(int col) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // SQLite gives a null pointer for SQL NULL, which becomes a null QString. The byte count is
    // read after the text pointer, so it is the UTF-8 length, and embedded NUL bytes are kept.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, col)) : QString();
}

QByteArray SqliteStatement::columnBlob(int col) const
{
    const void *data = sqlite3_column_blob(m_stmt, col);
    const int size = sqlite3_column_bytes(m_stmt, col);
    // A zero-length blob can also come back as a null pointer, so NULL and an empty blob both give
    // an empty QByteArray.
    return data ? QByteArray(static_cast<const char *>(data), size) : QByteArray();
}

QVariant SqliteStatement::columnValue(int col) const
{
    // The stored type is checked first because the column getters convert values. NULL gives an
    // invalid QVariant, which bind() turns back into NULL.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(columnInt(col)));
    case SQLITE_FLOAT:
        return QVariant(columnDouble(col));
    case SQLITE_TEXT:
        return QVariant(columnText(col));
    case SQLITE_BLOB:
        return QVariant(columnBlob(col));
    default:
        return QVariant();
    }
}
