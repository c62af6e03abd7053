/*
 * Keeps each node's attribute list in tbAttributes, keyed by the pair (ID, RECTYPE). Every method
 * goes through locate, which clears the table's filter and leaves the cursor on the node's row;
 * the method then reads or writes that row's DATA blob.
 */
#include "db/tree/NodeAttributes.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

namespace {
using DbColumns::Attributes::DATA;
using DbColumns::Attributes::ID;
using DbColumns::Attributes::RECTYPE;
} // namespace

bool NodeAttributes::locate(const NodeRef &node)
{
    DbTable &t = m_module.tbAttributes;
    TreeNodes::showAllRows(t);
    // Both key columns are needed, since rows of different levels can share an ID.
    return t.locate({ID, RECTYPE}, {node.id, node.level});
}

AttributeList NodeAttributes::load(const NodeRef &node)
{
    if (!node.isValid() || node.level == NodeLevel::Measurement || !locate(node))
        return {};
    return AttributeList::fromBytes(m_module.tbAttributes.blob(DATA));
}

AttributeList NodeAttributes::loadShown(const NodeRef &node, NodeRef *owner)
{
    if (owner)
        *owner = NodeRef();
    if (node.level != NodeLevel::Measurement) {
        if (node.isValid() && locate(node)) {
            if (owner)
                *owner = node;
            return AttributeList::fromBytes(m_module.tbAttributes.blob(DATA));
        }
        return {};
    }
    // The chain is walked from its end, so the first ancestor found with a row wins.
    QVector<NodeRef> chain = TreeReader(m_module).ancestors(node);
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        if (locate(*it)) {
            if (owner)
                *owner = *it;
            return AttributeList::fromBytes(m_module.tbAttributes.blob(DATA));
        }
    }
    return {};
}

void NodeAttributes::save(const NodeRef &node, const AttributeList &list)
{
    if (!node.isValid() || node.level == NodeLevel::Measurement)
        return;
    DbTable &t = m_module.tbAttributes;
    const bool found = locate(node);
    // Saving an empty list deletes the row, so rows exist only for non-empty lists; with no row
    // there is nothing to do.
    if (list.isEmpty()) {
        if (found)
            t.remove();
        return;
    }
    if (found) {
        t.edit();
    } else {
        // ID and RECTYPE are set only on an appended row; an edited row keeps its key.
        t.append();
        t.setValue(ID, node.id);
        t.setValue(RECTYPE, node.level);
    }
    t.setBlob(DATA, list.toBytes());
    t.post();
}
