#include "db/tree/TreeLoader.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// The rows of one level with, per parent ID, its children in ID order.
struct LevelRows {
    QVector<TreeRow> rows; // ID order
    QHash<int, QVector<int>> byParent;

    void index()
    {
        byParent.reserve(rows.size() / 4 + 1);
        for (int i = 0; i < rows.size(); ++i)
            byParent[rows.at(i).pid].append(i);
    }
};

struct Walk {
    LevelRows levels[NodeLevel::Count];
    QSet<NodeRef> deleted;
    QSet<int> masked;
    const TreeScope *scope = nullptr;
    ProgressReporter *progress = nullptr;
    LoadedTree *tree = nullptr;

    // Plants, workshops and routes show the worst state of their shown children (points
    // store theirs, AlarmStates); a child in the recycle bin does not count.
    int worstChildState(int index) const
    {
        int worst = 0;
        for (int c = index + 1; c < tree->size(); c = tree->nodes.at(c).end) {
            const TreeRow &child = tree->nodes.at(c).row;
            if (!child.deleted && child.alarm >= 1 && child.alarm <= 3)
                worst = qMax(worst, child.alarm);
        }
        return worst;
    }

    void visit(int level, const QVector<int> &children, int parent)
    {
        const QVector<TreeRow> &rows = levels[level].rows;
        for (int i : children) {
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
            tree->nodes.append(LoadedTree::Node {row, parent, 0});
            if (level < NodeLevel::Measurement) {
                const auto it = levels[level + 1].byParent.constFind(row.id);
                if (it != levels[level + 1].byParent.constEnd())
                    visit(level + 1, *it, index);
            }
            tree->nodes[index].end = tree->size();
            if (level < NodeLevel::Point)
                tree->nodes[index].row.alarm = worstChildState(index);
        }
    }
};

} // namespace

LoadedTree TreeLoader::load(const TreeScope &scope, ProgressReporter *progress, int depth)
{
    TreeReader reader(m_module);
    Walk walk;
    int total = 0;
    for (int level = 0; level <= qBound(0, depth, NodeLevel::Count - 1); ++level) {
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
    tree.measurementsRead = depth >= NodeLevel::Measurement;
    tree.nodes.reserve(total);
    walk.scope = &scope;
    walk.progress = progress;
    walk.tree = &tree;
    walk.visit(NodeLevel::Factory, walk.levels[0].byParent.value(0), -1);
    return tree;
}

namespace {

// On a server every statement is a round trip to another process, where a folder's is a
// function call: the measurements of all points of the route of a point asked for are
// read at once and kept, so that walking the route's points (the window's selection, a
// report) costs no statement. They are used while no transaction runs, this process
// committed nothing to the tables since, and (asked at most every 100 ms, as the table
// engine's range cache does) no other program did.
struct RouteMeasurements {
    const TdmData *module = nullptr;
    QString database;
    QHash<int, QVector<TreeRow>> byPoint; // every point of the route, with or without rows
    quint64 measurements = 0, bin = 0;    // this process's changes when read
    DbTable::ChangeMark measurementsMark, binMark;
    QElapsedTimer checked;
};
thread_local RouteMeasurements g_route;

const QVector<TreeRow> *keptMeasurements(TdmData &module, int pointId)
{
    RouteMeasurements &kept = g_route;
    DbTable &meas = module.tbMeas;
    DbTable &bin = module.tbDeletedNodes;
    if (kept.module != &module || kept.database != meas.folder() || kept.measurements != meas.localChanges()
        || kept.bin != bin.localChanges())
        return nullptr;
    const auto it = kept.byPoint.constFind(pointId);
    if (it == kept.byPoint.constEnd())
        return nullptr;
    if (kept.checked.elapsed() >= 100) {
        if (!(meas.changeMark() == kept.measurementsMark) || !(bin.changeMark() == kept.binMark))
            return nullptr;
        kept.checked.start();
    }
    return &*it;
}

const QVector<TreeRow> *readRouteMeasurements(TdmData &module, int pointId)
{
    RouteMeasurements &kept = g_route;
    kept = RouteMeasurements();
    // The point's route and how many points it has, in one statement: a route of very many
    // points is not read whole for one of them.
    constexpr qint64 kMostPoints = 400;
    DbTable *points = module.levelTable(NodeLevel::Point);
    if (!points)
        return nullptr;
    DbStatement st = points->connection().prepare(
        QStringLiteral("SELECT \"PID\", (SELECT count(*) FROM %1 p WHERE p.\"PID\" = l.\"PID\") FROM %1 l WHERE "
                       "l.\"ID\" = ?")
            .arg(TreeReader::sqlTable(*points)));
    st.bindInt(1, pointId);
    if (!st.step() || st.columnInt(1) > kMostPoints)
        return nullptr;
    const int route = int(st.columnInt(0));
    st.reset();
    // The marks first: a change while the rows are read shows at the next look.
    RouteMeasurements fresh;
    fresh.measurementsMark = module.tbMeas.changeMark();
    fresh.binMark = module.tbDeletedNodes.changeMark();
    fresh.measurements = module.tbMeas.localChanges();
    fresh.bin = module.tbDeletedNodes.localChanges();
    TreeReader reader(module);
    QVector<int> ids;
    for (const TreeRow &p : reader.children(NodeRef(NodeLevel::Route, route))) {
        ids.append(p.id);
        fresh.byPoint.insert(p.id, {});
    }
    fresh.byPoint.insert(pointId, {});
    for (const TreeRow &row : reader.childrenOfEach(NodeLevel::Measurement, ids))
        fresh.byPoint[row.pid].append(row);
    fresh.module = &module;
    fresh.database = module.tbMeas.folder();
    fresh.checked.start();
    kept = std::move(fresh);
    return &kept.byPoint[pointId];
}

} // namespace

void TreeLoader::forgetKeptMeasurements() { g_route = RouteMeasurements(); }

QVector<TreeRow> TreeLoader::measurementsOf(int pointId, const TreeScope &scope)
{
    // Kept rows only where statements are dear and nothing is being written.
    const QVector<TreeRow> *kept = nullptr;
    if (m_module.tbMeas.isOnServer() && !m_module.tbMeas.connection().transactionRunning()) {
        kept = keptMeasurements(m_module, pointId);
        if (!kept)
            kept = readRouteMeasurements(m_module, pointId);
    }
    QVector<TreeRow> rows = kept ? *kept : TreeReader(m_module).children(NodeRef(NodeLevel::Point, pointId));
    rows.removeIf([&](const TreeRow &row) { return !scope.accepts(row); });
    return rows;
}

QVector<NodeRef> TreeLoader::shownBelow(const NodeRef &start, int level, const TreeScope &scope)
{
    QVector<NodeRef> out;
    if (!start.isValid() || start.level > level)
        return out;
    TreeReader reader(m_module);
    reader.cacheMarks();
    TreeRow row;
    if (!reader.read(start, &row) || !scope.accepts(row))
        return out;
    std::function<void(const NodeRef &)> walk = [&](const NodeRef &node) {
        if (node.level == level) {
            out.append(node);
            return;
        }
        for (const TreeRow &child : reader.children(node))
            if (scope.accepts(child))
                walk(child.ref());
    };
    walk(start);
    return out;
}
