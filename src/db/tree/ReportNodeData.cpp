/*
 * Reads and writes the blob a report keeps for one tree node, in rows keyed by report ID, node
 * type and node ID. locate clears the table's filter and moves the cursor to the key's row; the
 * read returns a prefix of the stored blob, and the copy edits the row or appends one with its
 * key.
 */
#include "db/tree/ReportNodeData.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeNodes.h"

namespace {
using DbColumns::ReportsData::NODE_DATA;
using DbColumns::ReportsData::NODE_ID;
using DbColumns::ReportsData::NODE_TYPE;
using DbColumns::ReportsData::REP_ID;
} // namespace

bool ReportNodeData::locate(TdmData &module, const QString &reportId, int nodeType, int nodeId)
{
    DbTable &t = module.tbReportsData;
    // The filter is cleared so a hidden row is not taken for a missing one.
    TreeNodes::showAllRows(t);
    return t.locate({REP_ID, NODE_TYPE, NODE_ID}, {reportId, nodeType, nodeId});
}

bool ReportNodeData::readReportNodeData(TdmData &module, const QString &reportId, int nodeType, int nodeId,
                                        QByteArray *data, int size)
{
    if (!locate(module, reportId, nodeType, nodeId))
        return false;
    *data = module.tbReportsData.blobPrefix(NODE_DATA, qMax(0, size));
    return true;
}

void ReportNodeData::copyReportNodeData(TdmData &module, const Row &row)
{
    DbTable &t = module.tbReportsData;
    if (locate(module, row.reportId, row.nodeType, row.nodeId)) {
        t.edit();
    } else {
        t.append();
        t.setValue(REP_ID, row.reportId);
        t.setValue(NODE_TYPE, row.nodeType);
        t.setValue(NODE_ID, row.nodeId);
    }
    t.setBlob(NODE_DATA, row.data);
    t.post();
}
