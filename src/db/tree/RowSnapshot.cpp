#include "db/tree/RowSnapshot.h"

#include "db/DbTable.h"

RowSnapshot RowSnapshot::take(DbTable &table)
{
    RowSnapshot s;
    const TableDef &def = table.definition();
    if (def.autoIncField() >= 0)
        s.m_autoInc = def.field(def.autoIncField()).name;
    for (int i = 0; i < def.fields().size(); ++i)
        s.m_fields.append(qMakePair(def.field(i).name, table.field(i).value()));
    return s;
}

QVariant RowSnapshot::value(const QString &field) const
{
    for (const auto &f : m_fields)
        if (f.first.compare(field, Qt::CaseInsensitive) == 0)
            return f.second;
    return QVariant();
}

void RowSnapshot::applyTo(DbTable &table, const QStringList &skip) const
{
    for (const auto &f : m_fields) {
        if (f.second.isNull() || f.first == m_autoInc || skip.contains(f.first, Qt::CaseInsensitive))
            continue;
        bool found = false;
        DbField target = table.findField(f.first, &found);
        if (found && !target.isCalculated())
            target.setValue(f.second);
    }
}
