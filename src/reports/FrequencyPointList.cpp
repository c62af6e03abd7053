/*
 * Assembles the points for the frequency summary from selected tree nodes. gather works out the
 * point ids, reads each point's row and stored settings, and attaches the decoded FFT and
 * bearing-state measurements of the selection that lie under that point. The list can then write
 * every point's settings back with save, or become report data through
 * FrequencySummaryReport::evaluate. tabUsed tells which lists of a point have a measurement.
 */
#include "reports/FrequencyPointList.h"

#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "reports/ReportSelection.h"

QString FrequencyPointList::rotationText() { return reportText(QT_TRANSLATE_NOOP("Reports", "rotating")); }

FrequencyPointList FrequencyPointList::gather(TreeContext &tree, const QVector<NodeRef> &nodes)
{
    FrequencyPointList list;
    TreeReader reader(tree.module);
    QVector<int> ids;
    for (const NodeRef &n : nodes) {
        // A point node gives its own id and a measurement node gives its parent's id. Other levels
        // give 0 and are dropped. Duplicates are dropped too, keeping the order of first
        // appearance.
        const int id = n.level == NodeLevel::Point         ? n.id
                       : n.level == NodeLevel::Measurement ? reader.parentOf(n).id
                                                           : 0;
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    // The selection is collected once. parents is filled in the same index order, so parents[i] is
    // the point of entries[i].
    ReportSelection selection = ReportSelection::collect(tree, nodes);
    QVector<int> parents;
    for (const TNodeData &d : selection.entries)
        parents << reader.parentOf(d.node).id;
    for (int id : ids) {
        TreeRow row;
        // Points that cannot be read or are marked deleted are left out of the list.
        if (!reader.read({NodeLevel::Point, id}, &row) || row.deleted)
            continue;
        Point p;
        p.id = id;
        p.name = row.name;
        bool complete = true;
        p.settings = FrequencySettings::load(tree, id, nullptr, &complete);
        p.incomplete = !complete;
        p.bearingName = bearingName(tree.module, p.settings.bearingId);
        // The rotation rows are rebuilt from the stored speed, so they follow the point's current
        // rpm.
        p.settings.applyRotation(FrequencySettings::frequencyOfRpm(p.settings.rpm), rotationText());
        for (int i = 0; i < selection.entries.size(); ++i) {
            // The entry is copied so that load fills the copy's measurement without changing the
            // selection.
            TNodeData d = selection.entries[i];
            const MeasurementType type = d.measurementType;
            if (parents[i] != id || (type != MeasurementType::Fft && type != MeasurementType::Bearing))
                continue;
            if (selection.load(d) && d.measurement)
                p.measurements << d.measurement;
        }
        list.points << p;
    }
    return list;
}

QString FrequencyPointList::bearingName(TdmData &module, int id)
{
    if (id == 0)
        return QString();
    const std::optional<MaskInfo> info = MaskStore(module).info(id);
    // Only a linear mask counts as a bearing. An id naming another kind of mask gives an empty
    // name.
    return info && info->type == MaskStore::Linear ? info->name : QString();
}

bool FrequencyPointList::tabUsed(const Point &point, int tab)
{
    for (const auto &m : point.measurements) {
        if (m->isTemplate)
            continue;
        // Template measurements are ignored. The bearing tab wants a bearing-state measurement.
        // The other tabs take only FFT spectra: the envelope tab wants an envelope spectrum, and
        // tabs 0 to 2 want a non-envelope spectrum whose quantity index equals the tab.
        if (tab == FrequencySummaryReport::BearingList ? m->type == MeasurementType::Bearing
            : m->type != MeasurementType::Fft          ? false
            : tab == FrequencySettings::EnvelopeList
                ? m->integrator.isEnvelope()
                : !m->integrator.isEnvelope() && Quantities::index(m->quantity) == tab)
            return true;
    }
    return false;
}

void FrequencyPointList::save(TdmData &module) const
{
    for (const Point &p : points)
        p.settings.save(module, p.id);
}

QVector<FrequencySummaryReport::Point> FrequencyPointList::reportData() const
{
    QVector<FrequencySummaryReport::Point> out;
    for (const Point &p : points) {
        QVector<const DecodedMeasurement *> measurements;
        // The raw pointers stay valid during evaluate because this list still holds the shared
        // pointers.
        for (const auto &m : p.measurements)
            measurements << m.get();
        out << FrequencySummaryReport::evaluate(p.name, p.settings, measurements);
    }
    return out;
}
