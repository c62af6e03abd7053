#pragma once

#include "db/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DbTable;
class TableFilter;

// The stored fields of one row (memo and blob fields included), taken from a table's
// current row so that they can be written into a new or another row of the same table or
// of the same table in another database. Values stay in the form the table stores them,
// so a copy is exact and costs no conversion.
class RowSnapshot
{
public:
    static RowSnapshot take(DbTable &table);
    // Every row of table that meets filter, in row-key order: one read of the rows and
    // their blobs.
    static QVector<RowSnapshot> takeAll(DbTable &table, const TableFilter &filter);

    QVariant value(const QString &field) const;
    // The auto-increment field's value (0 when the table has none).
    int id() const;
    // In edit or insert state: assigns every field that holds a value, except the
    // auto-increment field and the fields named in skip, to the table's row. Fields the
    // target table lacks are left out; empty source fields leave the target's value alone.
    void applyTo(DbTable &table, const QStringList &skip) const;

private:
    TableDef m_def;
    QVector<QVariant> m_values; // stored form, indexed by field
};
