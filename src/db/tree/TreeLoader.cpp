#include "db/tree/TreeLoader.h"

#include "app/OrvantaError.h"
#include "app/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"

#include <algorithm>

namespace {

// The rows of one level with, per parent ID, the range of its children.
struct LevelRows {
    QVector<TreeRow> rows; // PID, ID order
    QHash<int, QPair<int, int>> byParent;

    void index()
    {
        for (int i = 0; i < rows.size();) {
            int j = i;
            while (j < rows.size() && rows.at(j).pid == rows.at(i).pid)
                ++j;
            byParent.insert(rows.at(i).pid, qMakePair(i, j));
            i = j;
        }
    }
};

struct Walk {
    LevelRows levels[NodeLevel::Count];
    QSet<NodeRef> deleted;
    QSet<int> masked;
    const TreeScope *scope = nullptr;
    ProgressReporter *progress = nullptr;
    LoadedTree *tree = nullptr;

    void visit(int level, int first, int last, int parent)
    {
        const QVector<TreeRow> &rows = levels[level].rows;
        for (int i = first; i < last; ++i) {
            TreeRow row = rows.at(i);
            row.deleted = deleted.contains(row.ref());
            row.hasMasks = level == NodeLevel::Point && masked.contains(row.id);
            if (progress) {
                progress->step();
                if (progress->isCancelled())
                    throw OperationCancelled();
            }
            if (!scope->accepts(row))
                continue;
            const int index = tree->size();
            tree->nodes.append(LoadedTree::Node{row, parent, 0});
            if (level < NodeLevel::Measurement) {
                const auto range = levels[level + 1].byParent.value(row.id, qMakePair(0, 0));
                visit(level + 1, range.first, range.second, index);
            }
            tree->nodes[index].end = tree->size();
        }
    }
};

} // namespace

LoadedTree TreeLoader::load(const TreeScope &scope, ProgressReporter *progress)
{
    TreeReader reader(m_module);
    Walk walk;
    int total = 0;
    for (int level = 0; level < NodeLevel::Count; ++level) {
        walk.levels[level].rows = reader.allRows(level);
        walk.levels[level].index();
        total += int(walk.levels[level].rows.size());
    }
    walk.deleted = reader.deletedNodes();
    walk.masked = reader.pointsWithMasks();
    if (progress) {
        progress->setMaximum(total);
        progress->setPosition(0);
    }
    LoadedTree tree;
    tree.nodes.reserve(total);
    walk.scope = &scope;
    walk.progress = progress;
    walk.tree = &tree;
    walk.visit(NodeLevel::Factory, 0, int(walk.levels[0].rows.size()), -1);
    return tree;
}
