#pragma once

#include "db/UnfinishedOperation.h"

#include <QString>
#include <QVector>

#include <initializer_list>
#include <optional>

class DbTable;
class TreeObserver;

// A change that spans tables as one transaction per table: fast (no commit per row), and
// all-or-nothing as a whole: the batch is an UnfinishedOperation on the tables' folder,
// so a process that dies between two tables' commits leaves a folder that its next
// opening puts back as it was before the batch. Tables already inside a transaction are
// left to whoever started it; inside a larger operation the batch is part of that one.
//
// Leaving the scope without commit() (an exception) cancels a row left half filled and
// keeps what was posted, as the operations always have; when that commit fails the
// table is rolled back and the observer is asked to reload the tree, since it heard of
// rows that are not there.
class TableBatch
{
public:
    // operation names the change in messages ("import"); without a name it is a "change".
    TableBatch(std::initializer_list<DbTable *> tables, TreeObserver *observer, const QString &operation = QString());
    ~TableBatch();
    TableBatch(const TableBatch &) = delete;
    TableBatch &operator=(const TableBatch &) = delete;

    // Commits in the order the tables were given; throws when a commit fails (the tables
    // not yet committed are rolled back).
    void commit();
    // Commits what the tables hold so far and goes on in new transactions, still inside the
    // one operation: a long change keeps its transactions bounded, and a process that dies
    // later still leaves the folder as it was before the batch. Throws as commit() does.
    void commitAndContinue();

private:
    bool finish(bool throwing);

    std::optional<UnfinishedOperation> m_operation;
    QVector<DbTable *> m_tables;
    QVector<DbTable *> m_started;
    TreeObserver *m_observer;
    bool m_done = false;
};
