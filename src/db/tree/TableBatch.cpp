/*
 * Runs a change over several tables as one transaction per table, touching only the tables it
 * started a transaction on. The destructor, reached without commit(), cancels a half-filled row
 * and still commits what was posted. A failed commit rolls back that table and the rest, then asks
 * the observer to reload the tree.
 */
#include "db/tree/TableBatch.h"

#include "db/DbTable.h"
#include "db/tree/TreeObserver.h"

#include <QCoreApplication>

TableBatch::TableBatch(std::initializer_list<DbTable *> tables, TreeObserver *observer, const QString &operation)
    : m_tables(tables), m_observer(observer)
{
    // The operation lives on the first table's folder; with no tables there is none, so commit()
    // finishes nothing.
    if (tables.size() > 0)
        m_operation.emplace((*tables.begin())->folder(),
                            operation.isEmpty() ? QCoreApplication::translate("TableBatch", "change") : operation);
    try {
        for (DbTable *t : tables) {
            if (!t->inTransaction()) {
                t->startTransaction();
                m_started.append(t);
            }
        }
    } catch (...) {
        // A failed start undoes the transactions already begun before rethrowing.
        for (DbTable *t : std::as_const(m_started)) {
            try {
                t->rollback();
            } catch (...) {}
        }
        throw;
    }
}

TableBatch::~TableBatch()
{
    if (m_done)
        return;
    // An operation that failed half way through filling a row leaves that row unposted.
    for (DbTable *t : std::as_const(m_tables)) {
        try {
            if (t->state() == DbTable::State::Edit || t->state() == DbTable::State::Insert)
                t->cancel();
        } catch (...) {}
    }
    finish(false);
}

void TableBatch::commit()
{
    finish(true);
    if (m_operation)
        m_operation->finish();
}

void TableBatch::commitAndContinue()
{
    for (DbTable *t : std::as_const(m_started)) {
        t->commit();
        t->startTransaction();
    }
}

bool TableBatch::finish(bool throwing)
{
    m_done = true;
    for (int i = 0; i < m_started.size(); ++i) {
        try {
            m_started.at(i)->commit();
        } catch (...) {
            // j starts at i, so the failing table and every later one roll back while the earlier
            // ones stay committed.
            for (int j = i; j < m_started.size(); ++j) {
                try {
                    if (m_started.at(j)->inTransaction())
                        m_started.at(j)->rollback();
                } catch (...) {}
            }
            if (m_observer)
                m_observer->treeReloadNeeded();
            if (throwing)
                throw;
            return false;
        }
    }
    return true;
}
