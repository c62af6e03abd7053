#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TreeRow.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class DbTable;
class DbStatement;
class TdmData;

// Reads the tree tables of an open module with plain SELECTs of the few columns the tree
// needs (never a blob), without moving any table's cursor: the node operations look
// rows up through it and change them through the tables. Throws DatabaseError when a
// table is closed or SQLite fails.
class TreeReader
{
public:
    explicit TreeReader(TdmData &module);

    // The row of a node with its deleted mark and mask flag; false when there is none.
    bool read(const NodeRef &node, TreeRow *row);
    bool exists(const NodeRef &node);
    // The parent of a node (invalid for plants and for nodes that do not exist).
    NodeRef parentOf(const NodeRef &node);
    // The node's ancestors, plant first (the node itself not included); stops early at a
    // missing parent.
    QVector<NodeRef> ancestors(const NodeRef &node);
    // The child rows of parent in ID order (the order of the PID_ID indexes); an invalid
    // parent gives the plants. Deleted marks and mask flags are filled in.
    QVector<TreeRow> children(const NodeRef &parent);
    // The rows of level under every one of parents (of the level above), with their marks:
    // a statement per few hundred parents. In ID order under each parent.
    QVector<TreeRow> childrenOfEach(int level, const QVector<int> &parents);
    // Whether a node has child rows (deleted or not); an invalid node: whether there is a plant.
    bool hasChildren(const NodeRef &node);
    // The IDs at level below node (the node's own ID when it is of that level; nothing
    // above it), in tree order: the children of each parent in ID order. Deleted marks are
    // not looked at. An invalid node stands for the whole database.
    QVector<int> idsBelow(const NodeRef &node, int level);
    // IDs of the rows of level with exactly this name (case-sensitive), in ID order: plants
    // by name alone, other levels under parentId.
    QVector<int> findByName(int level, int parentId, const QString &name);
    // The IDs of every child row of parentId at level (plants: every plant) by exact name,
    // each list in ID order: one query instead of a findByName per name.
    QHash<QString, QVector<int>> idsByName(int level, int parentId);
    // Every name of the level's table that starts with prefix.
    QSet<QString> namesStartingWith(int level, const QString &prefix);
    // Rows of the level's table (all parents).
    int rowCount(int level);

    bool isMarkedDeleted(const NodeRef &node);
    // Reads the recycle bin once and answers isMarkedDeleted from memory from then on: for
    // operations that read many rows and change no marks while the reader is in use.
    void cacheMarks();
    // Every (level, ID) pair of the recycle bin.
    QSet<NodeRef> deletedNodes();
    // IDs of the points that have at least one MaskLinks row.
    QSet<int> pointsWithMasks();

    // Every row of a level in ID order, without deleted marks and mask flags: the loader's
    // bulk read.
    QVector<TreeRow> allRows(int level);

    // The SQL name of an open table ("main"."Factory"); throws when it is closed.
    static QString sqlTable(DbTable &table);
    // A condition that a Boolean column is false or empty, in words both a folder's SQLite
    // and a server's PostgreSQL take (the server's column is boolean).
    static QString falseOrEmpty(const QString &column);
    // Those of ids that rows of table hold in column, where condition (SQL on the table, may
    // be empty) holds too; a statement per few hundred IDs.
    static QSet<int> idsAmong(DbTable &table, const QString &column, const QString &condition, const QVector<int> &ids);

private:
    DbTable &levelTable(int level);
    static QString columns(int level);
    static void fill(TreeRow &row, int level, const DbStatement &st);
    static DbStatement prepare(DbTable &table, int which, const char *pattern, const QString &columnsText = QString());
    void markState(TreeRow &row);
    // markState for the rows of one level, a few statements for all of them (each is a
    // round trip on a server).
    void markStates(QVector<TreeRow> &rows, int level);

    TdmData &m_module;
    QSet<NodeRef> m_marks;
    bool m_marksCached = false;
};
