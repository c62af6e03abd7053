#include "views/AlarmScan.h"

#include "db/DbColumns.h"
#include "db/SqliteStatement.h"
#include "db/TdmData.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

#include <QPair>

namespace {

// The (measurement, point) pairs of the spectra that are not templates, in ID order.
QVector<QPair<int, int>> spectraOf(DbTable &t)
{
    namespace M = DbColumns::Measurements;
    QVector<QPair<int, int>> spectra;
    SqliteStatement st = t.connection().prepare(
        QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%4\" IN (?, ?) AND COALESCE(\"%5\", 0) = 0 "
                       "ORDER BY \"%1\"")
            .arg(M::ID, M::PID, TreeReader::sqlTable(t), M::TYPE, M::IS_TEMPLATE));
    st.bindInt(1, MeasurementTypes::code(MeasurementType::Fft));
    st.bindInt(2, MeasurementTypes::code(MeasurementType::ThirdOctave));
    while (st.step())
        spectra.append({int(st.columnInt(0)), int(st.columnInt(1))});
    return spectra;
}

} // namespace

AlarmScan::Result AlarmScan::run(TreeContext &tree, const Options &options)
{
    namespace M = DbColumns::Measurements;
    TdmData &db = tree.module;
    DbTable &t = db.tbMeas;
    const QVector<QPair<int, int>> spectra = spectraOf(t);
    Result result;
    result.spectra = int(spectra.size());
    for (const auto &[id, point] : spectra) {
        if (!TreeNodes::gotoRow(t, id))
            continue;
        MeasurementRow row;
        row.id = id;
        row.type = t.value(M::TYPE).toInt();
        row.creationDate = t.value(M::CREATION_DATE).toDateTime();
        row.header = t.blob(M::HEADER);
        row.data = t.blob(M::DATA);
        DecodedMeasurement m = MeasurementDecoder::decode(row);
        computeMeasurementValues(m, false, options.noiseReduction);
        const MaskAlarm::Finding f = MaskAlarm::Worst(db, point, m);
        const int state = MaskAlarm::stateForExcess(f.excess);
        if (state < 2 || (options.onlyState && state != options.onlyState))
            continue;
        Alarm a;
        a.measurement = NodeRef(NodeLevel::Measurement, id);
        a.point = point;
        a.date = row.creationDate;
        a.state = state;
        a.parameter = Quantities::fromCode(qBound(0, f.parameter, 2));
        a.excess = f.excess;
        a.path = TreeNodes(tree).descriptorText(a.measurement);
        result.alarms.append(a);
    }
    return result;
}
