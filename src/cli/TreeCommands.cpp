// orvanta-cli tree, node, merge, attr and db remove-deleted: the plant tree of a database
// folder and the node operations of the tree commands, driven by arguments instead of
// dialogs. Nodes are addressed by their path of names ("Plant/Shop/Route/Point/Meas")
// or, where names are ambiguous or contain "/", by LEVEL:ID (--id, --parent, --to).
#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "db/DbSchema.h"
#include "db/FolderChooser.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/AttributeList.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/NodeAttributes.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "filters/FilterFile.h"
#include "filters/FilterMatcher.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

// The command's flags in the place of the dialogs: Yes/No questions are answered by a
// rule over their text, messages go to the error stream, a folder to choose is the one
// given on the command line (or the one proposed).
class FlagAnswers : public UserPrompt, public FolderChooser
{
public:
    // The yes rule answers every Yes/No question. An empty folder means chooseFolder returns
    // whatever folder is proposed.
    FlagAnswers(CliContext &ctx, std::function<bool(const QString &)> yes, const QString &folder = QString())
        : m_ctx(ctx), m_yes(std::move(yes)), m_folder(folder)
    {}
    // The Yes or No bit in buttons decides whether this is a question. Otherwise it is a message:
    // it is written as one line, with CRLF turned into spaces, and acknowledged with Ok. The Kind
    // is ignored.
    Button ask(Kind, const QString &text, int buttons) override
    {
        if (buttons & (Yes | No))
            return m_yes(text) ? Yes : No;
        m_ctx.err << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n' << Qt::flush;
        return Ok;
    }
    QString chooseFolder(const QString &, const QString &proposed) override
    {
        return m_folder.isEmpty() ? proposed : m_folder;
    }

private:
    // This is held by reference, so a FlagAnswers must not outlive the CliContext it writes to.
    CliContext &m_ctx;
    std::function<bool(const QString &)> m_yes;
    QString m_folder;
};

// Counts what an operation changed, for the summary line.
class CountingObserver : public TreeObserver
{
public:
    void nodeAdded(const NodeRef &, const TreeRow &) override { ++added; }
    void nodeUpdated(const TreeRow &) override { ++updated; }
    void nodeMoved(const NodeRef &, const NodeRef &, const NodeRef &) override { ++moved; }
    void nodeRemoved(const NodeRef &) override { ++removed; }
    // m true counts a deletion mark and false counts a restore.
    void deletedMarkChanged(const NodeRef &, bool m) override { ++(m ? marked : unmarked); }

    // Only nonzero counters appear, always in this order. For example, added=2 and moved=1 give "2
    // added, 1 moved", and all zeros give "nothing changed".
    QString summary() const
    {
        QStringList parts;
        auto part = [&parts](int n, const char *what) {
            if (n)
                parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(what));
        };
        part(added, "added");
        part(updated, "updated");
        part(moved, "moved");
        part(marked, "marked deleted");
        part(unmarked, "restored");
        part(removed, "removed for good");
        return parts.isEmpty() ? QStringLiteral("nothing changed") : parts.join(QStringLiteral(", "));
    }
    int added = 0, updated = 0, moved = 0, removed = 0, marked = 0, unmarked = 0;
};

// A relative folder is resolved against the current directory and cleaned, and the result always
// ends in "/". For example, "bk/./x" becomes an absolute path ending "bk/x/".
QString absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
}

// A database folder with its module open, counting what the command changes.
struct Database : CliSession {
    CountingObserver observer;

    explicit Database(const QString &folderIn) : CliSession(folderIn)
    {
        context.observer = &observer;
        // Deleted nodes stay visible, so that paths and references can still reach nodes marked
        // deleted; merge narrows this for its source.
        context.scope.showDeleted = true;
    }
};

// An invalid reference is a usage error that names the option it came with, for example "--to
// needs LEVEL:ID ...".
NodeRef parseRef(const QString &text, const char *option)
{
    const NodeRef r = NodeRef::fromString(text);
    if (!r.isValid())
        throw CliUsageError {
            QStringLiteral("%1 needs LEVEL:ID with a level from 0 to 4, e.g. 3:12").arg(QLatin1String(option))};
    return r;
}

// The node a path or a reference names; fails unless there is exactly one.
NodeRef resolve(Database &db, const QString &path, const QString &refText, const char *option)
{
    if (!refText.isEmpty()) {
        const NodeRef r = parseRef(refText, option);
        if (!TreeReader(db.module).exists(r))
            throw DatabaseError(QStringLiteral("There is no node %1").arg(r.toString()));
        return r;
    }
    const QVector<NodeRef> found = TreeNodes(db.context).findByPath(path);
    if (found.isEmpty())
        throw DatabaseError(QStringLiteral("No node has the path \"%1\"").arg(path));
    if (found.size() > 1) {
        QStringList refs;
        for (const NodeRef &r : found)
            refs << r.toString();
        throw DatabaseError(QStringLiteral("The path \"%1\" names %2 nodes (%3); address one with %4 LEVEL:ID")
                                .arg(path)
                                .arg(found.size())
                                .arg(refs.join(QStringLiteral(", ")), QLatin1String(option)));
    }
    return found.first();
}

// The result is the reference followed by the node's descriptor text, made printable for the
// terminal.
QString describe(Database &db, const NodeRef &node)
{
    return QStringLiteral("%1 %2").arg(node.toString(), cliPrintable(TreeNodes(db.context).descriptorText(node)));
}

// Only siblings on the same level under the same parent count; an invalid parent stands for the
// top level.
void refuseDuplicate(Database &db, const NodeRef &parent, int level, const QString &name)
{
    if (TreeNodes(db.context).siblingNameExists(parent, level, name))
        throw DatabaseError(QStringLiteral("This name alredy exists. Duplicate names on same level not allowed."));
}

// ---------------------------------------------------------------- tree

int runTree(const QStringList &argsIn, CliContext &ctx)
{
    // The single positional is the folder. The default TreeScope is used unless --deleted or
    // --filters change it.
    QStringList args = argsIn;
    const bool deleted = CliArgs::takeFlag(args, QStringLiteral("--deleted"));
    const bool ids = CliArgs::takeFlag(args, QStringLiteral("--ids"));
    const bool filtered = CliArgs::takeFlag(args, QStringLiteral("--filters"));
    CliArgs::expectPositional(args, 1, 1);
    Database db(args.first());
    TreeScope scope;
    scope.showDeleted = deleted;
    if (filtered) {
        // The enabled filters of the folder's "filters" file, as the window applies them.
        const QString path = FilterFile::pathIn(db.module.dataFolder());
        const FilterFile::Loaded loaded = FilterFile::load(path);
        for (const QString &problem : loaded.problems)
            ctx.err << cliPrintable(path) << ": " << cliPrintable(problem) << '\n';
        QStringList skipped;
        const QVector<TreeFilter> applied = FilterMatcher::applicable(db.module, loaded.filters, &skipped);
        for (const QString &title : skipped)
            ctx.err << cliPrintable(path) << ": \"" << cliPrintable(title)
                    << "\" is anchored at a node that no longer exists; it is not applied\n";
        auto matcher = std::make_shared<FilterMatcher>(db.module, applied);
        // The matcher is shared with the scope, which keeps it alive while the tree loads.
        scope = FilterMatcher::scope(matcher, deleted);
    }
    const LoadedTree tree = TreeLoader(db.module).load(scope);
    for (const LoadedTree::Node &n : tree.nodes) {
        // Each level indents two spaces, so a point at level 3 is printed after 6 spaces.
        ctx.out << QString(2 * n.row.level, QLatin1Char(' ')) << cliPrintable(n.row.name);
        if (ids)
            ctx.out << "  (" << n.row.ref().toString() << ')';
        if (n.row.isTemplate)
            ctx.out << " [template]";
        if (n.row.deleted)
            ctx.out << " [deleted]";
        ctx.out << '\n';
    }
    // An empty tree is reported on the error stream but still succeeds.
    if (tree.isEmpty())
        ctx.err << "The tree is empty.\n";
    return CliOk;
}

// ---------------------------------------------------------------- node ...

int runAdd(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString parentRef = CliArgs::takeOption(args, QStringLiteral("--parent"));
    const QString nameOption = CliArgs::takeOption(args, QStringLiteral("--name"));
    // With --name the only positional is the folder. Without it there are two, the folder and a
    // PATH whose last part is the new name.
    CliArgs::expectPositional(args, nameOption.isEmpty() ? 2 : 1, nameOption.isEmpty() ? 2 : 1);
    Database db(args.first());
    NodeRef parent;
    QString name = nameOption;
    if (name.isEmpty()) {
        if (!parentRef.isEmpty())
            throw CliUsageError {QStringLiteral("with --parent give the name with --name")};
        const QString path = args.at(1);
        // The path is split at its last slash. "Plant/Shop/New" adds "New" under the node
        // "Plant/Shop". "Plant" has no slash (-1), so it adds a plant with no parent; a leading
        // "/X" also adds "X" at the top.
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        name = path.mid(slash + 1);
        if (slash > 0)
            parent = resolve(db, path.left(slash), QString(), "--parent");
    } else if (!parentRef.isEmpty()) {
        parent = resolve(db, QString(), parentRef, "--parent");
    }
    if (name.trimmed().isEmpty())
        throw CliUsageError {QStringLiteral("the new node needs a name")};
    // A node goes one level below its parent, and plants are level 0. Anything that would land
    // below Point is refused.
    const int level = parent.isValid() ? parent.level + 1 : 0;
    if (level > NodeLevel::Point)
        throw DatabaseError(QStringLiteral("Measurements are not added by hand; they come from the instrument."));
    refuseDuplicate(db, parent, level, name);
    const NodeRef added = TreeNodes(db.context).addNode(parent, name);
    ctx.out << "added " << describe(db, added) << '\n';
    return CliOk;
}

int runRename(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString ref = CliArgs::takeOption(args, QStringLiteral("--id"));
    // Without --id the positionals are folder, path and new name. With --id they are folder and
    // new name, and the path argument passed to resolve is ignored because the reference wins.
    const int positional = ref.isEmpty() ? 3 : 2;
    CliArgs::expectPositional(args, positional, positional);
    Database db(args.first());
    const NodeRef node = resolve(db, args.value(1), ref, "--id");
    const QString name = args.last();
    TreeRow row;
    // The stored row is needed both for the template test and for the parent used in the duplicate
    // check.
    TreeReader(db.module).read(node, &row);
    if (node.level == NodeLevel::Measurement && !row.isTemplate)
        throw DatabaseError(
            QStringLiteral("Measurements keep the name they were measured with; only templates are renamed."));
    if (name.trimmed().isEmpty())
        throw CliUsageError {QStringLiteral("the new name is empty")};
    // The new name is checked among the node's own siblings, at its own level.
    refuseDuplicate(db, row.parentRef(), node.level, name);
    TreeNodes(db.context).renameNode(node, name);
    ctx.out << "renamed " << describe(db, node) << '\n';
    return CliOk;
}

// Every node named by --id options and by paths.
QVector<NodeRef> nodesOf(Database &db, const QStringList &ids, const QStringList &paths)
{
    // All --id references come first, then the paths. Each one is resolved separately, so one bad
    // name aborts before any node is changed.
    QVector<NodeRef> nodes;
    for (const QString &id : ids)
        nodes << resolve(db, QString(), id, "--id");
    for (const QString &p : paths)
        nodes << resolve(db, p, QString(), "--id");
    return nodes;
}

QStringList takeIds(QStringList &args)
{
    QStringList ids;
    // --id may repeat; options are taken until takeOption returns an empty string.
    for (QString ref = CliArgs::takeOption(args, QStringLiteral("--id")); !ref.isEmpty();
         ref = CliArgs::takeOption(args, QStringLiteral("--id")))
        ids << ref;
    return ids;
}

// node delete and node restore: FOLDER (PATH... | --id LEVEL:ID...) and the flags.
int runMarks(const QStringList &argsIn, CliContext &ctx, bool restore)
{
    QStringList args = argsIn;
    const QStringList ids = takeIds(args);
    // Only restore reads these flags. Restoring without --only-node brings the subtrees back as
    // well, whether or not --subtree is given.
    const bool only = restore && CliArgs::takeFlag(args, QStringLiteral("--only-node"));
    const bool subtree = restore && CliArgs::takeFlag(args, QStringLiteral("--subtree"));
    if (only && subtree)
        throw CliUsageError {QStringLiteral("--only-node and --subtree exclude each other")};
    // The folder is always needed, plus at least one path when no --id was given; the -1 leaves
    // the upper bound open.
    CliArgs::expectPositional(args, ids.isEmpty() ? 2 : 1, -1);
    Database db(args.first());
    const QVector<NodeRef> nodes = nodesOf(db, ids, args.mid(1));
    if (restore)
        RecycleBin(db.context)
            .restoreNodes(nodes, only ? RecycleBin::RestoreMode::NodesOnly : RecycleBin::RestoreMode::WithSubtrees);
    else
        RecycleBin(db.context).deleteNodes(nodes);
    ctx.out << db.observer.summary() << '\n';
    return CliOk;
}

int runDelete(const QStringList &args, CliContext &ctx) { return runMarks(args, ctx, false); }
int runRestore(const QStringList &args, CliContext &ctx) { return runMarks(args, ctx, true); }

int removeDeleted(Database &db, const QVector<NodeRef> &selection, bool backup, const QString &backupFolder,
                  CliContext &ctx)
{
    // Running the command already answers "are you sure", so every question is answered Yes except
    // those whose text mentions "backup". Those follow the backup flag. A given backup folder is
    // made absolute; otherwise the proposed folder is used.
    FlagAnswers answers(
        ctx,
        [backup](const QString &text) {
            // Running the command is the answer to "are you sure"; the backup is the flag's.
            return !text.contains(QStringLiteral("backup")) || backup;
        },
        backupFolder.isEmpty() ? QString() : absoluteFolder(backupFolder));
    // All three hooks point at the local answers, which are valid only for the duration of this
    // call.
    db.context.prompt = &answers;
    db.context.folders = &answers;
    db.module.setPrompt(&answers);
    // An empty selection, as runRemoveDeleted passes, works over the whole database rather than
    // below particular nodes.
    RecycleBin(db.context).removeDeletedCommand(selection);
    ctx.out << db.observer.summary() << '\n';
    return CliOk;
}

int runPurge(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QStringList ids = takeIds(args);
    const QString backupFolder = CliArgs::takeOption(args, QStringLiteral("--backup-folder"));
    // Naming a backup folder implies --backup.
    const bool backup = CliArgs::takeFlag(args, QStringLiteral("--backup")) || !backupFolder.isEmpty();
    CliArgs::expectPositional(args, 1, -1);
    Database db(args.first());
    const QVector<NodeRef> nodes = nodesOf(db, ids, args.mid(1));
    return removeDeleted(db, nodes, backup, backupFolder, ctx);
}

int runRemoveDeleted(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString backupFolder = CliArgs::takeOption(args, QStringLiteral("--backup-folder"));
    const bool backup = CliArgs::takeFlag(args, QStringLiteral("--backup")) || !backupFolder.isEmpty();
    CliArgs::expectPositional(args, 1, 1);
    Database db(args.first());
    return removeDeleted(db, {}, backup, backupFolder, ctx);
}

// Source and target parent of copy and move: SRC|--id and DSTPARENT|--to.
void sourceAndTarget(Database &db, QStringList &args, NodeRef *source, NodeRef *target)
{
    const QString id = CliArgs::takeOption(args, QStringLiteral("--id"));
    const QString to = CliArgs::takeOption(args, QStringLiteral("--to"));
    // The positionals are the folder, plus a source path when no --id is given, plus a target path
    // when no --to is given. For example, "F A B" copies A under B, and "F --id 3:12 B" puts B at
    // index 1.
    const int positional = 1 + (id.isEmpty() ? 1 : 0) + (to.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, positional, positional);
    // next starts at 1 to skip the folder, which the caller has already opened.
    int next = 1;
    *source = resolve(db, id.isEmpty() ? args.at(next++) : QString(), id, "--id");
    *target = resolve(db, to.isEmpty() ? args.at(next) : QString(), to, "--to");
}

int runCopy(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    QString clash = CliArgs::takeOption(args, QStringLiteral("--on-clash"), QStringLiteral("ask"));
    // --replace and --numbered override --on-clash. When both are given, --numbered is read last
    // and wins.
    if (CliArgs::takeFlag(args, QStringLiteral("--replace")))
        clash = QStringLiteral("replace");
    if (CliArgs::takeFlag(args, QStringLiteral("--numbered")))
        clash = QStringLiteral("rename");
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    // --no is taken only so that it is not counted as a positional; without --yes, every question
    // is answered No anyway.
    CliArgs::takeFlag(args, QStringLiteral("--no"));
    int mode = SubtreeCopier::Ask;
    if (clash == QLatin1String("replace"))
        mode = SubtreeCopier::Replace;
    else if (clash == QLatin1String("rename"))
        mode = SubtreeCopier::Rename;
    else if (clash != QLatin1String("ask"))
        throw CliUsageError {QStringLiteral("--on-clash takes replace, rename or ask")};
    // The folder is opened before sourceAndTarget checks the count, so an empty list has to be
    // caught here first.
    if (args.isEmpty())
        throw CliUsageError {QStringLiteral("missing arguments")};
    Database db(args.first());
    NodeRef source, target;
    sourceAndTarget(db, args, &source, &target);
    // --yes answers every Yes/No question from the copier, whatever its text.
    FlagAnswers answers(ctx, [yes](const QString &) { return yes; });
    db.context.prompt = &answers;
    const NodeRef copy = SubtreeCopier(db.context).copySubtree(source, target, mode);
    // An invalid result means the copier refused the placement; the message states the level rule.
    if (!copy.isValid())
        throw DatabaseError(QStringLiteral("%1 cannot be copied under %2: a node goes exactly one level below its "
                                           "new parent, and plants are not copied")
                                .arg(source.toString(), target.toString()));
    ctx.out << "copied to " << describe(db, copy) << " (" << db.observer.summary() << ")\n";
    return CliOk;
}

int runMove(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    // The folder is opened before the positional count is checked, so an empty list is caught
    // first.
    if (args.isEmpty())
        throw CliUsageError {QStringLiteral("missing arguments")};
    Database db(args.first());
    NodeRef source, target;
    sourceAndTarget(db, args, &source, &target);
    if (!SubtreeCopier(db.context).moveNode(source, target))
        throw DatabaseError(QStringLiteral("%1 cannot be moved under %2: a node goes exactly one level below a new "
                                           "parent other than its own")
                                .arg(source.toString(), target.toString()));
    ctx.out << "moved " << describe(db, source) << '\n';
    return CliOk;
}

struct MergeArgs {
    // The constructor fills only the option-backed fields; the caller assigns the folders and the
    // paths from the positionals.
    QString sourceFolder, targetFolder;
    QString sourcePath, sourceId; // one of the two
    QString targetPath, targetId; // at most one of the two
    bool siblings = false;
    bool withDeleted = false;

    explicit MergeArgs(QStringList &args)
    {
        sourceId = CliArgs::takeOption(args, QStringLiteral("--id"));
        targetId = CliArgs::takeOption(args, QStringLiteral("--to"));
        siblings = CliArgs::takeFlag(args, QStringLiteral("--siblings"));
        withDeleted = CliArgs::takeFlag(args, QStringLiteral("--deleted"));
    }
};

// Both folders are opened at once: nodes are found in the source, and the merge is written into
// the target. The target observer's counts are the ones reported.
int merge(const MergeArgs &a, CliContext &ctx)
{
    Database source(a.sourceFolder);
    Database target(a.targetFolder);
    // Comparing the data folders catches the same database even when it is reached through two
    // spellings of the path.
    if (source.module.dataFolder() == target.module.dataFolder())
        throw DatabaseError(QStringLiteral("Source and target are the same folder; use node copy."));
    // This overrides the Database default only for the source, so without --deleted the deleted
    // source nodes cannot be named. The target still sees them.
    source.context.scope.showDeleted = a.withDeleted;
    const NodeRef node = resolve(source, a.sourcePath, a.sourceId, "--id");
    // With neither a target path nor --to, the parent stays invalid and is passed to mergeSubtree
    // that way.
    NodeRef parent;
    if (!a.targetId.isEmpty() || !a.targetPath.isEmpty())
        parent = resolve(target, a.targetPath, a.targetId, "--to");
    const NodeRef merged = SubtreeCopier(target.context).mergeSubtree(source.context, node, a.siblings, parent);
    if (!merged.isValid())
        throw DatabaseError(QStringLiteral("%1 cannot be merged there: a plant is merged as a plant, any other node "
                                           "under a parent exactly one level up")
                                .arg(node.toString()));
    ctx.out << "merged into " << describe(target, merged) << " (" << target.observer.summary() << ")\n";
    return CliOk;
}

// node merge DSTFOLDER --from SRCFOLDER (SRCPATH | --id) [DSTPARENT | --to]
int runNodeMerge(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    MergeArgs a(args);
    a.sourceFolder = CliArgs::takeOption(args, QStringLiteral("--from"));
    if (a.sourceFolder.isEmpty())
        throw CliUsageError {QStringLiteral("--from SRCFOLDER is required")};
    // The required positionals are the target folder, plus the source path when no --id is given.
    // One more, the target parent path, is allowed only when --to is absent.
    const int needed = 1 + (a.sourceId.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, needed, needed + (a.targetId.isEmpty() ? 1 : 0));
    int next = 0;
    a.targetFolder = args.at(next++);
    if (a.sourceId.isEmpty())
        a.sourcePath = args.at(next++);
    // value returns an empty string when the optional target path is missing, and merge then
    // leaves the parent invalid.
    a.targetPath = args.value(next);
    return merge(a, ctx);
}

// merge --db DSTFOLDER --from SRCFOLDER ... as node merge; the earlier form
// merge SRCFOLDER (SRCPATH | --id) DSTFOLDER [DSTPARENT | --to] as well.
int runMerge(const QStringList &argsIn, CliContext &ctx)
{
    // Either option marks the new form, which is handled as node merge with the database first.
    // The old form is positional: SRCFOLDER [SRCPATH] DSTFOLDER [DSTPARENT].
    if (argsIn.contains(QStringLiteral("--db")) || argsIn.contains(QStringLiteral("--from")))
        return CliArgs::databaseFirst(runNodeMerge)(argsIn, ctx);
    QStringList args = argsIn;
    MergeArgs a(args);
    const int needed = 2 + (a.sourceId.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, needed, needed + (a.targetId.isEmpty() ? 1 : 0));
    int next = 0;
    a.sourceFolder = args.at(next++);
    if (a.sourceId.isEmpty())
        a.sourcePath = args.at(next++);
    a.targetFolder = args.at(next++);
    a.targetPath = args.value(next);
    return merge(a, ctx);
}

// ---------------------------------------------------------------- attr

int kindOf(const QString &text)
{
    // A number from 1 to KindCount is taken as the kind itself, so "3" gives 3. Otherwise a kind
    // name matched without regard to case is used, and anything else is a usage error.
    bool ok = false;
    const int k = text.toInt(&ok);
    if (ok && k >= 1 && k <= AttributeList::KindCount)
        return k;
    for (int kind = 1; kind <= AttributeList::KindCount; ++kind)
        if (AttributeList::kindName(kind).compare(text, Qt::CaseInsensitive) == 0)
            return kind;
    throw CliUsageError {QStringLiteral("unknown attribute kind \"%1\" (1 to 10 or a kind's name)").arg(text)};
}

// The machine class of a node for the severity zones: shown (its own, else inherited), or
// set with --set I|II|III|IV|none.
int runMachineClass(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString id = CliArgs::takeOption(args, QStringLiteral("--id"));
    const QString set = CliArgs::takeOption(args, QStringLiteral("--set"));
    const int positional = id.isEmpty() ? 2 : 1;
    CliArgs::expectPositional(args, positional, positional);
    Database db(args.first());
    const NodeRef node = resolve(db, args.value(1), id, "--id");
    MachineClassStore store(db.module);
    if (!set.isEmpty()) {
        static const QStringList names {QStringLiteral("none"), QStringLiteral("I"), QStringLiteral("II"),
                                        QStringLiteral("III"), QStringLiteral("IV")};
        // The index in names is the class code that is stored, so "II" gives 2 and "none" gives 0.
        qsizetype wanted = -1;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(set, Qt::CaseInsensitive) == 0)
                wanted = i;
        if (wanted < 0)
            throw CliUsageError {QStringLiteral("--set takes I, II, III, IV or none")};
        if (node.level == NodeLevel::Measurement)
            throw DatabaseError(QStringLiteral("Measurements take the class of their point; set it there."));
        if (!store.setClass(node, int(wanted)))
            throw DatabaseError(QStringLiteral("The class of %1 could not be stored.").arg(describe(db, node)));
        // The severity zones of the spectra below follow the class.
        AlarmStates(db.context).updateSubtree(node);
    }
    // The effective class is clamped to 0..4 before indexing, so out-of-range values cannot read
    // past the table.
    static const char *const roman[] = {"not set", "I", "II", "III", "IV"};
    const int own = store.ownClass(node), effective = store.effectiveClass(node);
    ctx.out << describe(db, node) << ": " << roman[qBound(0, effective, 4)];
    // "(from above)" marks a class the node does not hold itself but gets from an ancestor.
    if (effective && !own)
        ctx.out << " (from above)";
    ctx.out << '\n';
    return CliOk;
}

int runAttr(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString id = CliArgs::takeOption(args, QStringLiteral("--id"));
    QStringList sets, removes;
    // --set and --remove may both repeat. Each is taken until takeOption returns an empty string.
    for (QString s = CliArgs::takeOption(args, QStringLiteral("--set")); !s.isEmpty();
         s = CliArgs::takeOption(args, QStringLiteral("--set")))
        sets << s;
    for (QString s = CliArgs::takeOption(args, QStringLiteral("--remove")); !s.isEmpty();
         s = CliArgs::takeOption(args, QStringLiteral("--remove")))
        removes << s;
    const int positional = id.isEmpty() ? 2 : 1;
    CliArgs::expectPositional(args, positional, positional);
    Database db(args.first());
    const NodeRef node = resolve(db, args.value(1), id, "--id");
    NodeAttributes store(db.module);
    if (!sets.isEmpty() || !removes.isEmpty()) {
        if (node.level == NodeLevel::Measurement)
            throw DatabaseError(
                QStringLiteral("Measurements show the attributes of the node above them; set them there."));
        AttributeList list = store.load(node);
        // All removals are applied before any setting. The row numbers given to remove and
        // setValue start at 1, while at() indexes from 0.
        for (const QString &r : removes) {
            const int kind = kindOf(r);
            for (int row = 1; row <= list.count(); ++row)
                if (list.at(row - 1).kind == kind)
                    list.remove(row);
        }
        for (const QString &s : sets) {
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            if (eq <= 0)
                throw CliUsageError {QStringLiteral("--set takes KIND=VALUE")};
            const int kind = kindOf(s.left(eq));
            // A missing kind is added first at position list.count(), and then every row of that
            // kind gets the value. For example, "3=abc" adds kind 3 if needed and then sets it to
            // "abc".
            if (!list.contains(kind))
                list.add(kind, list.count());
            for (int row = 1; row <= list.count(); ++row)
                if (list.at(row - 1).kind == kind)
                    list.setValue(row, s.mid(eq + 1));
        }
        // The whole edited list is saved in one call, after all removes and sets are applied.
        store.save(node, list);
    }
    NodeRef owner;
    // The shown list may belong to another node. owner reports which one, and it is printed when
    // it is not the node asked for.
    const AttributeList shown = store.loadShown(node, &owner);
    if (owner.isValid() && owner != node)
        ctx.out << "(from " << describe(db, owner) << ")\n";
    for (const AttributeEntry &e : shown.entries())
        ctx.out << AttributeList::kindName(e.kind) << '\t' << e.value << '\n';
    return CliOk;
}

// The usage text for the commands that address a single node.
const QString nodeUsage = QStringLiteral("--db FOLDER (PATH | --id LEVEL:ID)");

// databaseFirst wraps each runner; merge is registered without it because runMerge picks its own
// argument form.
const CliRegistration regTree({QStringLiteral("tree"), QStringLiteral("Print the plant tree of a database folder"),
                               QStringLiteral("--db FOLDER [--deleted] [--ids] [--filters]"),
                               CliArgs::databaseFirst(runTree)});
const CliRegistration regAdd({QStringLiteral("node add"), QStringLiteral("Add a plant, workshop, route or point"),
                              QStringLiteral("--db FOLDER (PATH | [--parent LEVEL:ID] --name NAME)"),
                              CliArgs::databaseFirst(runAdd)});
const CliRegistration
    regClass({QStringLiteral("node class"), QStringLiteral("Show or set a node's machine class for the severity zones"),
              nodeUsage + QStringLiteral(" [--set I|II|III|IV|none]"), CliArgs::databaseFirst(runMachineClass)});
const CliRegistration regRename({QStringLiteral("node rename"),
                                 QStringLiteral("Rename a node (templates among measurements)"),
                                 nodeUsage + QStringLiteral(" NEWNAME"), CliArgs::databaseFirst(runRename)});
const CliRegistration
    regDelete({QStringLiteral("node delete"), QStringLiteral("Mark nodes deleted with their subtrees"),
               QStringLiteral("--db FOLDER (PATH... | --id LEVEL:ID...)"), CliArgs::databaseFirst(runDelete)});
const CliRegistration regRestore({QStringLiteral("node restore"),
                                  QStringLiteral("Restore deleted nodes with their marked ancestors (and subtrees)"),
                                  QStringLiteral("--db FOLDER (PATH... | --id LEVEL:ID...) [--only-node | --subtree]"),
                                  CliArgs::databaseFirst(runRestore)});
const CliRegistration
    regPurge({QStringLiteral("node purge"),
              QStringLiteral("Remove deleted nodes for good (below the given nodes, or everywhere)"),
              QStringLiteral("--db FOLDER [PATH... | --id LEVEL:ID...] [--backup] [--backup-folder DIR]"),
              CliArgs::databaseFirst(runPurge)});
const CliRegistration regRemove({QStringLiteral("db remove-deleted"),
                                 QStringLiteral("Remove every deleted node of a database for good"),
                                 QStringLiteral("--db FOLDER [--backup] [--backup-folder DIR]"),
                                 CliArgs::databaseFirst(runRemoveDeleted)});
const CliRegistration
    regCopy({QStringLiteral("node copy"), QStringLiteral("Copy a subtree under another parent"),
             QStringLiteral("--db FOLDER (SRC | --id LEVEL:ID) (DSTPARENT | --to LEVEL:ID) "
                            "[--on-clash replace|rename|ask] [--replace | --numbered] [--yes | --no]"),
             CliArgs::databaseFirst(runCopy)});
const CliRegistration regMove({QStringLiteral("node move"), QStringLiteral("Move a node under another parent"),
                               QStringLiteral("--db FOLDER (SRC | --id LEVEL:ID) (DSTPARENT | --to LEVEL:ID)"),
                               CliArgs::databaseFirst(runMove)});
const CliRegistration regMerge({QStringLiteral("merge"), QStringLiteral("Merge a subtree of one database into another"),
                                QStringLiteral("--db DSTFOLDER --from SRCFOLDER (SRCPATH | --id LEVEL:ID) "
                                               "[DSTPARENT | --to LEVEL:ID] [--siblings] [--deleted]"),
                                runMerge});
const CliRegistration regNodeMerge({QStringLiteral("node merge"),
                                    QStringLiteral("Merge a subtree of another database into this one"),
                                    QStringLiteral("--db FOLDER --from SRCFOLDER (SRCPATH | --id LEVEL:ID) "
                                                   "[DSTPARENT | --to LEVEL:ID] [--siblings] [--deleted]"),
                                    CliArgs::databaseFirst(runNodeMerge)});
const CliRegistration regAttr({QStringLiteral("attr"), QStringLiteral("Show or change a node's attributes"),
                               nodeUsage + QStringLiteral(" [--set KIND=VALUE]... [--remove KIND]..."),
                               CliArgs::databaseFirst(runAttr)});

} // namespace
