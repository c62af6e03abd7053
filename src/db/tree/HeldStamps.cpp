/*
 * Takes each level table's onNewRecord and beforePost handlers, from Factory through Measurement,
 * and stores them, leaving the tables without them. Meanwhile it writes the single time taken at
 * construction into creation and modification dates. It does so only for levels whose handler was
 * set, and the destructor gives the handlers back to their tables.
 */
#include "db/tree/HeldStamps.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"

#include <utility>

HeldStamps::HeldStamps(TdmData &module, const HeldStamps *&active)
    : m_active(active), m_now(QDateTime::currentDateTime())
{
    for (int level = NodeLevel::Factory; level <= NodeLevel::Measurement; ++level) {
        DbTable *t = module.levelTable(level);
        // std::exchange empties the table's handler but keeps it in m_held, so a non-empty held
        // handler later tells whether that level stamps dates at all.
        m_held[level] = {t, std::exchange(t->onNewRecord, nullptr), std::exchange(t->beforePost, nullptr)};
    }
    m_active = this;
}

HeldStamps::~HeldStamps()
{
    m_active = nullptr;
    for (Held &h : m_held) {
        h.table->onNewRecord = std::move(h.onNewRecord);
        h.table->beforePost = std::move(h.beforePost);
    }
}

void HeldStamps::newRow(DbTable &t, int level) const
{
    if (m_held[level].onNewRecord)
        t.setValue(DbColumns::CREATION_DATE, m_now);
}

void HeldStamps::beforePost(DbTable &t, int level) const
{
    if (m_held[level].beforePost)
        t.setValue(DbColumns::MODIFICATION_DATE, m_now);
}

void HeldStamps::stampCopies(DbTable::RowCopies &how, int level) const
{
    // A copy keeps the source's creation date; a source without one gets the stamp.
    if (m_held[level].onNewRecord) {
        how.fieldsIfEmpty << DbColumns::CREATION_DATE;
        how.valuesIfEmpty << m_now;
    }
    // Unlike the creation date, the modification date is listed in fields, so it replaces whatever
    // the copied row carried.
    if (m_held[level].beforePost) {
        how.fields << DbColumns::MODIFICATION_DATE;
        how.values << m_now;
    }
}
