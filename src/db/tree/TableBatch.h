#pragma once

#include <QVector>

#include <initializer_list>

class DbTable;
class TreeObserver;

// A change that spans tables as one transaction per table: fast (no commit per row) and,
// when the process dies in the middle, each table keeps either its old rows or its
// committed ones, never half a row. Tables already inside a transaction are left to
// whoever started it.
//
// Leaving the scope without commit() (an exception) cancels a row left half filled and
// keeps what was posted, as the operations always have; when that commit fails the
// table is rolled back and the observer is asked to reload the tree, since it heard of
// rows that are not there.
class TableBatch
{
public:
    TableBatch(std::initializer_list<DbTable *> tables, TreeObserver *observer);
    ~TableBatch();
    TableBatch(const TableBatch &) = delete;
    TableBatch &operator=(const TableBatch &) = delete;

    // Commits in the order the tables were given; throws when a commit fails (the tables
    // not yet committed are rolled back).
    void commit();

private:
    bool finish(bool throwing);

    QVector<DbTable *> m_tables;
    QVector<DbTable *> m_started;
    TreeObserver *m_observer;
    bool m_done = false;
};
