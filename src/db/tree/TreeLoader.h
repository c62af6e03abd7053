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

    LoadedTree load(const TreeScope &scope, ProgressReporter *progress = nullptr);

private:
    TdmData &m_module;
};
