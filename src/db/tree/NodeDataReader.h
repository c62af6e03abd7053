#pragma once

#include "db/tree/MeasurementSummary.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"

// Builds node descriptors and keeps the alarm state of measurements.
class NodeDataReader
{
public:
    explicit NodeDataReader(TreeContext &context) : m_ctx(context) {}

    // Fills the descriptor of a node from its row, its Alarms row and its attributes; with
    // decode, a measurement's HEADER and DATA are decoded as well (values not calculated)
    // and a spectrum's descriptor names the masks it uses. A bearing measurement (type 2,
    // not a template) gets its alarm state recomputed from the header levels in the
    // descriptor. Reading never writes into the database: printing, exporting and the
    // command line leave the stored data as they found it. Returns false when the node
    // does not exist.
    bool read(const NodeRef &node, TNodeData *data, bool decode = true);

    // Whether the descriptor is of a bearing measurement that is no template (its state
    // follows its levels).
    static bool hasBearingState(const TNodeData &data);

    // Sets a measurement's ALARM to state (0..3) when it differs, in the row and the
    // descriptor, and tells the observer. Returns whether anything changed.
    bool setMeasurementAlarm(TNodeData &data, int state);
    bool setMeasurementAlarm(const NodeRef &measurement, int state);

    // The quick reader: template flag, type, creation date and, for types above 2, the
    // header. False when the node is not a measurement or does not exist.
    bool readMeasurementSummary(const NodeRef &node, MeasurementSummary *summary);

private:
    TreeContext &m_ctx;
};
