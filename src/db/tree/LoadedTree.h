#pragma once

#include "db/tree/TreeRow.h"

#include <QHash>
#include <QVector>

// The nodes of a loaded tree in depth-first order (every node is followed by its
// subtree), each with the index of its parent and the end of its subtree. The main
// window builds its tree model from it; the command line prints it.
struct LoadedTree {
    struct Node {
        TreeRow row;
        int parent = -1; // index of the parent node, -1 for plants
        int end = 0;     // one past the last node of the subtree
    };
    QVector<Node> nodes;
    // False when the loader stopped above the measurements (TreeLoader::load's depth): the
    // points are there without their measurements, which TreeLoader::measurementsOf reads.
    bool measurementsRead = true;

    int size() const { return int(nodes.size()); }
    bool isEmpty() const { return nodes.isEmpty(); }
    int depth(int index) const { return nodes.at(index).row.level; }
    // Indexes of the direct children of node index (-1: the plants), in tree order.
    QVector<int> children(int index) const
    {
        QVector<int> result;
        int c = index < 0 ? 0 : index + 1;
        const int stop = index < 0 ? size() : nodes.at(index).end;
        while (c < stop) {
            result.append(c);
            c = nodes.at(c).end;
        }
        return result;
    }
    // Index of a node, -1 when it is not in the tree.
    int indexOf(const NodeRef &ref) const
    {
        if (m_index.isEmpty() && !nodes.isEmpty())
            for (int i = 0; i < size(); ++i)
                m_index.insert(nodes.at(i).row.ref(), i);
        return m_index.value(ref, -1);
    }

private:
    mutable QHash<NodeRef, int> m_index;
};
Q_DECLARE_TYPEINFO(LoadedTree::Node, Q_RELOCATABLE_TYPE);
