#pragma once

#include "db/tree/NodeRef.h"

#include <QVector>

#include <array>

struct TreeContext;

// What a write to an instrument (and the information window's selection page) works on:
// the marked nodes, or the selected node when nothing is marked, expanded into one list
// per level with every marked node, its ancestors and its descendants, none twice.
struct WriteSelection {
    int level = NodeLevel::None; // the level of the first marked node
    QVector<NodeRef> marked;     // the marked nodes, all of `level`
    std::array<QVector<NodeRef>, NodeLevel::Count> byLevel;

    bool isEmpty() const { return marked.isEmpty(); }
    const QVector<NodeRef> &at(int lvl) const { return byLevel[size_t(lvl)]; }
    bool isMarked(const NodeRef &node) const { return marked.contains(node); }

    // Builds the selection from the marked nodes as the tree holds them (the first one
    // gives the level; a deeper node stands for its ancestor at that level, a higher one
    // for its descendants at that level). Descendants are the rows the context's scope
    // accepts, in ID order; nodes that no longer exist are left out.
    static WriteSelection fromMarks(TreeContext &ctx, const QVector<NodeRef> &marks);
};
