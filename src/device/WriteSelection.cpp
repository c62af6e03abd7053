/*
 * Builds a WriteSelection in two passes. First each valid, still existing mark is brought to one
 * level (that of the first such mark) and added to `marked` without duplicates. Then every marked
 * node, its ancestors and its scope-accepted descendants are filed into byLevel by their own
 * level, each node once, in the order the walk meets them.
 */
#include "device/WriteSelection.h"

#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"

#include <QSet>

#include <functional>

WriteSelection WriteSelection::fromMarks(TreeContext &ctx, const QVector<NodeRef> &marks)
{
    WriteSelection sel;
    TreeReader reader(ctx.module);
    reader.cacheMarks();

    // Scope-accepted children of a node; the walks see what the tree shows.
    auto children = [&](const NodeRef &parent) {
        QVector<NodeRef> out;
        // Nodes at Measurement level or deeper are leaves: the walks never ask the reader for
        // their children.
        if (parent.level >= NodeLevel::Measurement)
            return out;
        for (const TreeRow &row : reader.children(parent))
            if (ctx.scope.accepts(row))
                out << row.ref();
        return out;
    };
    // Collects descendants exactly at `level`, descending only through nodes shallower than it;
    // deeper children are skipped.
    std::function<void(const NodeRef &, int, QVector<NodeRef> &)> descendantsAt = [&](const NodeRef &n, int level,
                                                                                      QVector<NodeRef> &out) {
        for (const NodeRef &c : children(n)) {
            if (c.level == level)
                out << c;
            else if (c.level < level)
                descendantsAt(c, level, out);
        }
    };

    for (const NodeRef &m : marks) {
        if (!m.isValid() || !reader.exists(m))
            continue;
        // Set only by the first mark that passes the check above; later marks are redirected to
        // it.
        if (sel.level == NodeLevel::None)
            sel.level = m.level;
        QVector<NodeRef> redirected;
        if (m.level == sel.level) {
            redirected << m;
        } else if (m.level > sel.level) {
            // The ancestor is taken at position sel.level of the chain; a shorter chain makes the
            // mark add nothing.
            const QVector<NodeRef> chain = reader.ancestors(m);
            if (sel.level < chain.size())
                redirected << chain.at(sel.level);
        } else {
            // A higher mark can stand for many nodes, or for none when no accepted descendant sits
            // at the level.
            descendantsAt(m, sel.level, redirected);
        }
        for (const NodeRef &r : redirected)
            if (!sel.marked.contains(r))
                sel.marked << r;
    }

    // Shared by all marked nodes, so a parent common to two marks is listed once.
    QSet<NodeRef> seen;
    auto add = [&](const NodeRef &n) {
        if (!seen.contains(n)) {
            seen.insert(n);
            sel.byLevel[size_t(n.level)] << n;
        }
    };
    std::function<void(const NodeRef &)> addDescendants = [&](const NodeRef &n) {
        for (const NodeRef &c : children(n)) {
            add(c);
            addDescendants(c);
        }
    };
    // Ancestors first, then the node, then its subtree, so each byLevel list keeps walk order.
    for (const NodeRef &m : sel.marked) {
        for (const NodeRef &a : reader.ancestors(m))
            add(a);
        add(m);
        addDescendants(m);
    }
    return sel;
}
