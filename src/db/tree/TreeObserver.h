#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TreeRow.h"

// What the node operations tell a view of the tree. Every operation reports each change
// it made to the database as it makes it; the main window's tree model applies the
// calls to its items (placeholders of empty levels are the model's own business) and the
// command line ignores them or prints them. Every function has an empty default.
class TreeObserver
{
public:
    virtual ~TreeObserver() = default;

    // A new row under parent (an invalid parent for plants). The row carries everything
    // the tree shows; its subtree, if any, follows as further nodeAdded calls.
    virtual void nodeAdded(const NodeRef &parent, const TreeRow &row)
    {
        Q_UNUSED(parent);
        Q_UNUSED(row);
    }
    // An existing node's text, template look or state changed (rename, copy or merge onto
    // a node of the same name).
    virtual void nodeUpdated(const TreeRow &row) { Q_UNUSED(row); }
    // The node now hangs under newParent.
    virtual void nodeMoved(const NodeRef &node, const NodeRef &oldParent, const NodeRef &newParent)
    {
        Q_UNUSED(node);
        Q_UNUSED(oldParent);
        Q_UNUSED(newParent);
    }
    // The row and its whole subtree are gone from the database.
    virtual void nodeRemoved(const NodeRef &node) { Q_UNUSED(node); }
    // The node was marked deleted (marked = true) or restored. A view that hides deleted
    // nodes drops a marked node with its subtree; one that shows them gives it the
    // deleted look.
    virtual void deletedMarkChanged(const NodeRef &node, bool marked)
    {
        Q_UNUSED(node);
        Q_UNUSED(marked);
    }
    // The alarm state (ALARM) of a point or measurement changed: the state image.
    virtual void stateImageChanged(const NodeRef &node, int alarmState)
    {
        Q_UNUSED(node);
        Q_UNUSED(alarmState);
    }
    // A point's mask links changed: with at least one linked mask its state image is 8.
    virtual void maskLinksChanged(const NodeRef &point, bool hasMasks)
    {
        Q_UNUSED(point);
        Q_UNUSED(hasMasks);
    }
    // Too much changed to report node by node (removing deleted nodes, a cancelled
    // backup): the view reloads the tree.
    virtual void treeReloadNeeded() {}
};
