#pragma once

#include "db/FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class DbTable;

// A field of a table, read from and written to the table's current row (or the row being
// edited). Cheap to copy; fetch it once outside a loop and read it for every row.
class DbField
{
public:
    DbField(DbTable *table, int index) : m_table(table), m_index(index) {}

    const QString &name() const;
    FieldType type() const;
    bool isCalculated() const;
    int index() const { return m_index; }

    // Null for an empty field; integers as int, Float as double, Boolean as bool, DateTime
    // as QDateTime, Date as QDate, String and Memo as QString, Blob as QByteArray.
    QVariant value() const;
    bool isNull() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QString asString() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QByteArray asBytes() const;

    // In edit or insert state only.
    void setValue(const QVariant &value);
    void clear();

private:
    bool isPlain() const;

    DbTable *m_table;
    int m_index;
};
