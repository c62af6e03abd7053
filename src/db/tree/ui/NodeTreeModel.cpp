/*
 * Presents the node tree (plant, workshop, route, point, measurement at levels 0 to 4) as a
 * one-column Qt item model built from a LoadedTree. Items own their children through unique_ptr,
 * and m_byKey maps a (level, id) key to each non-placeholder item; every insert, move, update and
 * removal keeps that map, m_loadedMeasurements and m_marked in step. When a measurement reader is
 * given, points start pending and read their measurements the first time a view asks for their
 * rows. sync reconciles the model with a fresh LoadedTree using as few inserts, moves and removals
 * as it can. Marks all lie on one level, set by the first mark, and drive the icon overlays of the
 * marked items and their ancestors, while rollUp carries the worst alarm up to plants, workshops
 * and routes.
 */
#include "db/tree/ui/NodeTreeModel.h"

#include "db/tree/ui/StateImages.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>
#include <QMimeData>

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSet>

// One tree row: the root item has level -1 and no parent, and every other item is owned by its
// parent's children vector.
struct NodeTreeModel::Item {
    NodeInfo info;
    int overlay = NotMarked;
    bool pending = false; // a point whose measurements are still to be read
    bool failed = false;  // reading them failed: no children until the next build
    qint8 any = -1;       // of a pending point: has measurement rows (1), none (0), not asked (-1)
    Item *parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;

    // Found by a linear scan of the parent's children, so its cost grows with the number of
    // siblings; the root and a detached item give 0.
    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return 0;
    }
};

NodeTreeModel::NodeTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Item>())
{
    // Level -1 keeps the root out of every level check that starts at 0, and it makes a
    // placeholder under the root get level 0.
    m_root->info.level = -1;
}

NodeTreeModel::~NodeTreeModel() = default;

NodeTreeModel::Item *NodeTreeModel::item(const QModelIndex &index) const
{
    // An invalid index stands for the root, so item() always returns an Item for an invalid index.
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : m_root.get();
}

QModelIndex NodeTreeModel::indexOf(const Item *it) const
{
    // Null and the root both map to the invalid index, which mirrors item().
    if (!it || it == m_root.get())
        return QModelIndex();
    return createIndex(it->row(), 0, const_cast<Item *>(it));
}

void NodeTreeModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    m_byKey.clear();
    m_marked.clear();
    endResetModel();
    // All marks were dropped with the items, so listeners learn the count is now zero.
    Q_EMIT marksChanged(0);
}

NodeTreeModel::NodeInfo NodeTreeModel::infoOf(const TreeRow &row)
{
    NodeInfo n;
    n.level = row.level;
    n.id = row.id;
    n.name = row.name;
    n.type = row.type;
    n.isTemplate = row.isTemplate;
    n.alarm = row.alarm;
    n.hasMasks = row.hasMasks;
    n.deleted = row.deleted;
    return n;
}

void NodeTreeModel::build(const LoadedTree &tree, MeasurementReader reader)
{
    beginResetModel();
    m_root->children.clear();
    m_byKey.clear();
    m_marked.clear();
    // A tree that already contains its measurements needs no reader; an empty reader leaves every
    // point loaded.
    m_reader = tree.measurementsRead ? MeasurementReader {} : std::move(reader);
    m_loadedMeasurements = 0;
    const bool pendingPoints = bool(m_reader.read);
    m_byKey.reserve(tree.size());
    // Maps each tree index to its item so later nodes can find their parent.
    QVector<Item *> items(tree.size(), nullptr);
    auto placeholder = [](Item *parent, int level) {
        auto p = std::make_unique<Item>();
        p->info.level = level;
        p->info.name = QString::fromLatin1(PlaceholderText);
        p->info.placeholder = true;
        p->parent = parent;
        parent->children.push_back(std::move(p));
    };
    for (int i = 0; i < tree.size(); ++i) {
        const LoadedTree::Node &node = tree.nodes.at(i);
        // A parent that comes later in the list, or that was skipped, is still null here, so the
        // node and its whole subtree are left out.
        Item *parent = node.parent >= 0 ? items.at(node.parent) : m_root.get();
        if (!parent)
            continue;
        auto it = std::make_unique<Item>();
        it->info = infoOf(node.row);
        it->parent = parent;
        // Only points become pending, and only when there is a reader; their measurement rows come
        // later through loadPending.
        it->pending = pendingPoints && it->info.level == NodeLevel::Point;
        m_loadedMeasurements += it->info.level == NodeLevel::Measurement;
        items[i] = it.get();
        m_byKey.insert(key(it->info.level, it->info.id), it.get());
        parent->children.push_back(std::move(it));
    }
    // Empty plants, workshops and routes get a placeholder one level below them; points, including
    // pending ones, never get one.
    for (Item *it : items)
        if (it && it->children.empty() && it->info.level >= 0 && it->info.level <= 2)
            placeholder(it, it->info.level + 1);
    // An empty tree still shows one plant-level placeholder under the root.
    if (m_root->children.empty())
        placeholder(m_root.get(), 0);
    endResetModel();
    Q_EMIT marksChanged(0);
}

QModelIndex NodeTreeModel::append(const QModelIndex &parent, const NodeInfo &info)
{
    Item *p = item(parent);
    const int row = int(p->children.size());
    beginInsertRows(parent, row, row);
    auto it = std::make_unique<Item>();
    it->info = info;
    it->parent = p;
    // A point added to a tree that reads measurements on demand reads its own the same way.
    it->pending = m_reader.read && !info.placeholder && info.level == NodeLevel::Point;
    Item *raw = it.get();
    p->children.push_back(std::move(it));
    // Placeholders are never keyed, so find never returns one.
    if (!info.placeholder)
        m_byKey.insert(key(info.level, info.id), raw);
    m_loadedMeasurements += !info.placeholder && info.level == NodeLevel::Measurement;
    endInsertRows();
    // The alarm roll-up runs after endInsertRows so views see ancestor changes on a consistent
    // model.
    rollUp(raw);
    return indexOf(raw);
}

QModelIndex NodeTreeModel::appendPlaceholder(const QModelIndex &parent, int level)
{
    NodeInfo info;
    info.level = level;
    info.name = QString::fromLatin1(PlaceholderText);
    info.placeholder = true;
    return append(parent, info);
}

// Keeps a placeholder exactly when a container has no real children; for example, a workshop
// holding only a placeholder that gains a route loses the placeholder, and it gets one back at
// level 2 when its last route goes.
void NodeTreeModel::refreshPlaceholder(const QModelIndex &index)
{
    Item *it = item(index);
    if (it->info.placeholder)
        return;
    // Plants, workshops and routes show a placeholder when empty; points never do. The
    // root shows one when there are no plants.
    const bool wants = it == m_root.get() || (it->info.level >= 0 && it->info.level <= 2);
    int placeholderRow = -1;
    int real = 0;
    for (size_t i = 0; i < it->children.size(); ++i) {
        if (it->children[i]->info.placeholder)
            placeholderRow = int(i);
        else
            ++real;
    }
    if (real > 0 && placeholderRow >= 0) {
        beginRemoveRows(index, placeholderRow, placeholderRow);
        it->children.erase(it->children.begin() + placeholderRow);
        endRemoveRows();
    } else if (real == 0 && placeholderRow < 0 && wants) {
        // Under the root the level is -1 + 1, so the placeholder is a plant.
        appendPlaceholder(index, it->info.level + 1);
    }
}

// Clears a whole subtree from the key map, the measurement count and the marks; it neither frees
// items nor emits signals, so callers must erase and signal themselves.
void NodeTreeModel::forget(Item *it)
{
    for (auto &c : it->children)
        forget(c.get());
    if (!it->info.placeholder)
        m_byKey.remove(key(it->info.level, it->info.id));
    m_loadedMeasurements -= !it->info.placeholder && it->info.level == NodeLevel::Measurement;
    m_marked.removeAll(it);
}

// ---- measurements read on demand

void NodeTreeModel::loadPending(Item *point) const
{
    if (!point->pending)
        return;
    // pending is cleared before reading, so a reader that throws is not called again on every view
    // query; failed stays set until the next build.
    point->pending = false;
    QVector<TreeRow> rows;
    try {
        // No insertion signals are sent: the new rows become the answer to the rowCount or index
        // call that started the read.
        rows = m_reader.read(point->info.id);
    } catch (const OrvantaError &e) {
        point->failed = true;
        point->any = 0;
        reportUnreadable(point, e.message());
        return;
    }
    // Reading on demand happens inside const model queries, so the key map is updated through a
    // non-const pointer.
    auto *self = const_cast<NodeTreeModel *>(this);
    point->children.reserve(point->children.size() + size_t(rows.size()));
    for (const TreeRow &row : std::as_const(rows)) {
        auto it = std::make_unique<Item>();
        it->info = infoOf(row);
        it->parent = point;
        self->m_byKey.insert(key(it->info.level, it->info.id), it.get());
        point->children.push_back(std::move(it));
    }
    m_loadedMeasurements += int(rows.size());
    // any records the outcome so hasChildren agrees with the rows now loaded.
    point->any = rows.isEmpty() ? 0 : 1;
}

void NodeTreeModel::reportUnreadable(Item *point, const QString &error) const
{
    // Reported after whatever asked (a view painting, most likely) has finished.
    const QString message = tr("The measurements of %1 could not be read: %2").arg(path(indexOf(point)), error);
    auto *self = const_cast<NodeTreeModel *>(this);
    // The message is captured by value, so the queued call does not depend on the point item still
    // existing.
    QMetaObject::invokeMethod(
        self, [self, message] { Q_EMIT self->measurementsFailed(message); }, Qt::QueuedConnection);
}

// Counts points whose measurements are in memory, skipping pending and failed ones; it is 0
// whenever there is no reader.
int NodeTreeModel::pointsRead() const
{
    if (!m_reader.read)
        return 0;
    int count = 0;
    for (const Item *it : m_byKey)
        count += it->info.level == NodeLevel::Point && !it->pending && !it->failed;
    return count;
}

bool NodeTreeModel::isPending(const QModelIndex &point) const { return point.isValid() && item(point)->pending; }

bool NodeTreeModel::ensureLoaded(const QModelIndex &point)
{
    Item *p = item(point);
    loadPending(p);
    return !p->failed;
}

// Drops a loaded point's measurements so they are read again on demand. It refuses (returns false)
// without a reader, for pending, failed, non-point or childless items, and when any child is
// marked, so no mark is lost.
bool NodeTreeModel::releaseMeasurements(const QModelIndex &point)
{
    Item *p = item(point);
    if (!m_reader.read || p->pending || p->failed || p->info.level != NodeLevel::Point || p->children.empty())
        return false;
    for (const auto &c : p->children)
        if (c->overlay != NotMarked)
            return false;
    beginRemoveRows(point, 0, int(p->children.size()) - 1);
    for (const auto &c : p->children)
        forget(c.get());
    p->children.clear();
    endRemoveRows();
    p->pending = true;
    // The point had rows, so hasChildren keeps showing its expander without asking the reader.
    p->any = 1;
    return true;
}

// For a point still pending, only records that it has children and repaints it; returns false if
// the point is not pending.
bool NodeTreeModel::deferChild(const QModelIndex &point)
{
    if (!isPending(point))
        return false;
    item(point)->any = 1;
    Q_EMIT dataChanged(point, point);
    return true;
}

void NodeTreeModel::removeNode(const QModelIndex &index)
{
    Item *it = item(index);
    if (it == m_root.get())
        return;
    // Taken before forget, which may remove marks lying in the subtree.
    const bool hadMarks = !m_marked.isEmpty();
    Item *p = it->parent;
    // The row must be taken while the item is still linked into its parent.
    const int row = it->row();
    forget(it);
    beginRemoveRows(indexOf(p), row, row);
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
    rollUp(p);
    if (hadMarks) {
        // updateAncestorOverlays starts above its argument, so passing a remaining child makes p
        // itself recomputed; if p is now empty, p's ancestors are recomputed and p keeps its
        // overlay.
        if (p != m_root.get())
            updateAncestorOverlays(p->children.empty() ? p : p->children.front().get());
        Q_EMIT marksChanged(int(m_marked.size()));
    }
}

void NodeTreeModel::updateNode(const QModelIndex &index, const NodeInfo &info)
{
    Item *it = item(index);
    if (it == m_root.get())
        return;
    // Level and id may both change, so the old key is removed and the new one added.
    if (!it->info.placeholder)
        m_byKey.remove(key(it->info.level, it->info.id));
    it->info = info;
    if (!info.placeholder)
        m_byKey.insert(key(info.level, info.id), it);
    Q_EMIT dataChanged(index, index);
    rollUp(it);
}

// Walks every ancestor up to the root and does not stop at one that is unchanged. Only alarms 1 to
// 3 on children that are neither deleted nor placeholders count; for example children with alarms
// 0, 2 and 3 give a route alarm 3.
void NodeTreeModel::rollUp(Item *from)
{
    // Plants, workshops and routes show the worst state of their children; a point's state
    // is its own (stored from its measurements).
    for (Item *a = from; a && a != m_root.get(); a = a->parent) {
        // Points and measurements keep their own alarm, but the walk still continues above them.
        if (a->info.placeholder || a->info.level > 2)
            continue;
        int worst = 0;
        for (const auto &c : a->children)
            if (!c->info.placeholder && !c->info.deleted && c->info.alarm >= 1 && c->info.alarm <= 3)
                worst = qMax(worst, c->info.alarm);
        if (a->info.alarm == worst)
            continue;
        a->info.alarm = worst;
        const QModelIndex idx = indexOf(a);
        Q_EMIT dataChanged(idx, idx);
    }
}

// Appends the node at the end of the new parent, and does nothing if the parent is unchanged. Keys
// do not depend on the parent, so m_byKey needs no update.
void NodeTreeModel::moveNode(const QModelIndex &index, const QModelIndex &newParent)
{
    Item *it = item(index);
    Item *np = item(newParent);
    Item *op = it->parent;
    if (it == m_root.get() || np == op)
        return;
    const int from = it->row();
    const int to = int(np->children.size());
    beginMoveRows(indexOf(op), from, from, newParent, to);
    std::unique_ptr<Item> owned = std::move(op->children[from]);
    op->children.erase(op->children.begin() + from);
    owned->parent = np;
    np->children.push_back(std::move(owned));
    endMoveRows();
    // The new parent may lose its placeholder and the old one may need one, and both chains of
    // ancestors get their alarms recomputed.
    refreshPlaceholder(indexOf(np));
    refreshPlaceholder(indexOf(op));
    rollUp(np);
    rollUp(op);
}

// ---- following changes made elsewhere

void NodeTreeModel::sync(const LoadedTree &tree, bool measurementsChanged)
{
    // Kept so that marksChanged fires only if the sync changed the number of marks.
    const int marksBefore = int(m_marked.size());
    // Lists the tree's children of a node as row pointers paired with their tree index; node -1
    // gives the roots.
    const auto childrenOf = [&tree](int node) {
        QVector<Wanted> wanted;
        for (int c : tree.children(node))
            wanted.append(Wanted {&tree.nodes.at(c).row, c});
        return wanted;
    };
    // Parents come before their children in the tree: each node is in its final place
    // when its children are put in theirs, so a node is never moved below itself.
    syncChildren(m_root.get(), childrenOf(-1), tree);
    for (int n = 0; n < tree.size(); ++n) {
        const TreeRow &row = tree.nodes.at(n).row;
        // Nodes not in the model after the syncs so far are skipped, and measurements are skipped
        // because they have no children to sync.
        Item *it = m_byKey.value(key(row.level, row.id));
        if (!it || row.level == NodeLevel::Measurement)
            continue;
        // When the tree lacks measurements, a point's rows come from the reader, and only if the
        // caller says they changed.
        if (row.level == NodeLevel::Point && !tree.measurementsRead) {
            if (measurementsChanged)
                syncMeasurements(it, tree);
            continue;
        }
        if (it->pending) {
            // The tree brings every measurement: this point's are still read on demand.
            const qint8 any = tree.nodes.at(n).end > n + 1 ? 1 : 0;
            if (it->any != any) {
                it->any = any;
                const QModelIndex idx = indexOf(it);
                Q_EMIT dataChanged(idx, idx);
            }
            continue;
        }
        syncChildren(it, childrenOf(n), tree);
    }
    // What is left of the nodes gone holds nothing that remains: every node of the tree
    // was moved to its parent above.
    removeStale(m_root.get(), tree);
    refreshPlaceholders(m_root.get());
    if (marksBefore > 0) {
        // Overlays are recomputed for the whole tree because moves and removals can change which
        // ancestors are partly marked.
        const QSet<const Item *> marked(m_marked.cbegin(), m_marked.cend());
        refreshOverlays(m_root.get(), marked);
    }
    if (int(m_marked.size()) != marksBefore)
        Q_EMIT marksChanged(int(m_marked.size()));
}

// Puts p's children into the order of wanted, inserting new ones and moving known ones in from
// anywhere in the model. Children not in wanted stay where they are, for removeStale or
// removeChildren to handle.
void NodeTreeModel::syncChildren(Item *p, const QVector<Wanted> &wanted, const LoadedTree &tree)
{
    // An empty list changes nothing here, so children that are gone are removed only by the later
    // stale pass.
    if (wanted.isEmpty())
        return;
    QSet<quint64> keys;
    keys.reserve(wanted.size());
    for (const Wanted &w : wanted)
        keys.insert(key(w.row->level, w.row->id));
    // Children that do not belong here (gone, going to another parent, a placeholder) are
    // stepped over where they are, so that one of them costs no move of its siblings.
    const auto foreign = [&](const Item *c) {
        return c->info.placeholder || !keys.contains(key(c->info.level, c->info.id));
    };
    const QModelIndex parentIndex = indexOf(p);
    // Invariant: the wanted children before row are already in their final order.
    int row = 0;
    for (int i = 0; i < wanted.size();) {
        while (row < int(p->children.size()) && foreign(p->children[size_t(row)].get()))
            ++row;
        const TreeRow &want = *wanted.at(i).row;
        Item *existing = m_byKey.value(key(want.level, want.id));
        if (!existing) {
            // A run of new nodes comes in one insertion, each with its subtree.
            int end = i + 1;
            // The run extends while the next wanted node is also unknown; for example wanted A, B,
            // C, D with B and C new gives one insertion of two rows.
            while (end < wanted.size() && !m_byKey.contains(key(wanted.at(end).row->level, wanted.at(end).row->id)))
                ++end;
            beginInsertRows(parentIndex, row, row + end - i - 1);
            for (int k = i; k < end; ++k, ++row)
                p->children.insert(p->children.begin() + row, newItem(*wanted.at(k).row, p, tree, wanted.at(k).node));
            endInsertRows();
            i = end;
            continue;
        }
        if (row >= int(p->children.size()) || p->children[size_t(row)].get() != existing) {
            // From another parent, or from further down this one (never from above: the
            // rows above are in place).
            Item *op = existing->parent;
            const int from = existing->row();
            beginMoveRows(indexOf(op), from, from, parentIndex, row);
            // The item is at or after row in this parent, or under another parent, so after the
            // erase it lands exactly at row.
            std::unique_ptr<Item> owned = std::move(op->children[size_t(from)]);
            op->children.erase(op->children.begin() + from);
            owned->parent = p;
            p->children.insert(p->children.begin() + row, std::move(owned));
            endMoveRows();
        }
        // Level and id make up the key and so are equal already; only the other shown fields are
        // compared, and a signal is sent only when one differs.
        const NodeInfo info = infoOf(want);
        const NodeInfo &was = existing->info;
        if (was.name != info.name || was.type != info.type || was.isTemplate != info.isTemplate
            || was.alarm != info.alarm || was.hasMasks != info.hasMasks || was.deleted != info.deleted) {
            existing->info = info;
            const QModelIndex idx = indexOf(existing);
            Q_EMIT dataChanged(idx, idx);
        }
        ++row;
        ++i;
    }
}

void NodeTreeModel::syncMeasurements(Item *point, const LoadedTree &tree)
{
    // A point whose read failed is left alone until the next build.
    if (point->failed)
        return;
    if (point->pending) {
        // Asked again when a view wants to know.
        if (point->any >= 0) {
            // Resetting any to -1 makes hasChildren ask the reader again instead of trusting an
            // old answer.
            point->any = -1;
            const QModelIndex idx = indexOf(point);
            Q_EMIT dataChanged(idx, idx);
        }
        return;
    }
    QVector<TreeRow> rows;
    try {
        rows = m_reader.read(point->info.id);
    } catch (const OrvantaError &e) {
        reportUnreadable(point, e.message());
        return;
    }
    QVector<Wanted> wanted;
    QSet<quint64> keys;
    for (const TreeRow &row : std::as_const(rows)) {
        // The Wanted entries point into the local rows, which outlive syncChildren, and node -1
        // gives new measurements no subtree.
        wanted.append(Wanted {&row, -1});
        keys.insert(key(row.level, row.id));
    }
    syncChildren(point, wanted, tree);
    // Measurements the reader no longer returns are removed after the reorder, in runs.
    removeChildren(point, [&keys](const Item *c) { return !keys.contains(key(c->info.level, c->info.id)); });
}

// Builds an item and, recursively, those of its tree children that are not yet in the model.
// Pending points get no children, and node -1 means the row came from the reader and has no tree
// children.
std::unique_ptr<NodeTreeModel::Item> NodeTreeModel::newItem(const TreeRow &row, Item *parent, const LoadedTree &tree,
                                                            int node)
{
    auto it = std::make_unique<Item>();
    it->info = infoOf(row);
    it->parent = parent;
    it->pending = m_reader.read && row.level == NodeLevel::Point;
    m_byKey.insert(key(row.level, row.id), it.get());
    m_loadedMeasurements += row.level == NodeLevel::Measurement;
    // Children already held elsewhere are moved here when this node's children are synced.
    if (node >= 0 && !it->pending)
        for (int c : tree.children(node)) {
            const TreeRow &child = tree.nodes.at(c).row;
            if (!m_byKey.contains(key(child.level, child.id)))
                it->children.push_back(newItem(child, it.get(), tree, c));
        }
    return it;
}

// Scans from the end and removes each run of adjacent gone children with one signal; for example
// in a, X, Y, b, Z with X, Y and Z gone it removes row 4, then rows 1 to 2.
void NodeTreeModel::removeChildren(Item *p, const std::function<bool(const Item *)> &gone)
{
    const QModelIndex parentIndex = indexOf(p);
    for (int last = int(p->children.size()) - 1; last >= 0; --last) {
        if (!gone(p->children[size_t(last)].get()))
            continue;
        int first = last;
        while (first > 0 && gone(p->children[size_t(first - 1)].get()))
            --first;
        for (int r = first; r <= last; ++r)
            forget(p->children[size_t(r)].get());
        beginRemoveRows(parentIndex, first, last);
        p->children.erase(p->children.begin() + first, p->children.begin() + last + 1);
        endRemoveRows();
        // The loop's decrement then continues just above the removed run.
        last = first;
    }
}

void NodeTreeModel::removeStale(Item *from, const LoadedTree &tree)
{
    // Measurements read on demand are not in the tree: a point's sync has dealt with them.
    // A measurement may remain below a point still to be read: it goes from where it is.
    const auto gone = [&tree, this](const Item *c) {
        // Placeholders are kept, and so are reader-loaded measurements, which syncMeasurements
        // already handled.
        if (c->info.placeholder || (c->info.level == NodeLevel::Measurement && !tree.measurementsRead))
            return false;
        const int at = tree.indexOf(NodeRef(c->info.level, int(c->info.id)));
        if (at < 0)
            return true;
        const int parent = tree.nodes.at(at).parent;
        const Item *p = c->parent;
        // If either side is the root level, the item is kept only when both are: tree parent -1
        // and model parent the root.
        if (parent < 0 || p == m_root.get())
            return parent >= 0 || p != m_root.get();
        return !(tree.nodes.at(parent).row.ref() == NodeRef(p->info.level, int(p->info.id)));
    };
    removeChildren(from, gone);
    // Recursion stops above measurements, which have no children.
    for (const auto &c : from->children)
        if (!c->info.placeholder && c->info.level < NodeLevel::Measurement)
            removeStale(c.get(), tree);
}

// Descends only through plants, workshops and routes, since points never show a placeholder.
void NodeTreeModel::refreshPlaceholders(Item *from)
{
    refreshPlaceholder(indexOf(from));
    for (const auto &c : from->children)
        if (!c->info.placeholder && c->info.level < NodeLevel::Point)
            refreshPlaceholders(c.get());
}

bool NodeTreeModel::refreshOverlays(Item *it, const QSet<const Item *> &marked)
{
    bool below = false;
    for (const auto &c : it->children)
        below = refreshOverlays(c.get(), marked) || below;
    if (it == m_root.get())
        return below;
    const bool deleted = it->info.deleted;
    // An item in the marked set is fully marked whatever lies below it.
    if (marked.contains(it)) {
        setOverlay(it, deleted ? MarkedDeleted : Marked);
        return true;
    }
    setOverlay(it, below ? (deleted ? PartlyMarkedDeleted : PartlyMarked) : NotMarked);
    return below;
}

QModelIndex NodeTreeModel::find(int level, qint64 id) const { return indexOf(m_byKey.value(key(level, id))); }

NodeTreeModel::NodeInfo NodeTreeModel::info(const QModelIndex &index) const { return item(index)->info; }
int NodeTreeModel::level(const QModelIndex &index) const { return index.isValid() ? item(index)->info.level : -1; }
qint64 NodeTreeModel::id(const QModelIndex &index) const { return index.isValid() ? item(index)->info.id : 0; }
bool NodeTreeModel::isPlaceholder(const QModelIndex &index) const
{
    return index.isValid() && item(index)->info.placeholder;
}

// Joins names down to point level, leaving out measurements, and cuts the result to 255
// characters.
QString NodeTreeModel::path(const QModelIndex &index) const
{
    QStringList parts;
    for (const Item *it = item(index); it && it != m_root.get(); it = it->parent)
        if (it->info.level <= 3)
            parts.prepend(it->info.name);
    return parts.join(QLatin1Char('/')).left(255);
}

QStringList NodeTreeModel::childNames(const QModelIndex &parent) const
{
    QStringList names;
    for (const auto &c : item(parent)->children)
        if (!c->info.placeholder)
            names << c->info.name;
    return names;
}

// ---- marks

const QList<QModelIndex> NodeTreeModel::markedNodes() const
{
    QList<QModelIndex> out;
    for (const Item *it : m_marked)
        out << indexOf(it);
    return out;
}

// All marks share one level, because markItem redirects every mark to the level of the first.
int NodeTreeModel::markingLevel() const { return m_marked.isEmpty() ? -1 : m_marked.first()->info.level; }

int NodeTreeModel::overlay(const QModelIndex &index) const { return item(index)->overlay; }

// Collects the non-placeholder descendants at level, reading pending points on the way so that
// marks at the measurement level reach them.
void NodeTreeModel::collectAtLevel(Item *it, int level, QList<Item *> &out) const
{
    for (auto &c : it->children) {
        if (c->info.placeholder)
            continue;
        if (c->info.level == level) {
            out << c.get();
        } else if (c->info.level < level) {
            // Marks at the measurement level reach the measurements of every point below.
            loadPending(c.get());
            collectAtLevel(c.get(), level, out);
        }
    }
}

// At the marking level the overlay decides; below it, the ancestor at that level decides; above
// it, any true needs one marked descendant and any false needs all. For example, with marks on
// points and a route holding one marked and one unmarked point, any true gives true and any false
// gives false.
bool NodeTreeModel::isMarkedItem(const Item *it, bool any) const
{
    if (m_marked.isEmpty() || it->info.placeholder)
        return false;
    const int ml = markingLevel();
    if (it->info.level == ml)
        return it->overlay == Marked || it->overlay == MarkedDeleted;
    if (it->info.level > ml) {
        const Item *a = it;
        while (a && a->info.level > ml)
            a = a->parent;
        return a && a != m_root.get() && isMarkedItem(a, any);
    }
    QList<Item *> below;
    collectAtLevel(const_cast<Item *>(it), ml, below);
    // A node with nothing at the marking level below it counts as unmarked.
    if (below.isEmpty())
        return false;
    for (const Item *b : below) {
        const bool m = isMarkedItem(b, any);
        if (any && m)
            return true;
        if (!any && !m)
            return false;
    }
    return !any;
}

bool NodeTreeModel::isMarked(const QModelIndex &index, bool any) const
{
    return index.isValid() && isMarkedItem(item(index), any);
}

// Emits dataChanged only when the overlay really changes.
void NodeTreeModel::setOverlay(Item *it, int overlay)
{
    if (it->overlay == overlay)
        return;
    it->overlay = overlay;
    const QModelIndex idx = indexOf(it);
    Q_EMIT dataChanged(idx, idx);
}

// Recomputes the ancestors of it, not it: an ancestor is partly marked when any child's overlay
// lies in the range Marked to PartlyMarkedDeleted, and a fully marked ancestor is skipped while
// the walk goes on above it.
void NodeTreeModel::updateAncestorOverlays(Item *it)
{
    for (Item *a = it->parent; a && a != m_root.get(); a = a->parent) {
        if (a->overlay == Marked || a->overlay == MarkedDeleted)
            continue;
        bool anyChild = false;
        for (const auto &c : a->children)
            if (c->overlay >= Marked && c->overlay <= PartlyMarkedDeleted)
                anyChild = true;
        setOverlay(a, anyChild ? (a->info.deleted ? PartlyMarkedDeleted : PartlyMarked) : NotMarked);
    }
}

// The first mark fixes the level; after that a lower node marks its ancestor at that level and a
// higher one marks every node at that level below it. For example, with points marked, marking a
// route marks each of its points, and marking a measurement marks its point.
void NodeTreeModel::markItem(Item *it)
{
    if (!it || it->info.placeholder || it == m_root.get())
        return;
    const int ml = markingLevel();
    if (ml >= 0 && it->info.level > ml) {
        Item *a = it;
        while (a && a->info.level > ml)
            a = a->parent;
        markItem(a);
        return;
    }
    if (ml >= 0 && it->info.level < ml) {
        QList<Item *> below;
        collectAtLevel(it, ml, below);
        for (Item *b : below)
            markItem(b);
        return;
    }
    setOverlay(it, it->info.deleted ? MarkedDeleted : Marked);
    if (!m_marked.contains(it))
        m_marked.append(it);
    updateAncestorOverlays(it);
    // Sent once for each item marked, so marking a route sends one signal per point.
    Q_EMIT marksChanged(int(m_marked.size()));
}

// Mirrors markItem, redirecting up or down to the marking level before clearing the overlay.
void NodeTreeModel::unmarkItem(Item *it)
{
    if (!it || it->info.placeholder || it == m_root.get() || m_marked.isEmpty())
        return;
    const int ml = markingLevel();
    if (it->info.level > ml) {
        Item *a = it;
        while (a && a->info.level > ml)
            a = a->parent;
        unmarkItem(a);
        return;
    }
    if (it->info.level < ml) {
        QList<Item *> below;
        collectAtLevel(it, ml, below);
        for (Item *b : below)
            unmarkItem(b);
        return;
    }
    setOverlay(it, NotMarked);
    m_marked.removeAll(it);
    updateAncestorOverlays(it);
    Q_EMIT marksChanged(int(m_marked.size()));
}

void NodeTreeModel::mark(const QModelIndex &index) { markItem(item(index)); }
void NodeTreeModel::unmark(const QModelIndex &index) { unmarkItem(item(index)); }

void NodeTreeModel::toggleMark(const QModelIndex &index)
{
    if (isMarked(index))
        unmark(index);
    else
        mark(index);
}

// Each call removes the last entry, because every entry lies at the marking level, so the loop
// ends.
void NodeTreeModel::unmarkAll()
{
    while (!m_marked.isEmpty())
        unmarkItem(m_marked.last());
}

// Marks take priority over the selection; a placeholder or missing selection gives -1.
int NodeTreeModel::batchLevel(const QModelIndex &selected) const
{
    if (!m_marked.isEmpty())
        return markingLevel();
    return selected.isValid() && !isPlaceholder(selected) ? level(selected) : -1;
}

// Returns five lists indexed by level 0 to 4. Each start (every marked node, or else the
// selection) adds its ancestors from the top, then itself, then the descendants already in memory,
// without reading pending points; seen keeps overlapping starts from adding a node twice.
QVector<QList<QModelIndex>> NodeTreeModel::nodesByLevel(const QModelIndex &selected) const
{
    QVector<QList<QModelIndex>> lists(5);
    QSet<const Item *> seen;
    auto add = [&](const Item *it) {
        if (!it || it == m_root.get() || it->info.placeholder || it->info.level < 0 || it->info.level > 4
            || seen.contains(it))
            return;
        seen.insert(it);
        lists[it->info.level] << indexOf(it);
    };
    std::function<void(const Item *)> addDescendants = [&](const Item *it) {
        for (const auto &c : it->children) {
            add(c.get());
            addDescendants(c.get());
        }
    };
    QList<const Item *> starts;
    for (const Item *m : m_marked)
        starts << m;
    if (starts.isEmpty() && selected.isValid() && !isPlaceholder(selected))
        starts << item(selected);
    for (const Item *s : starts) {
        QList<const Item *> chain;
        for (const Item *a = s->parent; a && a != m_root.get(); a = a->parent)
            chain.prepend(a);
        for (const Item *a : chain)
            add(a);
        add(s);
        addDescendants(s);
    }
    return lists;
}

// ---- model interface

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    Item *p = item(parent);
    // Pending rows are read before the bounds check, so the row count checked is the real one.
    loadPending(p);
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex NodeTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOf(item(child)->parent);
}

int NodeTreeModel::rowCount(const QModelIndex &parent) const
{
    Item *p = item(parent);
    // The first count a view asks for already includes measurements read on demand.
    loadPending(p);
    return int(p->children.size());
}

bool NodeTreeModel::hasChildren(const QModelIndex &parent) const
{
    Item *p = item(parent);
    // Only a pending point uses the cached any answer; every other item reports its actual
    // children.
    if (!p->pending)
        return !p->children.empty();
    if (p->any < 0) {
        try {
            // Asked at most once per pending state; without an any callback the point is assumed
            // to have rows.
            p->any = m_reader.any && !m_reader.any(p->info.id) ? 0 : 1;
        } catch (const OrvantaError &) {
            p->any = 1; // reading the rows will say what is wrong
        }
    }
    return p->any == 1;
}
int NodeTreeModel::columnCount(const QModelIndex &) const { return 1; }

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex &index) const
{
    // The invalid index accepts drops, so nodes can be dropped at the root level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

const QString &NodeTreeModel::nodeMimeType()
{
    static const QString type = QStringLiteral("application/x-orvanta-node");
    return type;
}

QStringList NodeTreeModel::mimeTypes() const { return {nodeMimeType()}; }

QMimeData *NodeTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first index is encoded, so dragging several rows carries one node.
    if (indexes.isEmpty() || !indexes.first().isValid() || isPlaceholder(indexes.first()))
        return nullptr;
    const QModelIndex node = indexes.first();
    // The process ID keeps drags from another running copy out.
    const QString text = QStringLiteral("%1 %2 %3 %4")
                             .arg(QCoreApplication::applicationPid())
                             .arg(property("role").toInt())
                             .arg(level(node))
                             .arg(id(node));
    auto *data = new QMimeData;
    data->setData(nodeMimeType(), text.toLatin1());
    return data;
}

bool NodeTreeModel::decodeNode(const QMimeData *data, int *role, int *level, qint64 *id)
{
    if (!data || !data->hasFormat(nodeMimeType()))
        return false;
    const QList<QByteArray> parts = data->data(nodeMimeType()).split(' ');
    // Needs exactly four space-separated parts and this process's ID before anything is written to
    // the outputs.
    if (parts.size() != 4 || parts[0].toLongLong() != QCoreApplication::applicationPid())
        return false;
    bool ok[3] = {};
    *role = parts[1].toInt(&ok[0]);
    *level = parts[2].toInt(&ok[1]);
    *id = parts[3].toLongLong(&ok[2]);
    // Outputs may already be written when one number fails to parse, but the false return still
    // rejects the data.
    return ok[0] && ok[1] && ok[2];
}

QVariant NodeTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Item *it = item(index);
    const NodeInfo &n = it->info;
    switch (role) {
    case Qt::DisplayRole:
        return n.name;
    case Qt::DecorationRole:
        // The crossed-out look is requested only while overlay is negative; the marked overlays
        // have their own deleted variants.
        return levelIcon(n.level, n.deleted && it->overlay < 0, it->overlay,
                         TreeRow::stateImageOf(n.level, n.alarm, n.hasMasks));
    case Qt::FontRole:
        if (n.isTemplate) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::ToolTipRole:
        return path(index);
    case LevelRole:
        return n.level;
    case IdRole:
        return n.id;
    case PlaceholderRole:
        return n.placeholder;
    case DeletedRole:
        return n.deleted;
    case TemplateRole:
        return n.isTemplate;
    case AlarmRole:
        return TreeRow::stateImageOf(n.level, n.alarm, n.hasMasks);
    case OverlayRole:
        return it->overlay;
    default:
        return QVariant();
    }
}

QIcon NodeTreeModel::levelIcon(int level, bool deleted, int overlay, int state)
{
    // Icons are drawn once per (level, deleted, overlay, state) and cached. The state
    // image (alarm colour, or blue for a point with masks) sits left of the level image.
    static QHash<int, QIcon> cache;
    // Packs the four inputs into one key; for example level 3, not deleted, overlay 0 and state 2
    // give ((4*2+0)*8+1)*16+2 = 1042. Keys stay distinct while overlay+1 is below 8 and state is
    // below 16.
    const int k = (((level + 1) * 2 + (deleted ? 1 : 0)) * 8 + (overlay + 1)) * 16 + state;
    if (auto found = cache.constFind(k); found != cache.constEnd())
        return *found;
    // 28 by 16 pixels: the state dot takes the left edge, and the level image is drawn 12 pixels
    // to the right.
    QPixmap pm(28, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (state > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(StateImages::color(state));
        p.drawEllipse(QRectF(1, 4, 8, 8));
    }
    p.translate(12, 0);
    const QColor colors[] = {QColor(70, 90, 160), QColor(60, 140, 160), QColor(80, 150, 80), QColor(200, 120, 40),
                             QColor(120, 120, 120)};
    // The level is clamped for the colour table; the shape switch sends every level outside 0 to 3
    // to the measurement shape.
    QColor c = colors[qBound(0, level, 4)];
    if (deleted)
        c = QColor(190, 190, 190);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    switch (level) {
    case 0:
        p.drawRect(2, 5, 12, 9);
        p.drawRect(4, 2, 3, 3);
        break; // plant
    case 1:
        p.drawRect(2, 6, 12, 8);
        break; // workshop
    case 2:
        p.drawPolygon(QPolygon {{2, 13}, {8, 3}, {14, 13}});
        break; // route
    case 3:
        p.drawEllipse(3, 3, 10, 10);
        break; // point
    default:
        p.drawRect(4, 2, 8, 12);
        break; // measurement
    }
    if (deleted) {
        p.setPen(QPen(QColor(180, 30, 30), 2));
        p.drawLine(3, 3, 13, 13);
    }
    // Every overlay value from Marked upwards draws a check, so NotMarked and any lower value draw
    // none.
    if (overlay >= Marked) {
        // Marked: a filled check; partly marked: a hollow one.
        p.setPen(QPen(QColor(20, 120, 20), 2));
        p.setBrush(overlay == Marked || overlay == MarkedDeleted ? QColor(120, 220, 120) : Qt::white);
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    }
    p.end();
    QIcon icon(pm);
    cache.insert(k, icon);
    return icon;
}
