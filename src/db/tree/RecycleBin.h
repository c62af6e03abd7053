#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"

#include <QVector>

// Marking nodes deleted, restoring them and removing them for good. A node is marked
// while DeletedNodes holds (ID, level); marked rows keep all their data.
class RecycleBin
{
public:
    enum class RestoreMode { Ask, WithSubtrees, NodesOnly };

    explicit RecycleBin(TreeContext &context) : m_ctx(context) {}

    bool isMarkedDeleted(const NodeRef &node);
    // mark = true on a node that is not marked: marks, children first, every row below it
    // that is not marked yet, then the node. mark = true on a marked node deletes its row
    // for good, with everything the delete cascade takes along. mark = false removes the
    // node's mark only (its children keep theirs).
    void setDeletedMark(const NodeRef &node, bool mark);

    // The tree's delete command: marks every given node that is not marked yet, with its
    // subtree (children first). Nothing is removed for good.
    void deleteNodes(const QVector<NodeRef> &nodes);

    // The tree's restore command. Ask: when one of the nodes is marked and they are above
    // level 4, asks "Do you want to restore with underlying nodes?" (Yes subtrees, No the
    // nodes only, Cancel nothing); otherwise subtrees are restored. Returns false when
    // cancelled.
    bool restoreNodes(const QVector<NodeRef> &nodes, RestoreMode mode = RestoreMode::Ask);
    // Restores a node: when it is marked, first its marked ancestors (each one alone),
    // then the node; with subtree, then every tree child (in the context's scope) the same
    // way, whether or not the node itself was marked.
    void Restore(const NodeRef &node, bool withSubtree);

    // Removes for good the marked nodes found below (id, level): with level -1 and id 0
    // the whole database. A marked node at the entry itself is purged (returns true);
    // otherwise the walk descends through unmarked rows and purges each marked row it
    // meets with its subtree (returns false).
    bool removeDeletedBelow(int id, int level);

    // The commands "Remove deleted in whole database" (no selection) and "Remove deleted in
    // selected nodes": asks for confirmation and whether to back the folder up first (into
    // the sibling folder "<folder>.dbk", offered to the folder chooser), then removes.
    // Returns false when the user declined or cancelled the backup folder. The tree must
    // be reloaded afterwards (the observer is told).
    bool removeDeletedCommand(const QVector<NodeRef> &selection);

private:
    void markNew(const NodeRef &node);
    void addMark(const NodeRef &node);
    void removeMark(const NodeRef &node);
    void purge(const NodeRef &node);
    // Removes the rows of one level and what hangs on them, by set, without row events.
    void purgeSet(int level, const QVector<qint64> &ids);
    void restoreOne(const NodeRef &node);
    void reopenTables();

    TreeContext &m_ctx;
};
