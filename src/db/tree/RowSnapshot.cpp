/*
 * Captures one row's table definition together with its stored values, so the values can be
 * written back later into a row of the same or a matching table. take copies the current row,
 * takeAll reads every filtered row in one call, and takeChildren picks the child level's table
 * from the parent's level and filters it on PID. value and id read back from the captured copy.
 * applyTo matches each field to the target by position or by name, writing stored form when the
 * two fields have the same type and size and converting otherwise.
 */
#include "db/tree/RowSnapshot.h"

#include "db/DbColumns.h"
#include "db/DbTable.h"
#include "db/TdmData.h"

#include <QVarLengthArray>

RowSnapshot RowSnapshot::take(DbTable &table)
{
    RowSnapshot s;
    // The definition travels with the values, so field indexes resolve against the source table
    // even when the snapshot is applied to a table laid out differently.
    s.m_def = table.definition();
    s.m_values = table.storedRow();
    return s;
}

QVector<RowSnapshot> RowSnapshot::takeAll(DbTable &table, const TableFilter &filter)
{
    QVector<RowSnapshot> rows;
    for (QVector<QVariant> &values : table.storedRows(filter)) {
        RowSnapshot s;
        s.m_def = table.definition();
        // std::move hands each row's values over to the snapshot rather than copying them again.
        s.m_values = std::move(values);
        rows.append(std::move(s));
    }
    return rows;
}

QVector<RowSnapshot> RowSnapshot::takeChildren(TdmData &module, const NodeRef &parent)
{
    // An invalid parent stands for the root, whose children are every row of the factory table,
    // with no filter.
    if (!parent.isValid())
        return takeAll(module.tbFactory, TableFilter());
    DbTable *t = module.levelTable(parent.level + 1);
    // Children live one level below the parent; a level with no table gives an empty result rather
    // than an error.
    return t ? takeAll(*t, TableFilter().equal(DbColumns::PID, parent.id)) : QVector<RowSnapshot>();
}

QVariant RowSnapshot::value(const QString &field) const
{
    const int i = m_def.fieldIndex(field);
    // An unknown field gives a null QVariant; a known one is converted from stored form through
    // its field definition.
    return i < 0 ? QVariant() : DbTable::shownForm(m_def.field(i), m_values.at(i));
}

int RowSnapshot::id() const
{
    const int i = m_def.autoIncField();
    return i < 0 ? 0 : m_values.at(i).toInt();
}

void RowSnapshot::applyTo(DbTable &table, const QStringList &skip, EmptyFields empty) const
{
    const TableDef &to = table.definition();
    QVarLengthArray<int, 4> skipped;
    for (const QString &name : skip)
        skipped.append(m_def.fieldIndex(name));
    for (int i = 0; i < m_values.size(); ++i) {
        const QVariant &v = m_values.at(i);
        const FieldDef &f = m_def.field(i);
        // Null values are left out only in Kept mode; the auto-increment field is never written,
        // so the target keeps its own ID.
        if ((v.isNull() && empty == EmptyFields::Kept) || i == m_def.autoIncField() || skipped.contains(i))
            continue;
        // The same position with the same name avoids a lookup; otherwise the field is found by
        // name, e.g. snapshot field 3 landing on target field 5.
        const int target = i < to.fields().size() && to.field(i).name == f.name ? i : to.fieldIndex(f.name);
        if (target < 0)
            continue;
        // A field of the same kind takes the stored value as it is; another kind converts it.
        const FieldDef &t = to.field(target);
        if (t.type == f.type && t.size == f.size)
            table.setStoredForm(target, v);
        else
            table.field(target).setValue(DbTable::shownForm(f, v));
    }
}
