#pragma once

#include "db/tree/TreeRow.h"

#include <functional>

// Which rows count as tree nodes: the tree hides marked-deleted rows unless deleted nodes
// are shown, and rows that a filter rejects (with their subtrees). The loader builds the
// tree with it, and the operations that walk "the node's tree children" (copy, merge,
// restore) use the same scope, so that they act on what the user sees.
struct TreeScope {
    bool showDeleted = false;
    // Returns false for a row the tree must not show; empty accepts every row.
    std::function<bool(int level, const TreeRow &row)> filter;

    bool accepts(const TreeRow &row) const
    {
        if (row.deleted && !showDeleted)
            return false;
        return !filter || filter(row.level, row);
    }
};
