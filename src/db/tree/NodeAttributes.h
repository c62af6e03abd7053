#pragma once

#include "db/tree/AttributeList.h"
#include "db/tree/NodeRef.h"

class TdmData;

// The Attributes rows of the plant tree: one row per node of levels 0 to 3 (ID = node ID,
// RECTYPE = level, DATA = the list), present only while the list is not empty.
// Measurements never own a row; they show the list of their nearest ancestor that has one.
class NodeAttributes
{
public:
    explicit NodeAttributes(TdmData &module) : m_module(module) {}

    // The node's own list (empty when it has no row, and for measurements).
    AttributeList load(const NodeRef &node);
    // The list a descriptor shows: the node's own for levels 0 to 3; for a measurement the
    // list of the first of its point, route, workshop and plant that has a row (empty
    // when none has). owner receives the node the list belongs to (invalid when none).
    AttributeList loadShown(const NodeRef &node, NodeRef *owner = nullptr);
    // Writes the node's list: nothing for a measurement; the row is deleted when the list
    // is empty, else edited or appended.
    void save(const NodeRef &node, const AttributeList &list);

private:
    bool locate(const NodeRef &node);

    TdmData &m_module;
};
