/*
 * Marks nodes as deleted, restores them and removes marked nodes for good. A mark is a
 * DeletedNodes row of (ID, TYPE); marking walks a subtree children first, restoring also unmarks
 * the node's marked ancestors so it is reachable again. Permanent removal takes two routes:
 * setDeletedMark on a marked node removes its row and leaves the rest to the module's delete
 * cascade, while removeDeletedBelow snapshots the tree, gathers the doomed rows level by level and
 * deletes them by set through purgeSet. Each write runs inside a TableBatch committed at the end,
 * and the observer is told of every mark change and removed node.
 */
#include "db/tree/RecycleBin.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/FolderChooser.h"
#include "db/TdmData.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("RecycleBin", text); }

using DbColumns::DeletedNodes::ID;
using DbColumns::DeletedNodes::TYPE;

// Without a prompt in the context every question answers No, so removeDeletedCommand declines and
// restoreNodes in Ask mode restores the nodes only.
UserPrompt::Button ask(TreeContext &ctx, UserPrompt::Kind kind, const QString &text, int buttons)
{
    return ctx.prompt ? ctx.prompt->ask(kind, text, buttons) : UserPrompt::No;
}

// The walk of removeDeletedBelow over a snapshot of the tree's skeleton.
struct Skeleton {
    // Indexed by a child's level; the key is the parent's ID, so children of a Factory are found
    // in children[Workshop level].
    QHash<int, QVector<int>> children[NodeLevel::Count]; // per level: parent ID -> child IDs
    // Used when the walk starts at ID 0, where every row of the next level is a child.
    QVector<int> all[NodeLevel::Count];                  // per level: every ID, in order
    QSet<NodeRef> deleted;

    // One pass over every level's rows builds both maps, so the walk never queries the tables
    // again.
    explicit Skeleton(TreeReader &reader)
    {
        for (int level = 0; level < NodeLevel::Count; ++level)
            for (const TreeRow &r : reader.allRows(level)) {
                children[level][r.pid].append(r.id);
                all[level].append(r.id);
            }
        deleted = reader.deletedNodes();
    }
};

} // namespace

// Each call builds a fresh TreeReader over the module.
bool RecycleBin::isMarkedDeleted(const NodeRef &node) { return TreeReader(m_ctx.module).isMarkedDeleted(node); }

void RecycleBin::addMark(const NodeRef &node)
{
    DbTable &bin = m_ctx.module.tbDeletedNodes;
    // No test for an existing mark here; every caller checks isMarkedDeleted first, so a node gets
    // one DeletedNodes row.
    bin.append();
    bin.setValue(ID, node.id);
    bin.setValue(TYPE, node.level);
    bin.post();
    // Observers hear of the mark only after the row is posted.
    m_ctx.notify().deletedMarkChanged(node, true);
}

void RecycleBin::removeMark(const NodeRef &node)
{
    // Removes every matching row, so a duplicate mark would go as well.
    m_ctx.module.deleteMatching(m_ctx.module.tbDeletedNodes, {ID, TYPE}, {node.id, node.level});
    m_ctx.notify().deletedMarkChanged(node, false);
}

void RecycleBin::markNew(const NodeRef &node)
{
    // Children are marked before their parent; a child already marked is skipped with its whole
    // subtree, whose marks stay as they are.
    if (node.level < NodeLevel::Measurement)
        for (const TreeRow &child : TreeReader(m_ctx.module).children(node))
            if (!child.deleted)
                markNew(child.ref());
    addMark(node);
}

void RecycleBin::purge(const NodeRef &node)
{
    DbTable *t = m_ctx.module.levelTable(node.level);
    // An invalid level gives no table, and a vanished row is not an error; either way nothing is
    // removed or notified.
    if (!t || !TreeNodes::gotoRow(*t, node.id))
        return;
    // Only the node's own row is removed here; the batch in setDeletedMark lists every table that
    // removal can reach.
    t->remove();
    m_ctx.notify().nodeRemoved(node);
}

void RecycleBin::setDeletedMark(const NodeRef &node, bool mark)
{
    // Invalid nodes are ignored in both directions.
    if (!node.isValid())
        return;
    const bool marked = isMarkedDeleted(node);
    if (!mark) {
        // Unmarking touches only the node's own mark; its marked children keep theirs.
        if (marked)
            removeMark(node);
        return;
    }
    TdmData &m = m_ctx.module;
    // Marking an already marked node removes it for good.
    if (marked) {
        TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbPictureLinks,
                          &m.tbAlarms, &m.tbInfoLevel, &m.tbReportsData, &m.tbDeletedNodes},
                         m_ctx.observer, QCoreApplication::translate("RecycleBin", "deletion"));
        purge(node);
        batch.commit();
        return;
    }
    // A node that no longer exists is not marked.
    if (!TreeReader(m).exists(node))
        return;
    TableBatch batch({&m.tbDeletedNodes}, m_ctx.observer);
    markNew(node);
    batch.commit();
}

void RecycleBin::deleteNodes(const QVector<NodeRef> &nodes)
{
    TableBatch batch({&m_ctx.module.tbDeletedNodes}, m_ctx.observer);
    for (const NodeRef &node : nodes)
        if (node.isValid() && !isMarkedDeleted(node) && TreeReader(m_ctx.module).exists(node))
            markNew(node);
    batch.commit();
}

void RecycleBin::restoreOne(const NodeRef &node)
{
    // An unmarked node leaves its ancestors as they are, even if they are marked.
    if (!isMarkedDeleted(node))
        return;
    for (const NodeRef &ancestor : TreeReader(m_ctx.module).ancestors(node))
        if (isMarkedDeleted(ancestor))
            removeMark(ancestor);
    removeMark(node);
}

void RecycleBin::Restore(const NodeRef &node, bool withSubtree)
{
    restoreOne(node);
    // Measurement nodes have no children, so the subtree walk stops there.
    if (!withSubtree || node.level >= NodeLevel::Measurement)
        return;
    for (const TreeRow &child : TreeReader(m_ctx.module).children(node))
        if (m_ctx.scope.accepts(child))
            Restore(child.ref(), true);
}

bool RecycleBin::restoreNodes(const QVector<NodeRef> &nodes, RestoreMode mode)
{
    // Ask defaults to subtrees; only a No answer turns them off.
    bool subtrees = mode != RestoreMode::NodesOnly;
    // Only the first node's level decides whether to ask.
    if (mode == RestoreMode::Ask && !nodes.isEmpty() && nodes.first().level < NodeLevel::Measurement) {
        bool anyMarked = false;
        for (const NodeRef &n : nodes)
            anyMarked = anyMarked || isMarkedDeleted(n);
        if (anyMarked) {
            const UserPrompt::Button b =
                ask(m_ctx, UserPrompt::Kind::Confirmation, tr("Do you want to restore with underlying nodes?"),
                    UserPrompt::Yes | UserPrompt::No | UserPrompt::Cancel);
            // Cancel returns before any batch is opened, so nothing changes.
            if (b == UserPrompt::Cancel)
                return false;
            subtrees = b == UserPrompt::Yes;
        }
    }
    TableBatch batch({&m_ctx.module.tbDeletedNodes}, m_ctx.observer);
    for (const NodeRef &n : nodes)
        if (n.isValid())
            Restore(n, subtrees);
    batch.commit();
    return true;
}

bool RecycleBin::removeDeletedBelow(int id, int level)
{
    TdmData &m = m_ctx.module;
    TreeReader reader(m);
    // A marked entry node goes through setDeletedMark, which removes its row for good since it is
    // marked.
    if (NodeLevel::isValid(level) && reader.isMarkedDeleted(NodeRef(level, id))) {
        setDeletedMark(NodeRef(level, id), true);
        return true;
    }
    // A Measurement has nothing below it.
    if (level >= NodeLevel::Measurement)
        return false;
    // The rows to purge are the marked ones reached through unmarked rows; a purged row
    // takes its subtree along, so the walk does not enter it.
    const Skeleton tree(reader);
    QVector<NodeRef> victims;
    std::function<void(int, int)> walk = [&](int parentId, int parentLevel) {
        const int childLevel = parentLevel + 1;
        // ID 0 means the whole level: walk(0, None) starts on every top-level row, since None + 1
        // is the first level.
        const QVector<int> &ids = parentId == 0 ? tree.all[childLevel] : tree.children[childLevel].value(parentId);
        for (int child : ids) {
            const NodeRef ref(childLevel, child);
            // Example: an unmarked Factory F with a marked Workshop W below it makes W a victim,
            // and the walk does not enter W.
            if (tree.deleted.contains(ref))
                victims.append(ref);
            else if (childLevel < NodeLevel::Measurement)
                walk(child, childLevel);
        }
    };
    walk(id, level);
    if (victims.isEmpty())
        return false;
    // The victims' subtrees, level by level: what the delete cascade would take row by row.
    QVector<qint64> doomed[NodeLevel::Count];
    std::function<void(int, int)> collect = [&](int level, int nodeId) {
        // Every row below a victim is doomed whether or not it is marked itself.
        doomed[level].append(nodeId);
        if (level < NodeLevel::Measurement)
            for (int child : tree.children[level + 1].value(nodeId))
                collect(level + 1, child);
    };
    for (const NodeRef &victim : std::as_const(victims))
        collect(victim.level, victim.id);
    TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbPictureLinks, &m.tbAlarms,
                      &m.tbInfoLevel, &m.tbReportsData, &m.tbDeletedNodes},
                     m_ctx.observer, QCoreApplication::translate("RecycleBin", "deletion"));
    // Deepest rows first: a failure part-way leaves parents without some children, never
    // children without their parent.
    for (int level = NodeLevel::Measurement; level >= NodeLevel::Factory; --level)
        purgeSet(level, doomed[level]);
    batch.commit();
    // Only the victims are announced, not the rows below them.
    for (const NodeRef &victim : std::as_const(victims))
        m_ctx.notify().nodeRemoved(victim);
    // Returns false even when rows were removed; true is kept for a marked entry node.
    return false;
}

void RecycleBin::purgeSet(int level, const QVector<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // The same rows TdmData's delete cascade removes for each row of a level table.
    TdmData &m = m_ctx.module;
    using DbColumns::PID;
    // IDs are per level, so rows in the companion tables are matched by both ID and this level's
    // type.
    const auto ofLevel = [level](const QString &field) { return TableFilter().equal(field, level); };
    m.levelTable(level)->deleteWhereIn(DbColumns::ID, ids);
    m.tbPictureLinks.deleteWhereIn(PID, ids, ofLevel(DbColumns::PictureLinks::PTYPE));
    m.tbAlarms.deleteWhereIn(PID, ids, ofLevel(DbColumns::Alarms::PTYPE));
    // Only Route and Point rows have InfoLevel rows to remove.
    if (level == NodeLevel::Route || level == NodeLevel::Point)
        m.tbInfoLevel.deleteWhereIn(PID, ids, ofLevel(DbColumns::InfoLevel::TYPE));
    m.tbReportsData.deleteWhereIn(DbColumns::ReportsData::NODE_ID, ids, ofLevel(DbColumns::ReportsData::NODE_TYPE));
    // The purged rows' own marks go too, so no mark points at a missing row.
    m.tbDeletedNodes.deleteWhereIn(ID, ids, ofLevel(TYPE));
}

void RecycleBin::reopenTables()
{
    TdmData &m = m_ctx.module;
    for (DbTable *t : m.tables())
        if (m.checkAndOpenTable(*t, false, false, false) != 0)
            throw DatabaseError(tr("Error while opening table '%1'!").arg(t->tableName()), t->folder());
}

bool RecycleBin::removeDeletedCommand(const QVector<NodeRef> &selection)
{
    TdmData &m = m_ctx.module;
    QVector<NodeRef> work = selection;
    // An empty selection means the whole database.
    const bool whole = work.isEmpty();
    if (ask(m_ctx, UserPrompt::Kind::Warning,
            tr("You would not cancel this operation!\r\nAre you sure you want remove finally the deleted nodes?"),
            UserPrompt::Yes | UserPrompt::No)
        != UserPrompt::Yes)
        return false;
    if (ask(m_ctx, UserPrompt::Kind::Confirmation, tr("Do you want to make backup before removing deleted nodes?"),
            UserPrompt::Yes | UserPrompt::No)
        == UserPrompt::Yes) {
        const QString folder = m.dataFolder();
        const QString proposed = TdmData::uniqueSiblingFolder(folder, QStringLiteral("dbk"));
        // Tables are closed before the copy so the database files are not in use while copied.
        m.closeTables();
        // Created counts only a folder this call made, never one that already existed.
        const bool created = !QFileInfo::exists(proposed) && QDir().mkpath(proposed);
        const QString chosen =
            m_ctx.folders ? m_ctx.folders->chooseFolder(tr("Folder for the database backup"), proposed) : proposed;
        // The proposed folder is not left behind empty when another one was chosen.
        if (created && QDir(chosen).absolutePath() != QDir(proposed).absolutePath())
            QDir().rmdir(proposed);
        // An empty choice cancels the command; the tables are reopened and the tree reloaded
        // before returning false.
        if (chosen.isEmpty()) {
            reopenTables();
            m_ctx.notify().treeReloadNeeded();
            return false;
        }
        try {
            m.copyDatabaseFiles(folder, chosen, tr("Making database backup..."), DbSchema::currentVersion());
        } catch (...) {
            reopenTables();
            throw;
        }
        reopenTables();
    }
    if (m_ctx.progress) {
        m_ctx.progress->setText(tr("Removing deleted nodes..."));
        // The whole database counts as one step; a selection takes one step per node.
        m_ctx.progress->setMaximum(whole ? 1 : int(work.size()));
        m_ctx.progress->setPosition(0);
    }
    if (whole) {
        // ID 0 with level None makes removeDeletedBelow walk from every top-level row.
        removeDeletedBelow(0, NodeLevel::None);
        if (m_ctx.progress)
            m_ctx.progress->step();
    } else {
        for (const NodeRef &n : std::as_const(work)) {
            removeDeletedBelow(n.id, n.level);
            if (m_ctx.progress)
                m_ctx.progress->step();
        }
    }
    m_ctx.notify().treeReloadNeeded();
    return true;
}
