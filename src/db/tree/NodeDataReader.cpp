/*
 * Builds a node's descriptor from its level table's row, its Alarms row, its tree paths, its shown
 * attributes and, for measurements, the decoded HEADER and DATA plus the names of the masks it
 * uses. The descriptor is filled locally and moved into *data only when the row exists, so on
 * false the caller's descriptor is untouched. Alarm writes go to tbMeas and are reported to the
 * context's observer. The summary reader touches only a few columns and a prefix of HEADER.
 */
#include "db/tree/NodeDataReader.h"

#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/NodeAttributes.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasurementDecoder.h"
#include "meas/NodeProperties.h"

#include <algorithm>
#include <iterator>

namespace {

using DbColumns::ALARM;

// Bytes of DATA a template descriptor keeps (its description).
constexpr int TemplateDataSize = 65;

} // namespace

bool NodeDataReader::read(const NodeRef &node, TNodeData *data, bool decode)
{
    TdmData &m = m_ctx.module;
    // levelTable gives null for a level without a table, which counts as a missing node.
    DbTable *t = m.levelTable(node.level);
    if (!t || !TreeNodes::gotoRow(*t, node.id))
        return false;
    TNodeData d;
    d.node = node;
    d.Name = t->value(TreeNodes::nameField(node.level)).toString();
    d.creationDate = t->value(DbColumns::CREATION_DATE).toDateTime();
    // Only points and measurements have an ALARM column read here; lower levels keep the
    // descriptor's default state.
    if (node.level >= NodeLevel::Point)
        d.alarmState = t->value(ALARM).toInt();
    MeasurementRow row;
    if (node.level == NodeLevel::Measurement) {
        d.measurementType = MeasurementTypes::fromCode(t->value(DbColumns::Measurements::TYPE).toInt());
        d.typeName = MeasurementTypes::name(d.measurementType);
        d.isTemplate = t->value(DbColumns::Measurements::IS_TEMPLATE).toBool();
        d.header = t->blob(DbColumns::Measurements::HEADER);
        // A template keeps only the first 65 bytes of DATA; the full blob is read only below, when
        // decoding.
        if (d.isTemplate)
            d.templateData = t->blobPrefix(DbColumns::Measurements::DATA, TemplateDataSize);
        // The row passed to the decoder is filled only with decode, so a plain read never loads
        // the whole DATA blob.
        if (decode) {
            row.id = node.id;
            row.name = d.Name;
            row.creationDate = d.creationDate;
            row.type = MeasurementTypes::code(d.measurementType);
            row.isTemplate = d.isTemplate;
            row.header = d.header;
            row.data = t->blob(DbColumns::Measurements::DATA);
            row.dataRemark = t->value(DbColumns::Measurements::DATA_REMARK).toString();
        }
    }

    DbTable &alarms = m.tbAlarms;
    TreeNodes::showAllRows(alarms);
    if (alarms.locate({DbColumns::Alarms::PID, DbColumns::Alarms::PTYPE}, {node.id, node.level})) {
        d.hasAlarmMarker = true;
        d.alarmX = alarms.value(DbColumns::Alarms::X).toInt();
        d.alarmY = alarms.value(DbColumns::Alarms::Y).toInt();
        d.alarmRemark = alarms.value(DbColumns::Alarms::REMARK).toString();
    }

    TreeNodes names(m_ctx);
    d.path = names.path(node);
    // A plant (level 0) has no parent, so its parent path stays empty.
    d.parentPath = node.level > 0 ? names.path(TreeReader(m).parentOf(node)) : QString();
    d.attributes = NodeAttributes(m).loadShown(node, &d.attributesOwner);

    if (node.level == NodeLevel::Measurement && decode)
        d.measurement = std::make_shared<DecodedMeasurement>(MeasurementDecoder::decode(row));
    // A template's header holds a set-up, not levels: it has no bearing state. The state
    // follows the levels in the descriptor only; reading never writes (see storeBearingState).
    if (hasBearingState(d))
        d.alarmState = MeasurementDecoder::bearingState(d.header);
    // Masks are named only for decoded FFT and third-octave measurements that are not templates.
    if (decode && d.measurement && !d.isTemplate
        && (d.measurementType == MeasurementType::Fft || d.measurementType == MeasurementType::ThirdOctave)) {
        NodePropertiesInput names;
        names.measurement = d.measurement.get();
        MaskLookup::nameMasks(m, node, names);
        std::copy(std::begin(names.envelopeMask), std::end(names.envelopeMask), std::begin(d.envelopeMask));
        d.linearMask = names.linearMask;
    }
    *data = std::move(d);
    return true;
}

bool NodeDataReader::hasBearingState(const TNodeData &data)
{
    return data.node.level == NodeLevel::Measurement && data.measurementType == MeasurementType::Bearing
           && !data.isTemplate;
}

bool NodeDataReader::setMeasurementAlarm(TNodeData &data, int state)
{
    // Returns false without touching the database when the descriptor already holds state. The
    // descriptor is updated only when the row was actually written.
    if (data.node.level != NodeLevel::Measurement || data.alarmState == state)
        return false;
    if (!setMeasurementAlarm(data.node, state))
        return false;
    data.alarmState = state;
    return true;
}

bool NodeDataReader::setMeasurementAlarm(const NodeRef &measurement, int state)
{
    if (measurement.level != NodeLevel::Measurement)
        return false;
    DbTable &t = m_ctx.module.tbMeas;
    if (!TreeNodes::gotoRow(t, measurement.id))
        return false;
    const QVariant stored = t.value(ALARM);
    // A NULL ALARM is always written, even when state is 0, because it does not count as equal.
    if (!stored.isNull() && stored.toInt() == state)
        return false;
    t.edit();
    t.setValue(ALARM, state);
    t.post();
    // Observers are told only after the post succeeded.
    m_ctx.notify().stateImageChanged(measurement, state);
    return true;
}

bool NodeDataReader::readMeasurementSummary(const NodeRef &node, MeasurementSummary *summary)
{
    if (node.level != NodeLevel::Measurement)
        return false;
    DbTable &t = m_ctx.module.tbMeas;
    if (!TreeNodes::gotoRow(t, node.id))
        return false;
    MeasurementSummary s;
    s.isTemplate = t.value(DbColumns::Measurements::IS_TEMPLATE).toBool();
    s.type = MeasurementTypes::fromCode(t.value(DbColumns::Measurements::TYPE).toInt());
    s.creationDate = t.value(DbColumns::Measurements::CREATION_DATE).toDateTime();
    // Types up to Bearing leave header and head at their defaults. Later types read only the first
    // TFirstClusterRec::Size bytes of HEADER and parse them.
    if (s.type > MeasurementType::Bearing) {
        s.header = t.blobPrefix(DbColumns::Measurements::HEADER, TFirstClusterRec::Size);
        s.head = TFirstClusterRec::fromBytes(s.header);
    }
    *summary = s;
    return true;
}
