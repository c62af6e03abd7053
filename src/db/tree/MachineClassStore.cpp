/*
 * Keeps a node's machine class as a ReportsData row keyed by the report id, node level and node
 * id, and resolves the class that applies by walking up the tree with TreeReader. Stored values
 * outside 1 to 4 read as no class.
 */
#include "db/tree/MachineClassStore.h"

#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/ReportNodeData.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

namespace {

namespace R = DbColumns::ReportsData;

QString reportId() { return QString::fromLatin1(MachineClassStore::ReportId); }

} // namespace

int MachineClassStore::ownClass(const NodeRef &node)
{
    // Invalid refs and measurements have no class of their own; text that is not a digit from 1 to
    // 4 also reads as 0.
    if (!node.isValid() || node.level > NodeLevel::Point)
        return 0;
    QByteArray data;
    if (!ReportNodeData::readReportNodeData(m_module, reportId(), node.level, node.id, &data, 4))
        return 0;
    const int c = QString::fromLatin1(data).trimmed().toInt();
    return c >= 1 && c <= 4 ? c : 0;
}

int MachineClassStore::effectiveClass(const NodeRef &node)
{
    TreeReader reader(m_module);
    // A measurement starts at its point; the walk ends once parentOf returns an invalid ref above
    // the plant.
    for (NodeRef at = node.level == NodeLevel::Measurement ? reader.parentOf(node) : node; at.isValid();
         at = reader.parentOf(at))
        if (const int c = ownClass(at))
            return c;
    return 0;
}

QVector<NodeRef> MachineClassStore::classifiedNodes()
{
    DbTable &t = m_module.tbReportsData;
    DbStatement st = t.connection().prepare(QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%4\" = ?")
                                                .arg(R::NODE_TYPE, R::NODE_ID, TreeReader::sqlTable(t), R::REP_ID));
    st.bindText(1, reportId());
    QVector<NodeRef> nodes;
    while (st.step())
        if (const int level = int(st.columnInt(0)); level >= NodeLevel::Factory && level <= NodeLevel::Point)
            nodes.append(NodeRef(level, int(st.columnInt(1))));
    return nodes;
}

bool MachineClassStore::setClass(const NodeRef &node, int machineClass)
{
    if (!node.isValid() || node.level > NodeLevel::Point || machineClass < 0 || machineClass > 4)
        return false;
    // A class above 0 is written as its text digit; 0 deletes the node's row and returns true even
    // when none existed.
    if (machineClass > 0) {
        ReportNodeData::copyReportNodeData(m_module,
                                           {reportId(), node.level, node.id, QByteArray::number(machineClass)});
        return true;
    }
    DbTable &t = m_module.tbReportsData;
    // All rows are shown before locate, so a filter left on the table cannot hide the row.
    TreeNodes::showAllRows(t);
    if (t.locate({R::REP_ID, R::NODE_TYPE, R::NODE_ID}, {reportId(), node.level, node.id}))
        t.remove();
    return true;
}
