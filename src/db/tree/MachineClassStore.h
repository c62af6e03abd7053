#pragma once

#include "db/tree/NodeRef.h"

#include <QVector>

class TdmData;

// The machine class (1 = I ... 4 = IV of the general vibration-severity chart; 0 not set)
// a plant, workshop, route or point is given in its properties. It is kept as a row of the
// per-node settings table ReportsData (REP_ID "mclass", NODE_DATA the class as one text
// digit), so a transfer copies it with the node's other settings. A node without a class
// of its own takes the class of its nearest ancestor that has one.
class MachineClassStore
{
public:
    static constexpr const char *ReportId = "mclass";

    explicit MachineClassStore(TdmData &module) : m_module(module) {}

    // The node's own class (0 when it has none or for a measurement).
    int ownClass(const NodeRef &node);
    // The class that applies: the node's own, else its point's, route's, workshop's or
    // plant's, the nearest first; 0 when none has one.
    int effectiveClass(const NodeRef &node);
    // The nodes that have a class of their own (a row of the table each).
    QVector<NodeRef> classifiedNodes();
    // Gives the node (levels 0..3) a class; 0 removes its own. False for a measurement or
    // a class outside 0..4.
    bool setClass(const NodeRef &node, int machineClass);

private:
    TdmData &m_module;
};
