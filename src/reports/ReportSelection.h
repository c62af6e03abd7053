#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TNodeData.h"

#include <QVector>

#include <functional>

struct TreeContext;

// The measurements a report prints, in tree order: descriptors without their decoded
// values, which a report loads one at a time (load) and drops after printing, so that a
// long report holds one measurement at a time.
struct ReportSelection {
    QVector<TNodeData> entries;
    // Decodes and calculates one entry's measurement; false when it cannot be read.
    std::function<bool(TNodeData &)> load;

    // The measurements at and below the given nodes (deleted rows and templates left out,
    // each measurement once), read from the tree. The loader decodes with the settings'
    // noise reduction.
    static ReportSelection collect(TreeContext &tree, const QVector<NodeRef> &nodes);
    // Entries already decoded (tests, the graph window).
    static ReportSelection ofDecoded(const QVector<TNodeData> &entries);

    // Entries whose type is in types.
    QVector<int> indexesOfTypes(std::initializer_list<MeasurementType> types) const;
};
