/*
 * Gathers the measurements a report prints, along with a loader for them. collect walks each given
 * node's subtree depth first and keeps each measurement row once, in tree order. It then reads
 * their descriptors without decoding them, and stores a load function that decodes one entry on
 * demand with the settings' noise reduction and calculates its presentation. ofDecoded wraps
 * entries that already carry their measurement. indexesOfTypes filters the entries by type for the
 * reports.
 */
#include "reports/ReportSelection.h"

#include "base/Settings.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "views/MeasurementPresentation.h"

#include <QSet>

namespace {

// Recurses below rows that are not measurements; a measurement row ends the descent, so its
// children are never visited. seen stops a measurement reached from two chosen nodes, such as a
// node and its ancestor, from appearing twice.
void walk(TreeReader &reader, const TreeRow &row, QVector<NodeRef> &out, QSet<NodeRef> &seen)
{
    if (row.deleted)
        return;
    if (row.level == NodeLevel::Measurement) {
        if (!row.isTemplate && !seen.contains(row.ref())) {
            seen.insert(row.ref());
            out.append(row.ref());
        }
        return;
    }
    for (const TreeRow &child : reader.children(row.ref()))
        walk(reader, child, out, seen);
}

} // namespace

ReportSelection ReportSelection::collect(TreeContext &tree, const QVector<NodeRef> &nodes)
{
    TreeReader reader(tree.module);
    reader.cacheMarks();
    QVector<NodeRef> refs;
    QSet<NodeRef> seen;
    for (const NodeRef &n : nodes) {
        TreeRow row;
        // Nodes that cannot be read are skipped without notice.
        if (reader.read(n, &row))
            walk(reader, row, refs, seen);
    }
    ReportSelection s;
    NodeDataReader data(tree);
    for (const NodeRef &r : refs) {
        TNodeData d;
        // false reads the descriptor only, and load later reads with true to decode. An entry
        // whose descriptor fails to read is dropped here.
        if (data.read(r, &d, false))
            s.entries.append(std::move(d));
    }
    // The loader keeps only a pointer to tree, so the TreeContext must outlive every call of load.
    TreeContext *ctx = &tree;
    s.load = [ctx](TNodeData &d) {
        if (!NodeDataReader(*ctx).read(d.node, &d, true) || !d.measurement)
            return false;
        MeasurementPresentation::Options o;
        o.noiseReduction = settings().NoiseReduction;
        MeasurementPresentation::calculate(*d.measurement, o);
        return true;
    };
    return s;
}

ReportSelection ReportSelection::ofDecoded(const QVector<TNodeData> &entries)
{
    ReportSelection s;
    s.entries = entries;
    s.load = [](TNodeData &d) { return d.measurement != nullptr; };
    return s;
}

QVector<int> ReportSelection::indexesOfTypes(std::initializer_list<MeasurementType> types) const
{
    QVector<int> out;
    for (int i = 0; i < entries.size(); ++i) {
        const TNodeData &d = entries[i];
        if (d.level() == NodeLevel::Measurement && !d.isTemplate
            && std::find(types.begin(), types.end(), d.measurementType) != types.end())
            out.append(i);
    }
    return out;
}
