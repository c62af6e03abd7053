/*
 * These are the commands that change or move through the node trees of the current role: range and
 * single marking, stepping to the next node of a level, expanding, adding nodes and templates,
 * renaming, recycling, the clipboard, drag and drop, refreshing, mask processing and purging
 * deleted nodes. Edits get the role's TreeContext and hand the work to a tree helper such as
 * TreeNodes, RecycleBin or SubtreeCopier. Most of them then call afterTreeChange. The clipboard
 * holds only the role, level, id and move flag in MainWindow fields, and paste resolves these
 * again later. pasteParent is the single rule for where a pasted or dropped node goes.
 */
#include "app/MainWindow.h"

#include "base/InstrumentKind.h"

// The main window's node commands: marks, expanding, adding, renaming, deleting and
// restoring, the clipboard, drag and drop, refreshing.

#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/MaskStore.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/NameDialog.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/TemplateTypeDialog.h"
#include "device/ui/DeviceChoiceDialog.h"
#include "meas/ui/SetupEditor.h"
#include "views/ui/DataPanel.h"

#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeView>

// Toggles, not sets, every node of the anchors' level from one anchor to the other inclusive, so
// already marked nodes in the range become unmarked. Anchors of different levels, or placeholder
// anchors, change nothing.
void MainWindow::rangeToggle(DatabaseRole role, const QModelIndex &from, const QModelIndex &to)
{
    NodeTreeModel *model = treeModel(role);
    if (model->level(from) != model->level(to) || model->isPlaceholder(from) || model->isPlaceholder(to))
        return;
    // Nodes of the anchor's level in tree order, across parents. Between two measurements
    // only the points from the first's to the last's are entered, so that no other point's
    // measurements are read for it.
    const int level = model->level(from);
    const QModelIndex fromPoint = from.parent(), toPoint = to.parent();
    bool inside = false; // between the two points (measurements only)
    QList<QModelIndex> order;
    // Recursion enters only nodes above the wanted level. For measurements, points are entered
    // only at the two end points and between them. Example: with points P1 to P4, from under P2
    // and to under P4, P1 is skipped, P2 is walked and sets inside, P3 is walked, and P4 is walked
    // and clears it. When both anchors share one point, inside never flips and only that point is
    // walked.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            const int at = model->level(i);
            if (at == level) {
                order << i;
            } else if (at == NodeLevel::Point && level == NodeLevel::Measurement) {
                const bool end = i == fromPoint || i == toPoint;
                if (inside || end)
                    walk(i);
                if (end && fromPoint != toPoint)
                    inside = !inside;
            } else if (at < level) {
                walk(i);
            }
        }
    };
    walk(QModelIndex());
    // An anchor the walk did not reach gives -1, and nothing is toggled. The swap lets the range
    // be picked in either direction.
    int a = int(order.indexOf(from)), b = int(order.indexOf(to));
    if (a < 0 || b < 0)
        return;
    if (a > b)
        std::swap(a, b);
    for (int i = a; i <= b; ++i)
        model->toggleMark(order.at(i));
}

// Returns the first real node of the same level that follows index in tree order across parents,
// or an invalid index at the end or when index itself is a placeholder. Returning true from the
// walk stops all enclosing loops once a node is found.
QModelIndex MainWindow::nextOfSameLevel(DatabaseRole role, const QModelIndex &index) const
{
    NodeTreeModel *model = treeModel(role);
    const int level = model->level(index);
    const QModelIndex ownPoint = index.parent();
    bool passed = false;
    QModelIndex found;
    std::function<bool(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (model->level(i) == level && !model->isPlaceholder(i)) {
                if (passed) {
                    found = i;
                    return true;
                }
                if (i == index)
                    passed = true;
            } else if (level == NodeLevel::Measurement && model->level(i) == NodeLevel::Point && !passed
                       && i != ownPoint) {
                // A point before the measurement's own: its measurements need not be read.
                continue;
            } else if (model->level(i) < level && walk(i)) {
                return true;
            }
        }
        return false;
    };
    walk(QModelIndex());
    return found;
}

void MainWindow::toggleSelectedMark(bool advance)
{
    // Marking works only in the working, additional and device trees.
    if (m_role != DatabaseRole::Working && m_role != DatabaseRole::Additional && m_role != DatabaseRole::Device)
        return;
    QTreeView *t = view(m_role).tree;
    const QModelIndex current = t->currentIndex();
    if (!current.isValid())
        return;
    treeModel(m_role)->toggleMark(current);
    if (advance) {
        const QModelIndex next = nextOfSameLevel(m_role, current);
        if (next.isValid()) {
            // The parent is expanded first so that the node made current is visible.
            t->expand(next.parent());
            t->setCurrentIndex(next);
        }
    }
}

void MainWindow::updateMarkedCount()
{
    NodeTreeModel *model = treeModel(m_role);
    const int count = model ? int(model->markedNodes().size()) : 0;
    // The count is joined to the label with no space, so three marked nodes read "Nodes
    // selected:3"; with none, the text is cleared.
    m_markedCount->setText(count > 0 ? tr("Nodes selected:") + QString::number(count) : QString());
}

void MainWindow::expandSelected(bool expand)
{
    QTreeView *t = tree(m_role);
    if (!t)
        return;
    const QModelIndex current = t->currentIndex();
    if (!current.isValid())
        return;
    if (expand) {
        t->expandRecursively(current);
    } else {
        // Children are collapsed before their parent, so the whole subtree is folded and expanding
        // the node again shows its children closed.
        std::function<void(const QModelIndex &)> collapse = [&](const QModelIndex &i) {
            for (int r = 0; r < t->model()->rowCount(i); ++r)
                collapse(t->model()->index(r, 0, i));
            t->collapse(i);
        };
        collapse(current);
    }
}

void MainWindow::expandAll(bool expand)
{
    QTreeView *t = tree(m_role);
    if (!t)
        return;
    // Selection-model signals are blocked until the method returns, so handlers tied to them do
    // not run while the whole tree opens or closes.
    const QSignalBlocker blocker(t->selectionModel());
    if (expand)
        t->expandAll();
    else
        t->collapseAll();
}

void MainWindow::addNode()
{
    NodeTreeModel *model = treeModel(m_role);
    TreeContext *ctx = treeContext(m_role);
    if (!model || !ctx || !view(m_role).module->tablesOpen() || view(m_role).module->readOnly())
        return;
    QModelIndex s = selectedNode();
    // With nothing selected, the first top row serves as the anchor, so an empty tree gets nothing
    // added.
    if (!s.isValid() && model->rowCount() > 0)
        s = model->index(0, 0);
    if (!s.isValid())
        return;
    // The new node is a sibling of the selected one: its parent is the selection's parent, and
    // words is indexed by the selected level.
    const int level = model->level(s);
    if (level >= NodeLevel::Measurement) {
        // Below a point only templates can be added.
        addTemplate();
        return;
    }
    static const char *const words[] = {QT_TR_NOOP("of the first level"), QT_TR_NOOP("of the second level"),
                                        QT_TR_NOOP("path"), QT_TR_NOOP("point")};
    const QModelIndex parentIndex = s.parent();
    QString name;
    // Names on the first two levels may always be national; deeper levels need IntNamesAllowed. A
    // cancelled dialog or an empty name adds nothing.
    const bool national = level <= 1 || settings().IntNamesAllowed;
    if (!NameDialog::ask(this, tr("Enter the name of the %1").arg(tr(words[level])), tr("Name:"), 0,
                         model->childNames(parentIndex), name, national)
        || name.isEmpty())
        return;
    // Level 0 nodes get an invalid NodeRef as parent, that is, they are added at the top.
    const NodeRef parent = level == 0 ? NodeRef() : refOf(m_role, parentIndex);
    const NodeRef added = TreeNodes(*ctx).addNode(parent, name);
    // The new node becomes current only when nodeIndex finds it in the tree.
    const QModelIndex shown = nodeIndex(m_role, added);
    if (shown.isValid())
        view(m_role).tree->setCurrentIndex(shown);
    afterTreeChange();
}

void MainWindow::addTemplate()
{
    NodeTreeModel *model = treeModel(m_role);
    TreeContext *ctx = treeContext(m_role);
    if (!model || !ctx || !view(m_role).module->tablesOpen() || view(m_role).module->readOnly())
        return;
    QModelIndex point = selectedNode();
    // A selected measurement stands for its point, so a template can be added from either.
    if (point.isValid() && model->level(point) == NodeLevel::Measurement)
        point = point.parent();
    if (!point.isValid() || model->level(point) != NodeLevel::Point || model->isPlaceholder(point))
        return;
    // Only instruments that have template types are offered.
    QString folder;
    const int kind = DeviceChoiceDialog::chooseDevice(this, InstrumentKinds::numbersWithTemplates(), false, folder);
    // A negative instrument kind or a type of 0 or below means the dialog was cancelled.
    if (kind < 0)
        return;
    const int type = TemplateTypeDialog::choose(this, kind);
    if (type <= 0)
        return;
    // A new template starts from the set-up stored last in this run.
    const auto &remembered = m_dataPanel->setupEditor()->rememberedTemplate();
    const NodeRef added = TreeNodes(*ctx).addTemplate(refOf(m_role, point), kind, MeasurementTypes::fromCode(type),
                                                      remembered ? remembered->header : QByteArray());
    const QModelIndex shown = nodeIndex(m_role, added);
    if (shown.isValid())
        view(m_role).tree->setCurrentIndex(shown);
    afterTreeChange();
}

void MainWindow::showPage(const QString &name)
{
    QTabWidget *pages = m_dataPanel->pages();
    // A page that is missing or whose tab is hidden leaves the current tab as it is.
    if (QWidget *w = pages->findChild<QWidget *>(name); w && pages->isTabVisible(pages->indexOf(w)))
        pages->setCurrentWidget(w);
}

void MainWindow::showProperties()
{
    const QModelIndex s = selectedNode();
    if (!s.isValid() || treeModel(m_role)->isPlaceholder(s))
        return;
    // The node is loaded into the panel only when the panel is not already showing it.
    if (!m_dataPanel->isShown(m_role, refOf(m_role, s)))
        showNode(s);
    showPage(QStringLiteral("tsProperties"));
}

void MainWindow::renameNode()
{
    NodeTreeModel *model = treeModel(m_role);
    TreeContext *ctx = treeContext(m_role);
    const QModelIndex s = selectedNode();
    const NodeRef ref = refOf(m_role, s);
    if (!ctx || !ref.isValid() || view(m_role).module->readOnly())
        return;
    const NodeTreeModel::NodeInfo info = model->info(s);
    // On level 4 only templates can be renamed.
    if (ref.level == 4 && !info.isTemplate)
        return;
    static const char *const words[] = {QT_TR_NOOP("of the first level"), QT_TR_NOOP("of the second level"),
                                        QT_TR_NOOP("path"), QT_TR_NOOP("point"), QT_TR_NOOP("template")};
    // The limit passed is 20 for levels 0 and 1, 14 for levels 2 and 3, and 100 otherwise; words
    // must hold an entry for each level that reaches this point.
    const int limit = ref.level <= 1 ? 20 : ref.level <= 3 ? 14 : 100;
    QString name = info.name;
    const bool national = ref.level <= 1 || settings().IntNamesAllowed;
    if (!NameDialog::ask(this, tr("Enter the name of the %1").arg(tr(words[ref.level])), tr("Name:"), limit,
                         model->childNames(s.parent()), name, national))
        return;
    TreeNodes(*ctx).renameNode(ref, name);
    afterTreeChange();
}

void MainWindow::recycle(bool restore)
{
    TreeContext *ctx = treeContext(m_role);
    if (!ctx || view(m_role).module->readOnly())
        return;
    const QVector<NodeRef> nodes = batchNodes();
    if (nodes.isEmpty())
        return;
    // One update bracket: the tree is redrawn once at the end.
    view(m_role).tree->setUpdatesEnabled(false);
    RecycleBin bin(*ctx);
    if (restore)
        bin.restoreNodes(nodes);
    else
        bin.deleteNodes(nodes);
    view(m_role).tree->setUpdatesEnabled(true);
    afterTreeChange();
}

void MainWindow::deleteNodes() { recycle(false); }
void MainWindow::restoreNodes() { recycle(true); }

void MainWindow::copyToClipboard(bool cut)
{
    const NodeRef ref = refOf(m_role, selectedNode());
    if (!ref.isValid())
        return;
    // Only the node's identity is stored; nothing is read or copied until paste. cut only sets the
    // move flag.
    m_clipboardRole = m_role;
    m_clipboardLevel = ref.level;
    m_clipboardId = ref.id;
    m_clipboardMove = cut;
    updateCommandStates();
}

void MainWindow::paste()
{
    checkClipboard();
    TreeContext *ctx = treeContext(m_role);
    const QModelIndex s = selectedNode();
    // Pasting works only into the tree the node was taken from.
    if (!ctx || m_clipboardRole != m_role || !s.isValid() || view(m_role).module->readOnly())
        return;
    const NodeRef source(m_clipboardLevel, int(m_clipboardId));
    const QModelIndex parentIndex = pasteParent(m_role, source.level, s);
    const NodeRef parent = refOf(m_role, parentIndex);
    if (!parent.isValid())
        return;
    SubtreeCopier copier(*ctx);
    if (m_clipboardMove)
        copier.moveNode(source, parent);
    else
        copier.copySubtree(source, parent, 0);
    // The clipboard role is cleared after one paste, so a second paste does nothing until another
    // copy or cut.
    m_clipboardRole = DatabaseRole::None;
    afterTreeChange();
}

// Example: a source on level 3 pasted onto a level 3 node goes under that node's parent; pasted
// onto a real level 2 node it goes under that node. Any other pair gives an invalid index.
QModelIndex MainWindow::pasteParent(DatabaseRole role, int sourceLevel, const QModelIndex &target) const
{
    NodeTreeModel *model = treeModel(role);
    if (!model || !target.isValid() || !NodeLevel::isValid(sourceLevel))
        return QModelIndex();
    // The node goes under the target, or beside it when both are of one level.
    const int targetLevel = model->level(target);
    if (targetLevel == sourceLevel)
        return target.parent();
    if (targetLevel + 1 == sourceLevel && !model->isPlaceholder(target))
        return target;
    return QModelIndex();
}

bool MainWindow::acceptsDrop(const QMimeData *data, DatabaseRole targetRole, const QModelIndex &target) const
{
    int sourceIndex = -1, level = NodeLevel::None;
    qint64 id = 0;
    if (!NodeTreeModel::decodeNode(data, &sourceIndex, &level, &id))
        return false;
    const DatabaseRole sourceRole = DatabaseRoles::fromIndex(sourceIndex);
    if (!treeModel(sourceRole) || !treeModel(targetRole))
        return false;
    if (!view(targetRole).module || !view(targetRole).module->tablesOpen() || view(targetRole).module->readOnly())
        return false;
    const QModelIndex parent = pasteParent(targetRole, level, target);
    // A plant has no parent: it can only be merged into another database.
    const bool plantMerge = level == NodeLevel::Factory && sourceRole != targetRole && target.isValid()
                            && treeModel(targetRole)->level(target) == NodeLevel::Factory;
    if (!plantMerge && !refOf(targetRole, parent).isValid())
        return false;
    // Within one tree a node cannot go below itself.
    if (sourceRole == targetRole)
        for (QModelIndex p = parent; p.isValid(); p = p.parent())
            if (treeModel(targetRole)->level(p) == level && treeModel(targetRole)->id(p) == id)
                return false;
    return true;
}

bool MainWindow::dropNode(const QMimeData *data, DatabaseRole targetRole, const QModelIndex &target, bool copy)
{
    if (!acceptsDrop(data, targetRole, target))
        return false;
    int sourceIndex = -1, level = NodeLevel::None;
    qint64 id = 0;
    NodeTreeModel::decodeNode(data, &sourceIndex, &level, &id);
    const DatabaseRole sourceRole = DatabaseRoles::fromIndex(sourceIndex);
    // The window switches to the target tree before the change, so afterTreeChange works on that
    // role.
    switchRole(targetRole);
    TreeContext *ctx = treeContext(targetRole);
    const NodeRef source(level, int(id));
    const NodeRef parent = refOf(targetRole, pasteParent(targetRole, level, target));
    SubtreeCopier copier(*ctx);
    if (sourceRole != targetRole) {
        // Another database: the subtree is merged into this one.
        TreeContext *sourceCtx = treeContext(sourceRole);
        // If the source tables are closed the method returns false, but the role has already been
        // switched.
        if (!sourceCtx || !view(sourceRole).module->tablesOpen())
            return false;
        // The wait cursor is restored before an exception is rethrown, so a failed merge does not
        // leave it on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            copier.mergeSubtree(*sourceCtx, source, false, parent);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    } else if (copy) {
        // A copy within one tree passes Replace, while paste passes 0.
        copier.copySubtree(source, parent, SubtreeCopier::Replace);
    } else {
        copier.moveNode(source, parent);
    }
    afterTreeChange();
    return true;
}

void MainWindow::refreshData()
{
    TdmData *module = this->module(m_role);
    if (!module)
        return;
    // The panel lets go of its node before the tables close; loadTree then rebuilds the tree.
    m_dataPanel->leaveNode();
    clearDataPanel();
    module->closeTables();
    loadTree(m_role, false);
}

TdmData *MainWindow::maskModule() const
{
    // Only the additional role uses its own database; every other role, device included, uses the
    // working one. Closed tables give null.
    TdmData *db = module(m_role == DatabaseRole::Additional ? DatabaseRole::Additional : DatabaseRole::Working);
    return db && db->tablesOpen() ? db : nullptr;
}

void MainWindow::processLinearMaskReference()
{
    TdmData *db = maskModule();
    if (!db || db->readOnly()
        || !MessageBox::confirm(this, tr("The line names of every linear mask with ten lines will be rewritten in the "
                                         "current language. Continue?")))
        return;
    // An OrvantaError is reported and ends the command before the success message and the
    // redisplay of the selected node.
    try {
        MaskStore(*db).renameCatalogueLines();
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return;
    }
    MessageBox::information(this, tr("Processing of Linear masks reference is finished."));
    showNode(selectedNode());
}

void MainWindow::removeDeleted(bool selectedOnly)
{
    TreeContext *ctx = treeContext(m_role);
    if (!ctx || (m_role != DatabaseRole::Working && m_role != DatabaseRole::Additional)
        || view(m_role).module->readOnly())
        return;
    // Without selectedOnly, an empty list is passed; with it, an empty batch stops the command.
    // The data is refreshed only when the command returns true.
    const QVector<NodeRef> selection = selectedOnly ? batchNodes() : QVector<NodeRef>();
    if (selectedOnly && selection.isEmpty())
        return;
    if (RecycleBin(*ctx).removeDeletedCommand(selection))
        refreshData();
}
