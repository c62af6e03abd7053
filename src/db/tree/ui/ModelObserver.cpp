#include "db/tree/ui/ModelObserver.h"

#include "db/tree/ui/NodeTreeModel.h"

void ModelObserver::nodeAdded(const NodeRef &parent, const TreeRow &row)
{
    const QModelIndex p = parent.isValid() ? m_model->find(parent.level, parent.id) : QModelIndex();
    if (parent.isValid() && !p.isValid())
        return; // the parent is not shown (filtered out or deleted)
    const QModelIndex existing = m_model->find(row.level, row.id);
    if (existing.isValid()) {
        m_model->updateNode(existing, NodeTreeModel::infoOf(row));
        return;
    }
    // Below a point whose measurements are still to be read, the row comes with them.
    if (m_model->deferChild(p))
        return;
    const QModelIndex added = m_model->append(p, NodeTreeModel::infoOf(row));
    m_model->refreshPlaceholder(p);
    m_model->refreshPlaceholder(added);
}

void ModelObserver::nodeUpdated(const TreeRow &row)
{
    const QModelIndex i = m_model->find(row.level, row.id);
    if (i.isValid())
        m_model->updateNode(i, NodeTreeModel::infoOf(row));
}

void ModelObserver::nodeMoved(const NodeRef &node, const NodeRef &, const NodeRef &newParent)
{
    const QModelIndex i = m_model->find(node.level, node.id);
    const QModelIndex p = newParent.isValid() ? m_model->find(newParent.level, newParent.id) : QModelIndex();
    if (i.isValid() && m_model->isPending(p)) {
        // Into a point whose measurements are still to be read: it is read with them.
        const QPersistentModelIndex oldParent = i.parent();
        m_model->removeNode(i);
        m_model->refreshPlaceholder(oldParent);
        m_model->deferChild(p);
    } else if (i.isValid()) {
        m_model->moveNode(i, p);
    } else if (p.isValid() && node.level == NodeLevel::Measurement && !m_model->isPending(p)) {
        // A measurement that was not read yet arrives in a point that was: only a new read
        // of the tree shows it in its place.
        treeReloadNeeded();
    }
}

void ModelObserver::nodeRemoved(const NodeRef &node)
{
    const QModelIndex i = m_model->find(node.level, node.id);
    if (!i.isValid())
        return;
    const QPersistentModelIndex parent = i.parent();
    m_model->removeNode(i);
    m_model->refreshPlaceholder(parent);
}

void ModelObserver::deletedMarkChanged(const NodeRef &node, bool marked)
{
    const QModelIndex i = m_model->find(node.level, node.id);
    if (!i.isValid())
        return;
    if (marked && !m_showDeleted()) {
        nodeRemoved(node);
        return;
    }
    NodeTreeModel::NodeInfo info = m_model->info(i);
    info.deleted = marked;
    m_model->updateNode(i, info);
}

void ModelObserver::stateImageChanged(const NodeRef &node, int alarmState)
{
    const QModelIndex i = m_model->find(node.level, node.id);
    if (!i.isValid())
        return;
    NodeTreeModel::NodeInfo info = m_model->info(i);
    info.alarm = alarmState;
    m_model->updateNode(i, info);
}

void ModelObserver::maskLinksChanged(const NodeRef &point, bool hasMasks)
{
    const QModelIndex i = m_model->find(point.level, point.id);
    if (!i.isValid())
        return;
    NodeTreeModel::NodeInfo info = m_model->info(i);
    if (info.hasMasks == hasMasks)
        return;
    info.hasMasks = hasMasks;
    m_model->updateNode(i, info);
}

void ModelObserver::treeReloadNeeded()
{
    if (m_reload)
        m_reload();
}
