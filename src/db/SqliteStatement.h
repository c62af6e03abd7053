#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
class SqliteDb;

// One prepared statement in use. Statements usually come from the connection's cache;
// the object resets the statement and clears its bindings when it goes away, so that a
// finished read never keeps a lock on the file.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteDb *db, sqlite3_stmt *stmt, bool owned, bool *leaseFlag);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    // Parameters count from 1.
    void bindNull(int i);
    void bindInt(int i, qint64 value);
    void bindDouble(int i, double value);
    void bindText(int i, const QString &value);
    void bindBlob(int i, const QByteArray &value);
    // Binds by the variant's type: null, integers and booleans, floating point, byte
    // arrays as blobs, everything else as text.
    void bind(int i, const QVariant &value);

    // Runs to the next row: true for a row, false when done; errors throw DatabaseError.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    bool isNull(int col) const;
    qint64 columnInt(int col) const;
    double columnDouble(int col) const;
    QString columnText(int col) const;
    QByteArray columnBlob(int col) const;
    // The column as null, qlonglong, double, QString or QByteArray by its stored type.
    QVariant columnValue(int col) const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void release();

    SqliteDb *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_owned = false;
    bool *m_lease = nullptr;
};
