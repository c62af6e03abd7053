/*
 * Copies the node tree of one database into another, together with the rows attached to each node:
 * report settings, alarm markers, pictures, masks with their links, and deleted marks.
 * TransferFolders wraps that copy in folder checks, recovery, creation, upgrade and backup.
 * DatabaseTransfer::run reads the deleted nodes and the node sets with attachments from the source
 * once. It then walks every plant recursively through copyNode, which chooses per node whether to
 * look up, merge, rename, edit or append. m_maskIds and m_pictureIds map source IDs to destination
 * IDs, so a shared mask or picture is written once. TransferFolders::transfer runs the copy inside
 * an UnfinishedOperation and, on failure, undoes it or restores the backup.
 */
#include "db/tree/DatabaseTransfer.h"

#include "db/tree/AlarmStates.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/tree/HeldStamps.h"
#include "db/tree/RowSnapshot.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DatabaseTransfer", text); }

using DbColumns::ID;
using DbColumns::PID;

// Falls back to 50 characters when the table definition has no such field.
int nameLength(DbTable &t, const QString &field)
{
    const int i = t.definition().fieldIndex(field);
    return i >= 0 ? t.definition().field(i).size : 50;
}

// "Pump" + "_n", the base cut so that both fit the field.
QString suffixed(const QString &base, int n, int maxLength)
{
    const QString suffix = QStringLiteral("_%1").arg(n);
    // Example: base "Pump", n 3, maxLength 6 gives suffix "_3" and base "Pump" cut to 4, so
    // "Pump_3". With maxLength 1, qMax keeps the cut at 0 and only "_3" remains.
    return base.left(qMax(0, maxLength - int(suffix.size()))) + suffix;
}

// name, or when names has it, name with the first free suffix.
QString freeName(const QHash<QString, int> &names, const QString &name, int maxLength)
{
    QString candidate = name;
    // Each candidate is cut from the original name, not from the previous candidate, so names runs
    // through "Pump_1", "Pump_2", and so on until one is free.
    for (int n = 1; names.contains(candidate); ++n)
        candidate = suffixed(name, n, maxLength);
    return candidate;
}

// Positions t on the first row with the given values (the table unfiltered); false when none.
bool locateRow(DbTable &t, const QStringList &fields, const QVariantList &values)
{
    // Clears any filter an earlier step left on t, so locate searches every row.
    TreeNodes::showAllRows(t);
    return t.locate(fields, values);
}

// The nodes that have rows in t, a table attached to nodes by an ID and a level column.
QSet<NodeRef> nodesIn(DbTable &t, const QString &idColumn, const QString &levelColumn)
{
    // DISTINCT yields one pair per node, however many rows it owns; column 1 is the level and
    // column 0 the ID.
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT DISTINCT %1, %2 FROM %3")
            .arg(TableDef::quoted(idColumn), TableDef::quoted(levelColumn), TreeReader::sqlTable(t)));
    QSet<NodeRef> nodes;
    while (st.step())
        nodes.insert(NodeRef(int(st.columnInt(1)), int(st.columnInt(0))));
    return nodes;
}

// The destination's names below parent (plants: every plant) with the lowest ID of each.
QHash<QString, int> namesBelow(TdmData &destination, int level, int parentId)
{
    QHash<QString, int> names;
    // Keeps the first ID that idsByName lists for each name, which becomes the merge target for
    // that name.
    const QHash<QString, QVector<int>> ids = TreeReader(destination).idsByName(level, parentId);
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        names.insert(it.key(), it.value().first());
    return names;
}

} // namespace

DatabaseTransfer::DatabaseTransfer(TdmData &source, TdmData &destination, const TransferOptions &options,
                                   ProgressReporter *progress)
    : m_source(source), m_destination(destination), m_options(options), m_progress(progress)
{}

// OperationCancelled propagates out of run into transfer, which undoes the whole operation.
void DatabaseTransfer::stopWhenCancelled() const
{
    if (m_progress && m_progress->isCancelled())
        throw OperationCancelled();
}

void DatabaseTransfer::step()
{
    // Without a reporter nothing is counted and cancelling is impossible.
    if (!m_progress)
        return;
    m_progress->step();
    stopWhenCancelled();
}

bool DatabaseTransfer::takesPart(const NodeRef &node) const
{
    // A node marked deleted takes part with "deleted", any other with "not deleted"; with
    // "deleted" alone the live ancestors of marked nodes still come along as their parents.
    if (m_markedDeleted.contains(node))
        return m_options.deleted;
    // Example: with only "deleted" chosen, a live plant above a marked point is on
    // m_deletedLists[0] and comes along; a live plant with no marked descendant stays behind.
    return m_options.notDeleted || (m_options.deleted && m_deletedLists[node.level].contains(node.id));
}

void DatabaseTransfer::run()
{
    TdmData &s = m_source, &d = m_destination;
    // Replace wins over rename: with both options set, nodes are not renamed.
    m_renameNodes = m_options.rename && !m_options.replace;
    TreeReader reader(s);
    m_markedDeleted = reader.deletedNodes();
    for (const NodeRef &n : std::as_const(m_markedDeleted)) {
        // The node and its ancestors are on the deleted lists.
        NodeRef at = n;
        // The walk stops at a node already listed, since its ancestors are then listed too. The
        // level test keeps the index inside the five lists, and parentOf is never asked for a
        // plant's parent.
        while (at.isValid() && at.level >= 0 && at.level < 5 && !m_deletedLists[at.level].contains(at.id)) {
            m_deletedLists[at.level].insert(at.id);
            at = at.level > 0 ? reader.parentOf(at) : NodeRef();
        }
    }
    // The maximum matches the steps taken: one per row of each of the five level tables, whether
    // copied or skipped, plus one per mask when unused masks are copied.
    if (m_progress) {
        int total = 0;
        for (int level = 0; level < 5; ++level)
            total += reader.rowCount(level);
        if (m_options.masksUnused)
            total += s.tbMasks.recordCount();
        m_progress->setMaximum(total);
        m_progress->setPosition(0);
    }
    // What is attached to the source's nodes, read once: most nodes have none of it.
    if (m_options.reportSettings)
        m_withReportSettings =
            nodesIn(s.tbReportsData, DbColumns::ReportsData::NODE_ID, DbColumns::ReportsData::NODE_TYPE);
    if (m_options.semaphores)
        m_withAlarmMarker = nodesIn(s.tbAlarms, DbColumns::Alarms::PID, DbColumns::Alarms::PTYPE);
    if (m_options.pictures)
        m_withPicture = nodesIn(s.tbPictureLinks, DbColumns::PictureLinks::PID, DbColumns::PictureLinks::PTYPE);
    if (m_options.masksUsed)
        m_pointsWithMasks = reader.pointsWithMasks();
    // copyDeletedMark compares against this set and keeps it current as it adds or removes marks.
    m_destinationMarks = TreeReader(d).deletedNodes();
    // All destination writes go through this batch, which is committed only when run reaches its
    // end.
    TableBatch batch({&d.tbFactory, &d.tbWorkShop, &d.tbRoute, &d.tbLocation, &d.tbMeas, &d.tbDeletedNodes, &d.tbMasks,
                      &d.tbMaskLinks, &d.tbReportsData, &d.tbAlarms, &d.tbPictures, &d.tbPictureLinks},
                     nullptr, tr("transfer"));
    {
        // The block bounds stamps to the tree copy; copyNode's calls through m_stamps all happen
        // inside it.
        const HeldStamps stamps(d, m_stamps);
        Names plants = namesBelow(d, NodeLevel::Factory, 0);
        // An invalid NodeRef as the parent yields the plants; plant names are looked up across the
        // whole destination.
        for (const RowSnapshot &plant : RowSnapshot::takeChildren(s, NodeRef()))
            copyNode(plant, NodeRef(NodeLevel::Factory, plant.id()), 0, plants);
    }
    // Mask IDs are collected first because copyMask moves the cursor of tbMasks while it looks
    // rows up.
    if (m_options.masksUnused) {
        if (m_progress)
            m_progress->setText(tr("Mask transfer"));
        DbTable &masks = s.tbMasks;
        QVector<int> unused;
        TreeNodes::showAllRows(masks);
        for (masks.first(); !masks.eof(); masks.next())
            unused << masks.value(DbColumns::Masks::ID).toInt();
        for (int id : std::as_const(unused)) {
            // Masks already copied through a point, and masks any source point links to, are
            // skipped. Every mask still takes one step.
            if (!m_maskIds.contains(id) && !locateRow(s.tbMaskLinks, {DbColumns::MaskLinks::MID}, {id}))
                copyMask(id);
            step();
        }
    }
    // Reached only when nothing threw along the way.
    batch.commit();
}

void DatabaseTransfer::copyNode(const RowSnapshot &row, const NodeRef &node, int destinationParent, Names &siblings)
{
    // Checked on entry too, since a deep branch may run long between steps.
    stopWhenCancelled();
    // A skipped node takes one step, and its subtree is not visited at all.
    if (!takesPart(node)) {
        step();
        return;
    }
    const int level = node.level;
    DbTable &to = *m_destination.levelTable(level);
    const QString nameField = TreeNodes::nameField(level);
    const int maxLength = nameLength(to, nameField);
    // The name is cut to the destination field's size, so sibling lookups compare names as they
    // would be stored.
    const QString name = row.value(nameField).toString().left(maxLength);
    const bool selected = m_options.levels[level];
    if (level == NodeLevel::Measurement && !selected) {
        // Measurements are not among the levels copied: nothing below a point moves.
        step();
        return;
    }
    // deeper is false when neither this level nor any level below it is selected; the branch is
    // then only looked up.
    bool deeper = false;
    for (int l = level; l < 5; ++l)
        deeper = deeper || m_options.levels[l];

    // Name lookup under the destination parent.
    const bool measurement = level == NodeLevel::Measurement;
    // Measurements are renamed unless measurements are selected with replace. Other levels are
    // renamed only when rename is on without replace and the level is selected.
    const bool renames = measurement ? !(m_options.replace && selected) : (m_renameNodes && selected);
    QString chosen = name;
    // QHash::value gives 0 when the destination has no sibling of that name.
    int existing = siblings.value(name);
    // A renamed node never merges: it becomes a new row under its free name.
    if (renames && existing) {
        chosen = freeName(siblings, name, maxLength);
        existing = 0;
    }

    int target = 0;
    // Non-measurement nodes merge into the same-named destination node when the level is selected
    // with neither replace nor rename, or when nothing at or below the level is selected.
    const bool merge =
        measurement ? !selected : ((existing && selected && !m_options.replace && !m_renameNodes) || !deeper);
    if (merge && (existing || !measurement)) {
        target = existing;
        // No destination node of that name and nothing to copy here or below, so the branch ends
        // with one step.
        if (!target && !deeper) {
            // Nothing of this branch is copied: its nodes are only looked up.
            step();
            return;
        }
        // Live rows of the source go below a node the destination has deleted: the node
        // is live again, or they would land out of sight. A deleted source node never
        // deletes a live destination node, which has rows of its own.
        if (target && !m_markedDeleted.contains(node) && m_destinationMarks.contains(NodeRef(level, target)))
            copyDeletedMark(node, target);
    }
    // Tells the later steps that this is a new row, which has no children in the destination yet.
    bool written = false; // a new row: nothing is below it yet
    if (!target) {
        // An existing node is edited in place, keeping its ID, when replace is on or its level is
        // not selected; otherwise the source row is appended and receives new stamps.
        if (existing && (m_options.replace || !selected)) {
            TreeNodes::gotoRow(to, existing);
            to.edit();
        } else {
            to.append();
            m_stamps->newRow(to, level);
            written = true;
        }
        // Every field as the source has it, empty ones included.
        row.applyTo(to, {}, RowSnapshot::EmptyFields::Cleared);
        // Plants have no parent to set; every other row points at the destination parent found or
        // written above.
        if (level > NodeLevel::Factory)
            to.setValue(PID, destinationParent);
        // The chosen name, possibly suffixed, overwrites the name that applyTo copied.
        to.setValue(nameField, chosen);
        m_stamps->beforePost(to, level);
        to.post();
        // Read after post, this is the new row's ID or the edited row's ID.
        target = to.value(ID).toInt();
        // Only a new row adds its name, as stored, so later siblings with the same name see it; an
        // edited row is already in siblings.
        if (written) {
            const QString stored = to.value(nameField).toString();
            if (!siblings.contains(stored))
                siblings.insert(stored, target);
        }
        ++m_nodes;
        // Attachments and the deleted mark follow only rows written or edited here; merged nodes
        // keep their own, apart from the revival above.
        copyAttachedRows(node, target);
        copyDeletedMark(node, target);
    }
    // Points whose measurements are not copied still take one step per measurement, because the
    // maximum counted every measurement row.
    if (level + 1 == NodeLevel::Measurement && !m_options.levels[NodeLevel::Measurement]) {
        // The point's measurements stay behind: they are counted, not read.
        DbTable &measurements = m_source.tbMeas;
        TreeNodes::showAllRows(measurements);
        for (int n = measurements.count(TableFilter().equal(PID, node.id)); n > 0; --n) {
            stopWhenCancelled();
            step();
        }
    } else if (level < NodeLevel::Measurement) {
        // A new row has no children, so the query for existing names is saved.
        Names below = written ? Names() : namesBelow(m_destination, level + 1, target);
        for (const RowSnapshot &child : RowSnapshot::takeChildren(m_source, node))
            copyNode(child, NodeRef(level + 1, child.id()), target, below);
    }
    // One step for the node itself, after its whole subtree.
    step();
}

void DatabaseTransfer::copyAttachedRows(const NodeRef &from, int to)
{
    // Each membership test relies on the sets that run read once; masks apply only to points.
    if (m_withReportSettings.contains(from))
        copyReportSettings(from, to);
    if (m_withAlarmMarker.contains(from))
        copyAlarmMarker(from, to);
    if (m_withPicture.contains(from))
        copyPictures(from, to);
    if (from.level == NodeLevel::Point && m_pointsWithMasks.contains(from.id))
        copyMasksOf(from.id, to);
}

void DatabaseTransfer::copyDeletedMark(const NodeRef &from, int to)
{
    // The deleted state follows the source node.
    const NodeRef copied(from.level, to);
    const bool deleted = m_markedDeleted.contains(from);
    // Nothing is written when both sides already agree. Example: a source node marked deleted
    // copied onto a live destination node appends a bin row with the ID and TYPE; a live source
    // node onto a marked destination node removes that row.
    if (deleted == m_destinationMarks.contains(copied))
        return;
    DbTable &bin = m_destination.tbDeletedNodes;
    namespace B = DbColumns::DeletedNodes;
    if (deleted) {
        bin.append();
        bin.setValue(B::ID, to);
        bin.setValue(B::TYPE, from.level);
        bin.post();
        m_destinationMarks.insert(copied);
    } else {
        if (locateRow(bin, {B::ID, B::TYPE}, {to, from.level}))
            bin.remove();
        m_destinationMarks.remove(copied);
    }
}

int DatabaseTransfer::copyMask(int sourceMask)
{
    // Each source mask is written at most once; later callers get the same destination ID.
    if (m_maskIds.contains(sourceMask))
        return m_maskIds.value(sourceMask);
    namespace M = DbColumns::Masks;
    DbTable &from = m_source.tbMasks;
    DbTable &to = m_destination.tbMasks;
    // 0 means the source mask does not exist. That case is not remembered, so the lookup repeats
    // on every call.
    if (!locateRow(from, {M::ID}, {sourceMask}))
        return 0;
    const QString name = from.value(M::Name).toString();
    const int maxLength = nameLength(to, M::Name);
    const bool rename = m_options.masksRename && !m_options.masksReplace;
    const bool exists = locateRow(to, {M::Name}, {name});
    // With neither replace nor rename, the destination's mask of that name is reused and nothing
    // is written.
    if (exists && !m_options.masksReplace && !rename) {
        // Kept as it is: the destination's mask of that name serves the links.
        const int id = to.value(M::ID).toInt();
        m_maskIds.insert(sourceMask, id);
        return id;
    }
    QString chosen = name;
    if (exists && rename) {
        // Example: with "M" and "M_1" taken, the loop tests "M", then "M_1", and stops at the free
        // name "M_2".
        for (int n = 1; locateRow(to, {M::Name}, {chosen}); ++n)
            chosen = suffixed(name, n, maxLength);
    }
    if (exists && m_options.masksReplace) {
        // Positions to on the mask of that name so it is edited in place and keeps its ID.
        locateRow(to, {M::Name}, {name});
        to.edit();
    } else {
        to.append();
    }
    locateRow(from, {M::ID}, {sourceMask});
    to.copyFieldsFrom(from, true, false);
    // Set after copying because the copied fields bring the source's name along.
    to.setValue(M::Name, chosen);
    to.post();
    const int id = to.value(M::ID).toInt();
    m_maskIds.insert(sourceMask, id);
    return id;
}

void DatabaseTransfer::copyMasksOf(int sourcePoint, int destinationPoint)
{
    namespace L = DbColumns::MaskLinks;
    DbTable &links = m_source.tbMaskLinks;
    TreeNodes::showAllRows(links);
    // The mask IDs are read under the filter, and the filter is dropped before any mask is copied.
    links.setFilter(TableFilter().equal(L::PID, sourcePoint));
    links.setFiltered(true);
    QVector<int> masks;
    for (links.first(); !links.eof(); links.next())
        masks << links.value(L::MID).toInt();
    TreeNodes::showAllRows(links);
    for (int mask : std::as_const(masks)) {
        // A mask used by several points keeps its link to each of them.
        const int copied = copyMask(mask);
        // A missing source mask, or masks copied without links, leaves this point without a link.
        if (!copied || !m_options.maskLinks)
            continue;
        DbTable &to = m_destination.tbMaskLinks;
        // An identical link already in the destination is not duplicated.
        if (locateRow(to, {L::PID, L::MID}, {destinationPoint, copied}))
            continue;
        to.append();
        to.setValue(L::PID, destinationPoint);
        to.setValue(L::MID, copied);
        to.post();
    }
}

void DatabaseTransfer::copyReportSettings(const NodeRef &from, int to)
{
    namespace R = DbColumns::ReportsData;
    DbTable &s = m_source.tbReportsData;
    TreeNodes::showAllRows(s);
    s.setFilter(TableFilter().equal(R::NODE_ID, from.id).equal(R::NODE_TYPE, from.level));
    s.setFiltered(true);
    // All of the node's rows are read before anything is written, so the filter can be dropped
    // first.
    QVector<QPair<QVariant, QByteArray>> rows;
    for (s.first(); !s.eof(); s.next())
        rows.append({s.value(R::REP_ID), s.blob(R::NODE_DATA)});
    TreeNodes::showAllRows(s);
    DbTable &d = m_destination.tbReportsData;
    for (const auto &[rep, data] : std::as_const(rows)) {
        // A row keyed by report, destination node and level is overwritten; otherwise a new one is
        // appended.
        if (locateRow(d, {R::REP_ID, R::NODE_ID, R::NODE_TYPE}, {rep, to, from.level}))
            d.edit();
        else
            d.append();
        d.setValue(R::REP_ID, rep);
        d.setValue(R::NODE_ID, to);
        d.setValue(R::NODE_TYPE, from.level);
        d.setBlob(R::NODE_DATA, data);
        d.post();
    }
}

void DatabaseTransfer::copyAlarmMarker(const NodeRef &from, int to)
{
    namespace A = DbColumns::Alarms;
    DbTable &s = m_source.tbAlarms;
    // Only the first marker row of the node is read, and at most one is written per destination
    // node.
    if (!locateRow(s, {A::PID, A::PTYPE}, {from.id, from.level}))
        return;
    const QVariant x = s.value(A::X), y = s.value(A::Y), remark = s.value(A::REMARK);
    DbTable &d = m_destination.tbAlarms;
    if (locateRow(d, {A::PID, A::PTYPE}, {to, from.level}))
        d.edit();
    else
        d.append();
    d.setValue(A::PID, to);
    d.setValue(A::PTYPE, from.level);
    d.setValue(A::X, x);
    d.setValue(A::Y, y);
    d.setValue(A::REMARK, remark);
    d.post();
}

void DatabaseTransfer::copyPictures(const NodeRef &from, int to)
{
    namespace L = DbColumns::PictureLinks;
    namespace P = DbColumns::Pictures;
    DbTable &links = m_source.tbPictureLinks;
    // Only the first picture link of the node is copied.
    if (!locateRow(links, {L::PID, L::PTYPE}, {from.id, from.level}))
        return;
    const int picture = links.value(L::ID).toInt();
    // A picture already copied for another node is linked again rather than written twice.
    int copied = m_pictureIds.value(picture);
    if (!copied) {
        DbTable &s = m_source.tbPictures;
        if (!locateRow(s, {P::ID}, {picture}))
            return;
        // Names are not unique ("[Unnamed picture]", file names): a picture of the same name
        // and the same content is used again, and any other is never written over.
        DbTable &d = m_destination.tbPictures;
        const QByteArray content = s.value(P::DATA).toByteArray();
        TreeNodes::showAllRows(d);
        d.setFilter(TableFilter().equal(P::NAME, s.value(P::NAME)));
        d.setFiltered(true);
        // The scan stops at the first destination picture whose name and bytes both match.
        for (d.first(); !d.eof() && !copied; d.next())
            if (d.value(P::DATA).toByteArray() == content)
                copied = d.value(P::ID).toInt();
        TreeNodes::showAllRows(d);
        if (!copied) {
            d.append();
            d.copyFieldsFrom(s, true, false);
            d.post();
            copied = d.value(P::ID).toInt();
        }
        m_pictureIds.insert(picture, copied);
    }
    // Positions links back on this node's link before its fields are copied.
    locateRow(links, {L::PID, L::PTYPE}, {from.id, from.level});
    DbTable &d = m_destination.tbPictureLinks;
    if (locateRow(d, {L::PID, L::PTYPE}, {to, from.level}))
        d.edit();
    else
        d.append();
    d.copyFieldsFrom(links, false, false);
    // The copied link then points at the destination picture and node.
    d.setValue(L::ID, copied);
    d.setValue(L::PID, to);
    d.post();
}

// ---------------------------------------------------------------- folders

namespace TransferFolders {

namespace {

// The same folder, whatever the spelling or links.
bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    // A missing folder has an empty canonical path, so it never counts as the same as another.
    return !ca.isEmpty() && ca == cb;
}

} // namespace

State stateOf(const QString &folder)
{
    State s;
    if (folder.trimmed().isEmpty())
        return s;
    TdmData probe;
    // The version is read first, and cleared again when the folder holds no database files.
    s.version = TdmData::getDatabaseVersion(folder);
    // Any file of a database means the folder holds one, whatever state it is in.
    if (!TdmData::holdsDatabaseFiles(folder)) {
        s.status = QFileInfo(folder).isDir() ? Status::Empty : Status::NoFolder;
        s.version.clear();
        return s;
    }
    // Files of an unknown version are reported as Unreadable, not Corrupted.
    if (!DbSchema::isKnownVersion(s.version)) {
        s.status = Status::Unreadable;
        return s;
    }
    bool complete = false;
    try {
        // An error during the completeness check counts the database as corrupted.
        complete = probe.isDatabaseComplete(folder, s.version);
    } catch (const OrvantaError &) {
        complete = false;
    }
    s.status = complete ? Status::Healthy : Status::Corrupted;
    return s;
}

Result transfer(const QString &source, const QString &destination, const TransferOptions &options, UserPrompt &prompt,
                ProgressReporter *progress, int languageIndex)
{
    Result r;
    // Every refusal shows the error, returns Refused and keeps the text in the result.
    const auto refuse = [&](const QString &text) {
        prompt.ask(UserPrompt::Kind::Error, text, UserPrompt::Ok);
        r.outcome = Outcome::Refused;
        r.message = text;
        return r;
    };
    if (sameFolder(source, destination))
        return refuse(tr("Source and destination are the same folder.\r\nTransfer can not be started."));
    // What an earlier operation left half done is finished first; a database that another
    // program is changing is left alone.
    for (const QString &folder : {source, destination}) {
        QString message;
        // Running means another program holds the database; Failed means the recovery itself did
        // not succeed.
        const UnfinishedOperation::Recovery before = UnfinishedOperation::recover(folder, &message);
        if (before == UnfinishedOperation::Recovery::Running || before == UnfinishedOperation::Recovery::Failed)
            return refuse(message + QStringLiteral("\r\n") + tr("Transfer can not be started."));
    }
    if (stateOf(source).status != Status::Healthy)
        return refuse(tr("Source DB is corrupted or empty.\r\nTransfer can not be started."));
    State dst = stateOf(destination);
    if (dst.status == Status::Corrupted)
        return refuse(tr("Destination DB is corrupted.\r\nTransfer can not be started."));
    if (dst.status == Status::Unreadable)
        return refuse(tr("The folder %1 holds a database this program cannot read (version \"%2\"): its Config table "
                         "is damaged or of an unknown version.\r\nTransfer can not be started; choose another "
                         "destination or check the database.")
                          .arg(destination, dst.version));
    // The folder is created before the write test, so a missing destination can pass it.
    QDir().mkpath(destination);
    if (!QFileInfo(destination).isWritable())
        return refuse(
            tr("The destination folder %1 cannot be written.\r\nTransfer can not be started.").arg(destination));
    TdmData from, to;
    // The whole transfer is one operation on the destination: a process killed at any
    // point leaves the destination as it was (also an empty folder), and a failure puts
    // it back at once.
    std::optional<UnfinishedOperation> operation;
    // The operation is started before the files exist, so undoing it removes what creation wrote.
    if (dst.status == Status::Empty || dst.status == Status::NoFolder) {
        if (prompt.ask(UserPrompt::Kind::Confirmation,
                       tr("Destination DB is empty.\r\nDo you want it would be created?"),
                       UserPrompt::Yes | UserPrompt::No)
            != UserPrompt::Yes) {
            r.outcome = Outcome::Refused;
            return r;
        }
        try {
            operation.emplace(destination, tr("transfer"));
            operation->willCreate(DbSchema::versionFileList(DbSchema::currentVersion()));
        } catch (const OrvantaError &e) {
            return refuse(e.message());
        }
        if (!to.createFromTemplate(destination, languageIndex, true)) {
            try {
                // Errors while undoing are dropped; the refusal message is still reported.
                operation->undo();
            } catch (const OrvantaError &) {}
            return refuse(tr("The database could not be created in %1.").arg(destination));
        }
        dst = stateOf(destination);
    }
    // A failed upgrade refuses without a message of its own here.
    if (from.needsUpgrade(source, DatabaseRole::Working) && !from.upgradeDatabase(source, DatabaseRole::Working)) {
        r.outcome = Outcome::Refused;
        return r;
    }
    // A database just created from the template is not checked for an upgrade.
    if (!operation && to.needsUpgrade(destination, DatabaseRole::Working)
        && !to.upgradeDatabase(destination, DatabaseRole::Working)) {
        r.outcome = Outcome::Refused;
        return r;
    }
    // The destination is backed up, also one made just now: a transfer that fails puts
    // it back when undoing the operation cannot.
    QString backup;
    {
        // Created here: transfers running at once never share a backup folder.
        backup =
            TdmData::createUniqueSiblingFolder(QDir::tempPath() + QStringLiteral("/trbackup2/"), QStringLiteral("b"));
        bool ok = false;
        try {
            ok = !backup.isEmpty()
                 && to.copyDatabaseFiles(destination, backup, tr("Backing up DB files"), stateOf(destination).version);
        } catch (const OrvantaError &) {
            ok = false;
        }
        // If the backup fails and the user answers Yes, the transfer stops; any other answer
        // continues without a backup.
        if (!ok
            && prompt.ask(
                   UserPrompt::Kind::Confirmation,
                   tr("Error happened while backing up.\r\nRecommended you interrupt transfer.\r\nAre you agreed?"),
                   UserPrompt::Yes | UserPrompt::No)
                   == UserPrompt::Yes) {
            if (operation) {
                try {
                    operation->undo();
                } catch (const OrvantaError &) {}
            }
            r.outcome = Outcome::Refused;
            return r;
        }
        if (!ok)
            backup.clear();
    }
    try {
        // For an existing destination the operation starts here, after the backup.
        if (!operation)
            operation.emplace(destination, tr("transfer"));
        from.setDataFolder(source);
        if (!from.openTablesChecked())
            throw DatabaseError(tr("The tables of %1 could not be opened.").arg(source));
        to.setDataFolder(destination);
        if (!to.openTablesChecked())
            throw DatabaseError(tr("The tables of %1 could not be opened.").arg(destination));
        if (progress)
            progress->setText(tr("Data transfer"));
        TreeContext written(to);
        // The last measurement ID before the copy marks where the copied measurements begin, so
        // only those get new alarm states afterwards.
        const int lastId = AlarmStates::lastMeasurementId(written);
        DatabaseTransfer(from, to, options, progress).run();
        // The spectra copied are held against the destination's masks.
        AlarmStates(written).updateNewerThan(lastId);
        from.closeTables();
        to.closeTables();
        // The operation is finished before the backup is deleted, so a failure in between still
        // leaves a copy.
        operation->finish();
        // The backup served the transfer only; a copy of the database per transfer would
        // pile up in the temporary folder.
        if (!backup.isEmpty())
            QDir(backup).removeRecursively();
        r.outcome = Outcome::Done;
        r.message = tr("Data transfer is successfully finished.");
        prompt.ask(UserPrompt::Kind::Information, r.message, UserPrompt::Ok);
        return r;
    } catch (const OperationCancelled &) {
        r.message = tr("The transfer process was interrupted by user.");
    } catch (const OrvantaError &e) {
        r.message = e.message();
    }
    // Tables are closed before undo or restore touch the files.
    from.closeTables();
    to.closeTables();
    r.outcome = Outcome::Failed;
    bool undone = false;
    if (operation) {
        try {
            operation->undo();
            undone = true;
        } catch (const OrvantaError &e) {
            r.message += QStringLiteral("\r\n") + e.message();
        }
    }
    // When undo succeeded the backup is not needed. Otherwise the backup is copied back, and if
    // that fails its folder is named in the message.
    if (undone) {
        r.restored = true;
        if (!backup.isEmpty())
            QDir(backup).removeRecursively();
    } else if (!backup.isEmpty()) {
        bool ok = false;
        try {
            ok = to.copyDatabaseFiles(backup, destination, tr("Restoring DB files backup"),
                                      TdmData::getDatabaseVersion(backup));
        } catch (const OrvantaError &) {
            ok = false;
        }
        r.restored = ok;
        if (ok)
            QDir(backup).removeRecursively();
        else
            r.message += QStringLiteral("\r\n") + tr("The backup of the destination is kept in %1.").arg(backup);
    }
    // A single error prompt reports the failure together with any undo or restore details.
    prompt.ask(UserPrompt::Kind::Error,
               tr("Error happened while transfering data.\r\nTransfer canceled.\r\n") + r.message, UserPrompt::Ok);
    return r;
}

} // namespace TransferFolders
