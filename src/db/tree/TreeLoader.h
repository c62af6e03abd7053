#pragma once

#include "db/tree/LoadedTree.h"
#include "db/tree/TreeScope.h"

class ProgressReporter;
class TdmData;

// Builds the tree of an open module: the five level tables walked level by level, each
// child level restricted to its parent's ID, in index order (ID order under a parent).
// Rows outside the scope are skipped with their subtrees. One progress step per record
// visited, the maximum being the number of records of the five tables; a cancelled
// progress ends the load with OperationCancelled.
//
// Reads only the columns a tree shows, one SELECT per table, so that a database of
// 50,000 measurements loads in a fraction of a second.
class TreeLoader
{
public:
    explicit TreeLoader(TdmData &module) : m_module(module) {}

    // depth: the deepest level read; NodeLevel::Point leaves the measurements to
    // measurementsOf, so that a database of a million measurements opens as fast as a small
    // one.
    LoadedTree load(const TreeScope &scope, ProgressReporter *progress = nullptr, int depth = NodeLevel::Measurement);

    // The measurement rows of a point the scope shows, in ID order, with their deleted marks:
    // what load() would have put below the point.
    QVector<TreeRow> measurementsOf(int pointId, const TreeScope &scope);
    // On a server measurementsOf keeps the measurements of the last route it read (see
    // TreeLoader.cpp); this drops them, for a caller that learnt of another program's change
    // (the window's notices) before the kept rows would look at it themselves.
    static void forgetKeptMeasurements();

    // The nodes of level at and below start that the scope shows (a node the scope hides
    // hides its subtree), in tree order; start itself when it is of that level. Reads the
    // tables level by level, never a tree model: what the commands over a subtree ask for.
    QVector<NodeRef> shownBelow(const NodeRef &start, int level, const TreeScope &scope);

private:
    TdmData &m_module;
};
