#pragma once

#include "db/TableDef.h"
#include "db/tree/NodeRef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DbTable;
class TableFilter;
class TdmData;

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
    // The rows of parent's children (the plants for an invalid parent) in ID order, the
    // order of the tree: one read.
    static QVector<RowSnapshot> takeChildren(TdmData &module, const NodeRef &parent);

    QVariant value(const QString &field) const;
    // The auto-increment field's value (0 when the table has none).
    int id() const;
    // What applyTo does with the fields that are empty in the snapshot.
    enum class EmptyFields {
        Kept,   // the target keeps its value
        Cleared // the target's field is emptied as well, so the row becomes the snapshot's
    };
    // In edit or insert state: assigns every field, except the auto-increment field and
    // the fields named in skip, to the table's row. Fields the target table lacks are
    // left out.
    void applyTo(DbTable &table, const QStringList &skip, EmptyFields empty = EmptyFields::Kept) const;

private:
    TableDef m_def;
    QVector<QVariant> m_values; // stored form, indexed by field
};
