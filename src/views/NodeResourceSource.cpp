/*
 * Gathers a point's node-resource inputs from the database: its bearing-state measurements in ID
 * order, each with its dBm level from the header and the workshop's mileage row for the
 * measurement's day. The limit comes from the point's type-3 level-info row. The measurement IDs
 * are collected in an inner block, so that statement goes out of scope before any measurement is
 * read.
 */
#include "views/NodeResourceSource.h"

#include "db/DbStatement.h"
#include "db/DbTable.h"
#include "db/SqliteDb.h"
#include "db/TdmData.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"

NodeResourceData readNodeResource(TreeContext &ctx, int pointId)
{
    NodeResourceData out;
    TdmData &module = ctx.module;
    TreeReader tree(module);
    const NodeRef route = tree.parentOf(NodeRef(NodeLevel::Point, pointId));
    // Only a point whose parent is a route has a workshop; otherwise workshop stays an empty
    // NodeRef and no mileage is found.
    const NodeRef workshop = route.level == NodeLevel::Route ? tree.parentOf(route) : NodeRef();

    QVector<int> ids;
    {
        DbStatement st = module.tbMeas.connection().prepare(
            QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"PID\" = ? AND \"TYPE\" = ? AND %2 ORDER BY \"ID\"")
                .arg(TreeReader::sqlTable(module.tbMeas), TreeReader::falseOrEmpty(QStringLiteral("IS_TEMPLATE"))));
        st.bindInt(1, pointId);
        st.bindInt(2, MeasurementTypes::code(MeasurementType::Bearing));
        while (st.step())
            ids << int(st.columnInt(0));
    }
    NodeDataReader reader(ctx);
    for (int id : ids) {
        TNodeData data;
        // Measurements that cannot be read are left out of the readings.
        if (!reader.read(NodeRef(NodeLevel::Measurement, id), &data, false))
            continue;
        NodeResourceReading r;
        r.dbm = LeBytes::i16(data.header, BearingHeader::DBm);
        r.date = data.creationDate;
        DbStatement st = module.tbElVozWorkOut.connection().prepare(
            QStringLiteral("SELECT \"WorkOut\" FROM %1 WHERE \"ID\" = ? AND \"DATE\" = ?")
                .arg(TreeReader::sqlTable(module.tbElVozWorkOut)));
        st.bindInt(1, workshop.id);
        st.bindText(2, data.creationDate.date().toString(Qt::ISODate));
        // The && keeps step() from running without a workshop; a missing row leaves mileage at 0
        // with mileageFound false.
        r.mileageFound = workshop.level == NodeLevel::Workshop && st.step();
        r.mileage = r.mileageFound ? st.columnDouble(0) : 0;
        out.readings << r;
    }

    DbStatement level = module.tbInfoLevel.connection().prepare(
        QStringLiteral("SELECT \"ID\", \"DBM3\" FROM %1 WHERE \"PID\" = ? AND \"TYPE\" = 3")
            .arg(TreeReader::sqlTable(module.tbInfoLevel)));
    level.bindInt(1, pointId);
    // Only the first matching row counts; without one the limit stays 140.
    if (level.step()) {
        const qint64 typeId = level.columnInt(0);
        const double dbm3 = level.columnDouble(1);
        DbStatement type = module.tbInfoLevelTypes.connection().prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE \"ID\" = ?").arg(TreeReader::sqlTable(module.tbInfoLevelTypes)));
        type.bindInt(1, typeId);
        out.limit = nodeResourceLimit(type.step(), dbm3);
    }
    return out;
}
