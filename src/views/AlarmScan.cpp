/*
 * Lists the non-template FFT and 1/3-octave spectra of the measurement table in ID order,
 * optionally keeps only the latest of each kind per point, and narrows them to the measurements
 * under the chosen nodes. Each spectrum is read from the table row that TreeNodes::gotoRow
 * positions, so every value read must come after that call. It is decoded, calculated and judged
 * against its point's masks and, where the point has a positive machine class, against the
 * severity zones. Spectra whose worse state reaches 2 become alarms, kept in list order.
 */
#include "views/AlarmScan.h"

#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace {

struct Spectrum {
    int id = 0;
    int point = 0;
};

// The spectra that are not templates, in ID order; with latestOnly the latest of each
// kind of a point only.
QVector<Spectrum> spectraOf(DbTable &t, bool latestOnly)
{
    namespace M = DbColumns::Measurements;
    QVector<Spectrum> spectra;
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%4\" IN (?, ?) AND %5 ORDER BY %6")
            .arg(M::ID, M::PID, TreeReader::sqlTable(t), M::TYPE, TreeReader::falseOrEmpty(M::IS_TEMPLATE),
                 latestOnly ? QStringLiteral("\"%1\", \"%2\"").arg(M::CREATION_DATE, M::ID)
                            : QStringLiteral("\"%1\"").arg(M::ID)));
    st.bindInt(1, MeasurementTypes::code(MeasurementType::Fft));
    st.bindInt(2, MeasurementTypes::code(MeasurementType::ThirdOctave));
    while (st.step())
        spectra.append({int(st.columnInt(0)), int(st.columnInt(1))});
    if (!latestOnly)
        return spectra;
    // Rows arrive by creation date, then ID, so each insert overwrites the earlier spectrum of the
    // same point and kind; the index that remains is the latest one, and on equal dates the higher
    // ID wins.
    QHash<QPair<int, qint64>, int> latest; // (point, kind) -> index of its latest
    for (int i = 0; i < spectra.size(); ++i) {
        if (!TreeNodes::gotoRow(t, spectra[i].id))
            continue;
        const qint64 kind = AlarmStates::kindOf(t.value(M::TYPE).toInt(), t.blobPrefix(M::HEADER, 3));
        latest.insert({spectra[i].point, kind}, i);
    }
    QVector<int> kept(latest.begin(), latest.end());
    // The hash gives its values in no fixed order; sorting the kept indexes by ID restores the ID
    // order that the path without latestOnly returns.
    std::sort(kept.begin(), kept.end(), [&](int a, int b) { return spectra[a].id < spectra[b].id; });
    QVector<Spectrum> out;
    for (const int i : kept)
        out.append(spectra[i]);
    return out;
}

// The measurements below the nodes, recycle bin aside.
void collect(TreeReader &reader, const NodeRef &node, QSet<int> &measurements)
{
    if (node.level == NodeLevel::Measurement) {
        // A measurement node passed in directly counts even if it is deleted; only children marked
        // deleted are skipped.
        measurements.insert(node.id);
        return;
    }
    for (const TreeRow &child : reader.children(node))
        if (!child.deleted)
            collect(reader, child.ref(), measurements);
}

} // namespace

AlarmScan::Result AlarmScan::run(TreeContext &tree, const Options &options)
{
    namespace M = DbColumns::Measurements;
    TdmData &db = tree.module;
    DbTable &t = db.tbMeas;
    QVector<Spectrum> spectra = spectraOf(t, options.latestOnly);
    if (!options.nodes.isEmpty()) {
        TreeReader reader(db);
        reader.cacheMarks();
        QSet<int> measurements;
        for (const NodeRef &node : options.nodes)
            collect(reader, node, measurements);
        // removeIf keeps the ID order, and result.spectra then counts only the spectra inside the
        // chosen subtrees.
        spectra.removeIf([&](const Spectrum &s) { return !measurements.contains(s.id); });
    }
    Result result;
    result.spectra = int(spectra.size());
    MachineClassStore machineClasses(db);
    QHash<int, int> classes; // point -> its machine class
    for (const auto &[id, point] : std::as_const(spectra)) {
        // A spectrum whose row cannot be reached is still counted in result.spectra but is not
        // judged.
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
        Alarm a;
        a.state = MaskAlarm::stateForExcess(f.excess);
        auto cls = classes.constFind(point);
        if (cls == classes.constEnd())
            cls = classes.insert(point, machineClasses.effectiveClass(NodeRef(NodeLevel::Point, point)));
        // With class 0 or below there is no severity judgement, so machineClass, zone and
        // severityState stay 0.
        if (*cls > 0) {
            a.velocityRms = VibrationSeverity::bandVelocityRms(m);
            // A negative RMS means no band velocity was obtained; it is kept as is, and the class,
            // zone and severity state stay unset.
            if (a.velocityRms >= 0) {
                a.machineClass = *cls;
                a.zone = VibrationSeverity::zone(a.velocityRms,
                                                 options.limits.of(VibrationSeverity::MachineClass(a.machineClass)));
                a.severityState = VibrationSeverity::stateOfZone(a.zone);
            }
        }
        const int state = a.worstState();
        // States below 2 are not alarms; with onlyState set to 3, a spectrum whose worse state is
        // 2 is skipped.
        if (state < 2 || (options.onlyState && state != options.onlyState))
            continue;
        a.measurement = NodeRef(NodeLevel::Measurement, id);
        a.point = point;
        a.date = row.creationDate;
        // A spectrum in alarm by its severity alone: the velocity it was judged by.
        a.parameter = f.parameter >= 0 ? Quantities::fromCode(qBound(0, f.parameter, 2)) : Quantity::Velocity;
        a.excess = f.excess;
        a.path = TreeNodes(tree).descriptorText(a.measurement);
        result.alarms.append(a);
    }
    return result;
}
