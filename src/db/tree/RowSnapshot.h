#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DbTable;

// The stored fields of one row (memo and blob fields included), taken from a table's
// current row so that they can be written into a new or another row of the same table or
// of the same table in another database.
class RowSnapshot
{
public:
    static RowSnapshot take(DbTable &table);

    QVariant value(const QString &field) const;
    // In edit or insert state: assigns every field that holds a value, except the
    // auto-increment field and the fields named in skip, to the table's row. Fields the
    // target table lacks are left out; empty source fields leave the target's value alone.
    void applyTo(DbTable &table, const QStringList &skip) const;

private:
    QVector<QPair<QString, QVariant>> m_fields;
    QString m_autoInc;
};
