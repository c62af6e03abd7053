#pragma once

#include "db/tree/TreeObserver.h"

#include <functional>

class NodeTreeModel;

// Applies what the node operations report to one tree model, so that the tree follows the
// database without being reloaded.
class ModelObserver : public TreeObserver
{
public:
    ModelObserver(NodeTreeModel *model, std::function<bool()> showDeleted, std::function<void()> reload)
        : m_model(model), m_showDeleted(std::move(showDeleted)), m_reload(std::move(reload))
    {}

    void nodeAdded(const NodeRef &parent, const TreeRow &row) override;
    void nodeUpdated(const TreeRow &row) override;
    void nodeMoved(const NodeRef &node, const NodeRef &oldParent, const NodeRef &newParent) override;
    void nodeRemoved(const NodeRef &node) override;
    void deletedMarkChanged(const NodeRef &node, bool marked) override;
    void stateImageChanged(const NodeRef &node, int alarmState) override;
    void maskLinksChanged(const NodeRef &point, bool hasMasks) override;
    void treeReloadNeeded() override;

private:
    NodeTreeModel *m_model;
    std::function<bool()> m_showDeleted;
    std::function<void()> m_reload;
};
