#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

struct pg_result;

// The rows a statement returned (owns libpq's result). Values are read in the type of
// their column: integers, double, bool, QDate, QDateTime, QByteArray for bytea and QString
// for the rest; SQL NULL is a null QVariant.
class PgResult
{
public:
    explicit PgResult(pg_result *result = nullptr);

    int rows() const;
    int columns() const;
    QString columnName(int column) const;
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    // Fast reads for the common kinds: an integer (a bool as 1 or 0; NULL as 0) or a text
    // value (NULL as a null string) without a QVariant in between; false when the column
    // holds another kind.
    bool integer(int row, int column, qint64 *out) const;
    bool text(int row, int column, QString *out) const;
    // The bytes of a bytea value; other values as their UTF-8 text.
    QByteArray bytes(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    qlonglong affectedRows() const;

private:
    struct Free {
        void operator()(pg_result *r) const;
    };
    std::unique_ptr<pg_result, Free> m_result;
};
