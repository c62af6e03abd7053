/*
 * Works out the alarm state each measurement row should store and rolls those states up to the
 * points. Every update entry point gathers measurement IDs (by point, subtree, machine class, ID
 * range or all of them) and hands them to run. run reads the rows' columns 500 at a time, gets a
 * state from stateOfRow, writes the changed ones inside one TableBatch and then calls
 * rollUpPoints. stateOfRow takes a bearing's state from its header and judges a spectrum through
 * spectrumState against masks and severity zone. judgementOf and classOf cache mask links and
 * machine classes in m_points and m_judging. These are read at the first judgement and kept for
 * the object's life.
 */
#include "db/tree/AlarmStates.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TFirstClusterRec.h"
#include "meas/VibrationSeverity.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <optional>

namespace {

namespace M = DbColumns::Measurements;

} // namespace

// Packs the type into bits 16 and up, and for spectrum headers the quantity index into bits 8 and
// up and the envelope carrier code into the low bits. For example, type 3 with index 2 and code 5
// gives 196608 + 512 + 5 = 197125.
qint64 AlarmStates::kindOf(int type, const QByteArray &header)
{
    qint64 kind = qint64(type) << 16;
    // A missing or short header (pointStates passes at most 3 bytes) leaves the kind as the type
    // alone.
    if ((type == 3 || type == 4 || type == 6 || type == 8) && header.size() > TFirstClusterRec::Offset::SpectrumFlags) {
        TFirstClusterRec head;
        head.ChannelFlags = quint8(header.at(TFirstClusterRec::Offset::ChannelFlags));
        head.SpectrumFlags = quint8(header.at(TFirstClusterRec::Offset::SpectrumFlags));
        kind |= (Quantities::index(head.quantity()) << 8) | head.envelopeCarrierCode();
    }
    return kind;
}

// The noise reduction and the severity limits are read from the settings once, so a later settings
// change needs a new AlarmStates.
AlarmStates::AlarmStates(TreeContext &context)
    : m_ctx(context), m_noiseReduction(settings().NoiseReduction),
      m_limits(VibrationSeverity::limitsOfSettings(settings().SeverityLimits))
{}

int AlarmStates::lastMeasurementId(TreeContext &context)
{
    DbTable &t = context.module.tbMeas;
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT COALESCE(MAX(\"%1\"), 0) FROM %2").arg(M::ID, TreeReader::sqlTable(t)));
    // COALESCE makes an empty table give 0, the same as a statement that yields no row.
    return st.step() ? int(st.columnInt(0)) : 0;
}

QVector<int> AlarmStates::idsWhere(const QString &condition, int value)
{
    DbTable &t = m_ctx.module.tbMeas;
    // The condition is pasted into the SQL as given. The IDs come back ascending.
    DbStatement st = t.connection().prepare(QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3 ORDER BY \"%1\"")
                                                .arg(M::ID, TreeReader::sqlTable(t), condition));
    // Only a condition with a placeholder binds value, so updateAll's "1 = 1" binds nothing.
    if (condition.contains(QLatin1Char('?')))
        st.bindInt(1, value);
    QVector<int> ids;
    while (st.step())
        ids.append(int(st.columnInt(0)));
    return ids;
}

int AlarmStates::stateOf(int measurementId)
{
    DbTable &t = m_ctx.module.tbMeas;
    // An unreachable row or a template gives 0. Otherwise the cursor is left on the row, which is
    // why stateOfRow is told it is positioned.
    if (!TreeNodes::gotoRow(t, measurementId) || t.value(M::IS_TEMPLATE).toBool())
        return 0;
    return stateOfRow(measurementId, t.value(M::TYPE).toInt(), t.value(M::PID).toInt(), true);
}

int AlarmStates::stateOfNew(int type, const QByteArray &header)
{
    // A bearing whose header gives 0 is still written as 1, and every other type starts at 1.
    const int state =
        MeasurementTypes::fromCode(type) == MeasurementType::Bearing ? MeasurementDecoder::bearingState(header) : 0;
    // What run() leaves stored: a state of 0 changes nothing.
    return state > 0 ? state : 1;
}

int AlarmStates::stateOfRow(int measurementId, int typeCode, int point, bool positioned, const QByteArray *header)
{
    DbTable &t = m_ctx.module.tbMeas;
    // The cursor move is put off until a blob is really needed, because run calls this without
    // positioning.
    const auto atRow = [&]() { return positioned || TreeNodes::gotoRow(t, measurementId); };
    MeasurementRow row;
    row.id = measurementId;
    row.type = typeCode;
    const MeasurementType type = MeasurementTypes::fromCode(row.type);
    if (type == MeasurementType::Bearing) {
        // run hands over the bearing header it has already read, so the cursor never moves for
        // bearings.
        if (header)
            return MeasurementDecoder::bearingState(*header);
        return atRow() ? MeasurementDecoder::bearingState(t.blob(M::HEADER)) : 0;
    }
    if (type != MeasurementType::Fft && type != MeasurementType::ThirdOctave)
        return 0;
    // A spectrum of a point without masks and machine class meets nothing: normal, without
    // decoding it (an import of thousands of spectra into such points would pay for every one).
    const PointJudgement &judged = judgementOf(point);
    if (!judged.hasMasks && !judged.machineClass)
        return MaskAlarm::stateForExcess(0);
    // A row that cannot be reached gives 0, which run never writes.
    if (!atRow())
        return 0;
    row.creationDate = t.value(M::CREATION_DATE).toDateTime();
    row.header = t.blob(M::HEADER);
    row.data = t.blob(M::DATA);
    DecodedMeasurement m = MeasurementDecoder::decode(row);
    // The values the masks and the band velocity are judged on are computed here, with the noise
    // reduction setting fixed at construction.
    computeMeasurementValues(m, false, m_noiseReduction);
    return spectrumState(point, m);
}

const AlarmStates::PointJudgement &AlarmStates::judgementOf(int point)
{
    auto it = m_points.find(point);
    if (it != m_points.end())
        return *it;
    // A statement or two for all points rather than a few per point (each is a round trip
    // on a server): the linked points and the classified nodes are few.
    if (!m_judging.read) {
        m_judging.read = true;
        TdmData &db = m_ctx.module;
        // When the mask links table is not open, no point counts as having masks.
        if (db.tbMaskLinks.isOpen()) {
            DbStatement st = db.tbMaskLinks.connection().prepare(
                QStringLiteral("SELECT DISTINCT \"PID\" FROM %1").arg(TreeReader::sqlTable(db.tbMaskLinks)));
            while (st.step())
                m_judging.linkedPoints.insert(int(st.columnInt(0)));
        }
        MachineClassStore classes(db);
        for (const NodeRef &node : classes.classifiedNodes())
            m_judging.ownClasses.insert(node, classes.ownClass(node));
    }
    // insert returns the new entry, whose reference is returned.
    return *m_points.insert(point, {m_judging.linkedPoints.contains(point), classOf(NodeRef(NodeLevel::Point, point))});
}

// Walks up the parents with memoisation. For example, point P without its own class under a route
// of class 2 gets 2, and both P and the route are cached.
int AlarmStates::classOf(const NodeRef &node)
{
    // As MachineClassStore::effectiveClass: the node's own class, else its parent's.
    if (!node.isValid())
        return 0;
    const auto known = m_judging.classes.constFind(node);
    if (known != m_judging.classes.constEnd())
        return *known;
    int c = m_judging.ownClasses.value(node);
    // Without any classified node there is nothing to inherit (no parent read per point).
    if (!c && !m_judging.ownClasses.isEmpty())
        c = classOf(TreeReader(m_ctx.module).parentOf(node));
    m_judging.classes.insert(node, c);
    return c;
}

int AlarmStates::spectrumState(int point, const DecodedMeasurement &m)
{
    const PointJudgement &judged = judgementOf(point);
    // Without masks the spectrum is normal by them; the severity zone of its machine class
    // (velocity RMS over 10-1000 Hz) can only make it worse.
    int state = judged.hasMasks ? MaskAlarm::Evaluate(m_ctx.module, point, m) : MaskAlarm::stateForExcess(0);
    if (judged.machineClass) {
        const auto machineClass = VibrationSeverity::MachineClass(judged.machineClass);
        const char zone = VibrationSeverity::zone(VibrationSeverity::bandVelocityRms(m), m_limits.of(machineClass));
        state = qMax(state, VibrationSeverity::stateOfZone(zone));
    }
    return state;
}

AlarmStates::Result AlarmStates::updateMeasurements(const QVector<int> &measurementIds)
{
    return run(measurementIds, {});
}

// points is taken by value so that the points met are added to those the caller gave. All of them
// are rolled up at the end.
AlarmStates::Result AlarmStates::run(const QVector<int> &measurementIds, QSet<int> points)
{
    Result result;
    TdmData &db = m_ctx.module;
    ProgressReporter *progress = m_ctx.progress;
    if (progress) {
        progress->setText(QCoreApplication::translate("AlarmStates", "Alarm states"));
        progress->setMaximum(int(measurementIds.size()));
        progress->setPosition(0);
    }
    // On a read-only database no batch is opened and nothing is written or rolled up. The
    // measurements are still evaluated and counted.
    const bool write = !db.readOnly();
    std::optional<TableBatch> batch;
    if (write)
        batch.emplace(std::initializer_list<DbTable *> {&db.tbMeas, &db.tbLocation}, m_ctx.observer,
                      QCoreApplication::translate("AlarmStates", "alarm states"));
    NodeDataReader rows(m_ctx);
    // The rows' columns are read for many measurements at once (a statement each is a
    // round trip on a server); the cursor goes to a row only for its blobs or to store it.
    struct Columns {
        int point = 0;
        int type = 0;
        QVariant alarm;
        bool real = false; // not a template
        QByteArray header; // bearings: their state is in it
    };
    // The IDs are read 500 per statement. For example, 1200 IDs are read as chunks at 0, 500 and
    // 1000 of 500, 500 and 200.
    constexpr qsizetype kChunk = 500;
    QHash<int, Columns> columns;
    for (qsizetype at = 0; at < measurementIds.size(); ++at) {
        if (progress) {
            // A cancel stops between measurements, but the roll-up of the points met so far and
            // the batch commit still run.
            if (progress->isCancelled()) {
                result.cancelled = true;
                break;
            }
            progress->step();
        }
        // columns is reloaded only at the start of each chunk, so a lookup only finds IDs of the
        // current chunk.
        if (at % kChunk == 0) {
            columns.clear();
            const qsizetype n = std::min(kChunk, measurementIds.size() - at);
            QStringList marks(n, QStringLiteral("?"));
            // The header blob is joined only for bearing rows, so spectra's blobs are not fetched
            // here. falseOrEmpty's column fills real.
            DbStatement st = db.tbMeas.connection().prepare(
                QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", \"%4\", %5, h.\"V\" FROM %6 LEFT JOIN blb.\"%8\" h "
                               "ON h.\"RID\" = \"%1\" AND \"%3\" = %9 WHERE \"%1\" IN (%7)")
                    .arg(M::ID, M::PID, M::TYPE, M::ALARM, TreeReader::falseOrEmpty(M::IS_TEMPLATE),
                         TreeReader::sqlTable(db.tbMeas), marks.join(QLatin1Char(',')), M::HEADER,
                         QString::number(MeasurementTypes::code(MeasurementType::Bearing))));
            for (qsizetype i = 0; i < n; ++i)
                st.bindInt(int(i + 1), measurementIds.at(at + i));
            while (st.step())
                columns.insert(int(st.columnInt(0)), {int(st.columnInt(1)), int(st.columnInt(2)), st.columnValue(3),
                                                      st.columnInt(4) != 0, st.columnBlob(5)});
        }
        const int id = measurementIds.at(at);
        // IDs without a row are counted as evaluated too.
        ++result.evaluated;
        const auto it = columns.constFind(id);
        // An ID with no row (for example a deleted row) adds no point to roll up.
        if (it == columns.constEnd())
            continue;
        const bool bearing = MeasurementTypes::fromCode(it->type) == MeasurementType::Bearing;
        // Templates get 0 and so are never written.
        const int state = it->real ? stateOfRow(id, it->type, it->point, false, bearing ? &it->header : nullptr) : 0;
        points.insert(it->point);
        // A null stored alarm never counts as the same, so such rows are written whenever their
        // state is above 0.
        const bool same = !it->alarm.isNull() && it->alarm.toInt() == state;
        // A state of 0 is never stored. Only writes that setMeasurementAlarm reports count as
        // changed.
        if (state > 0 && write && !same && rows.setMeasurementAlarm(NodeRef(NodeLevel::Measurement, id), state))
            ++result.changed;
    }
    if (write)
        result.pointsChanged += rollUpPoints(QVector<int>(points.cbegin(), points.cend()));
    if (batch)
        batch->commit();
    return result;
}

AlarmStates::Result AlarmStates::updatePoints(const QSet<int> &pointIds)
{
    // One statement per point. The result is sorted because the set has no order and the chunks
    // read IDs in sequence.
    QVector<int> ids;
    for (const int point : pointIds)
        ids += idsWhere(QStringLiteral("\"%1\" = ?").arg(M::PID), point);
    std::sort(ids.begin(), ids.end());
    // A point without measurements still drops a state it no longer has.
    return run(ids, pointIds);
}

AlarmStates::Result AlarmStates::updateSubtree(const NodeRef &node)
{
    // updatePoints also rolls up points below the node that have no measurements.
    const QVector<int> points = TreeReader(m_ctx.module).idsBelow(node, NodeLevel::Point);
    return updatePoints(QSet<int>(points.begin(), points.end()));
}

AlarmStates::Result AlarmStates::updateClassified()
{
    TreeReader reader(m_ctx.module);
    QSet<int> points;
    // Each point below any classified node, with duplicates dropped by the set.
    for (const NodeRef &node : MachineClassStore(m_ctx.module).classifiedNodes())
        for (const int point : reader.idsBelow(node, NodeLevel::Point))
            points.insert(point);
    return updatePoints(points);
}

AlarmStates::Result AlarmStates::updateNewerThan(int lastId)
{
    return updateMeasurements(idsWhere(QStringLiteral("\"%1\" > ?").arg(M::ID), lastId));
}

void AlarmStates::updateWritten(TreeContext &context, const QVector<int> &ids, int newerThan)
{
    // The copy drops the progress so the import's own counts stay untouched. The caller's context
    // is not changed.
    TreeContext quiet = context;
    quiet.progress = nullptr;
    try {
        AlarmStates states(quiet);
        QVector<int> all = ids;
        // IDs from both sources are merged without removing repeats.
        if (newerThan >= 0)
            all += states.idsWhere(QStringLiteral("\"%1\" > ?").arg(M::ID), newerThan);
        if (!all.isEmpty())
            states.updateMeasurements(all);
    } catch (const OrvantaError &e) {
        // Only OrvantaError is caught and logged; other exceptions reach the caller.
        Log::append(
            QStringLiteral("The alarm states of the measurements written could not be stored: %1").arg(e.message()));
    }
}

AlarmStates::Result AlarmStates::updateAll() { return updateMeasurements(idsWhere(QStringLiteral("1 = 1"), 0)); }

// value gives 0 for a point that pointStates did not list.
int AlarmStates::pointState(int pointId) { return pointStates({pointId}).value(pointId); }

QHash<int, int> AlarmStates::pointStates(const QVector<int> &pointIds)
{
    DbTable &t = m_ctx.module.tbMeas;
    struct Row {
        int point;
        int id;
        int type;
        int state;
        QByteArray head;
    };
    QVector<Row> rows;
    QVector<int> ids;
    // With the first bytes of each header as stored (rows may be packed), a few hundred
    // points per statement, each point's rows oldest first.
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < pointIds.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, pointIds.size() - from);
        QStringList marks(n, QStringLiteral("?"));
        // The order by point, creation date and ID makes a later row of the same kind overwrite an
        // earlier one in latest, so the newest one wins.
        DbStatement st = t.connection().prepare(
            QStringLiteral(
                "SELECT \"%5\", \"%1\", \"%2\", \"%3\", substr(h.\"V\", 1, 3) FROM %4 LEFT JOIN blb.\"%8\" h "
                "ON h.\"RID\" = \"%1\" WHERE \"%5\" IN (%9) AND %6 ORDER BY \"%5\", \"%7\", \"%1\"")
                .arg(M::ID, M::TYPE, M::ALARM, TreeReader::sqlTable(t), M::PID,
                     TreeReader::falseOrEmpty(M::IS_TEMPLATE), M::CREATION_DATE, M::HEADER,
                     marks.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < n; ++i)
            st.bindInt(int(i + 1), pointIds.at(from + i));
        while (st.step()) {
            const int type = int(st.columnInt(2));
            // Only the spectrum-header types keep their header bytes, because kindOf reads them
            // only for those types.
            const bool spectral = type == 3 || type == 4 || type == 6 || type == 8;
            rows.append({int(st.columnInt(0)), int(st.columnInt(1)), type, int(st.columnInt(3)),
                         spectral ? st.columnBlob(4) : QByteArray()});
            ids.append(rows.last().id);
        }
    }
    // Measurements in the recycle bin are left out of the point's kinds entirely.
    const QSet<int> deleted = TreeReader::idsAmong(m_ctx.module.tbDeletedNodes, DbColumns::ID,
                                                   QStringLiteral("\"TYPE\" = %1").arg(NodeLevel::Measurement), ids);
    QHash<int, QHash<qint64, int>> latest; // point -> kind -> state of its latest measurement
    for (const Row &row : std::as_const(rows))
        if (!deleted.contains(row.id))
            latest[row.point].insert(kindOf(row.type, row.head), row.state);
    QHash<int, int> worst;
    for (const int point : pointIds) {
        int w = 0;
        // States outside 1..3, such as 0, are ignored. The example above gives 2.
        for (const int state : latest.value(point))
            if (state >= 1 && state <= 3)
                w = qMax(w, state);
        worst.insert(point, w);
    }
    return worst;
}

int AlarmStates::rollUpPoints(QVector<int> pointIds)
{
    // Sorted so the chunks and the writes go in ID order.
    std::sort(pointIds.begin(), pointIds.end());
    const QHash<int, int> states = pointStates(pointIds);
    DbTable &points = m_ctx.module.tbLocation;
    // The states stored now, many points per statement: only the points whose state
    // changes are gone to and written.
    QHash<int, int> stored;
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < pointIds.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, pointIds.size() - from);
        QStringList marks(n, QStringLiteral("?"));
        DbStatement st = points.connection().prepare(
            QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%1\" IN (%4)")
                .arg(DbColumns::ID, DbColumns::ALARM, TreeReader::sqlTable(points), marks.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < n; ++i)
            st.bindInt(int(i + 1), pointIds.at(from + i));
        while (st.step())
            stored.insert(int(st.columnInt(0)), int(st.columnInt(1))); // null: 0
    }
    // The points that change, by their new state: a statement for each state (with the
    // modification date a post stamps) rather than a read and a write per point.
    QMap<int, QVector<qint64>> byState;
    for (const int point : std::as_const(pointIds)) {
        const auto it = stored.constFind(point);
        const int state = states.value(point);
        // For example, points 4 and 9 going to 2 and point 5 to 1 make two updates, one for state
        // 2 and one for state 1.
        if (it != stored.constEnd() && *it != state)
            byState[state].append(point);
    }
    const QDateTime now = QDateTime::currentDateTime();
    int changed = 0;
    for (auto it = byState.cbegin(); it != byState.cend(); ++it) {
        changed +=
            points.updateWhereIn(DbColumns::ID, *it, {DbColumns::ALARM, DbColumns::MODIFICATION_DATE}, {it.key(), now});
        for (const qint64 point : *it)
            m_ctx.notify().stateImageChanged(NodeRef(NodeLevel::Point, int(point)), it.key());
    }
    return changed;
}

int AlarmStates::nodeState(const NodeRef &node)
{
    TreeReader reader(m_ctx.module);
    // A point or measurement shows its own stored alarm, and 0 when it cannot be read.
    if (node.level >= NodeLevel::Point) {
        TreeRow row;
        return reader.read(node, &row) ? row.alarm : 0;
    }
    int worst = 0;
    // Recurses through the non-deleted children. States outside 1..3 do not count.
    for (const TreeRow &child : reader.children(node))
        if (!child.deleted) {
            const int state = child.level >= NodeLevel::Point ? child.alarm : nodeState(child.ref());
            if (state >= 1 && state <= 3)
                worst = qMax(worst, state);
        }
    return worst;
}
