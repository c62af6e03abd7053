#pragma once

#include "db/SqliteStatement.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class DbConnection;
class PgResult;

// One statement of a table's connection: a prepared SQLite statement, or a statement for
// a server database that runs when its first row is asked for (its rows arrive whole).
// Values read in the forms SQLite stores them: integers, reals, text (dates as the
// folder writes them) and blobs.
class DbStatement
{
public:
    DbStatement() = default;
    DbStatement(SqliteStatement &&st);
    DbStatement(DbConnection *connection, const QString &serverSql);
    DbStatement(DbStatement &&other) noexcept;
    DbStatement &operator=(DbStatement &&other) noexcept;
    ~DbStatement();

    // Parameters count from 1.
    void bindNull(int i);
    void bindInt(int i, qint64 value);
    void bindDouble(int i, double value);
    void bindText(int i, const QString &value);
    void bindBlob(int i, const QByteArray &value);
    void bind(int i, const QVariant &value);

    bool step();
    void run();
    void reset();

    int columnCount() const;
    bool isNull(int col) const;
    qint64 columnInt(int col) const;
    double columnDouble(int col) const;
    QString columnText(int col) const;
    QByteArray columnBlob(int col) const;
    QVariant columnValue(int col) const;

    bool isServer() const { return m_server != nullptr; }
    // The SQLite statement (for the fast column reads of row blocks); empty on a server.
    const SqliteStatement &sqlite() const { return m_lite; }

private:
    struct Server;
    void setParameter(int i, QVariant value);
    void execute();

    SqliteStatement m_lite;
    std::unique_ptr<Server> m_server;
};
