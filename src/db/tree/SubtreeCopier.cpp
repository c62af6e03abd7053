/*
 * Copies, moves and merges tree nodes together with their subtrees, within one database or from
 * another. copySubtree snapshots the source row and recurses through copyNode, which chooses a
 * free name, writes the row, notifies the observer, brings picture and mask links, and descends; a
 * point's measurements go through copyMeasurements, which copies most of them inside the database
 * in batches. mergeSubtree and mergeNode match nodes by name, overwriting a match or adding a new
 * row. Every write runs under a TableBatch lent through Writing, so rowWritten can commit partway.
 * Per-operation caches are filled before the walk and cleared after it.
 */
#include "db/tree/SubtreeCopier.h"

#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TableFilter.h"
#include "db/TdmData.h"
#include "db/tree/HeldStamps.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/RowSnapshot.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasurementDecoder.h"

#include <QCoreApplication>
#include <utility>

namespace {

// Every message here is translated under the "SubtreeCopier" context.
QString tr(const char *text) { return QCoreApplication::translate("SubtreeCopier", text); }

using DbColumns::ID;
using DbColumns::PID;
using DbColumns::PTYPE;

// "Pump" with counter n: "Pump<n>", the base shortened when the number would not fit
// into the name field (a cut-off number would repeat the name it was meant to avoid).
QString numberedName(const QString &base, int counter, int maxLength)
{
    const QString number = QString::number(counter);
    // With base "Pump", counter 12 and maxLength 5, "12" leaves 3 characters: "Pum12". qMax keeps
    // the count at 0 when the number alone is too long, since left() with a negative count would
    // return the whole base.
    return base.left(qMax(0, maxLength - int(number.size()))) + number;
}

// What the tree shows of the row just posted, read from the table's row buffer.
TreeRow postedRow(DbTable &t, int level)
{
    TreeRow r;
    r.level = level;
    r.id = t.value(ID).toInt();
    // Factory rows have no parent, so their pid stays 0.
    r.pid = level > NodeLevel::Factory ? t.value(PID).toInt() : 0;
    r.name = t.value(TreeNodes::nameField(level)).toString();
    if (level >= NodeLevel::Point)
        r.alarm = t.value(DbColumns::Measurements::ALARM).toInt();
    if (level == NodeLevel::Measurement) {
        r.type = MeasurementTypes::fromCode(t.value(DbColumns::Measurements::TYPE).toInt());
        r.isTemplate = t.value(DbColumns::Measurements::IS_TEMPLATE).toBool();
    }
    return r;
}

// The stored rows of at most this many children are held at a time.
constexpr int kRowsPerRead = 500;

// Calls visit(child, its stored row) for parent's children (tree rows in ID order), the
// stored rows read kRowsPerRead at a time: a point of any size costs the same memory.
template<typename Visit>
void forEachChildRow(TdmData &m, const NodeRef &parent, const QVector<TreeRow> &children, Visit visit)
{
    // The child level must have a table: both callers pass a parent above measurement level.
    DbTable &t = *m.levelTable(parent.level + 1);
    for (qsizetype first = 0; first < children.size(); first += kRowsPerRead) {
        const qsizetype end = qMin(first + kRowsPerRead, children.size());
        TableFilter filter = TableFilter().equal(PID, parent.id);
        // The ID range is added only when the children need more than one read. For example, 1200
        // children are read as [0,500), [500,1000) and [1000,1200), each bounded by its first and
        // last child ID.
        if (first > 0 || end < children.size())
            filter.where(ID, TableFilter::Op::GreaterEqual, children.at(first).id)
                .where(ID, TableFilter::Op::LessEqual, children.at(end - 1).id);
        // Both come in ID order.
        const QVector<RowSnapshot> rows = RowSnapshot::takeAll(t, filter);
        auto row = rows.cbegin();
        for (qsizetype i = first; i < end; ++i) {
            const TreeRow &child = children.at(i);
            // Merge walk over two ID-sorted lists: stored rows with no tree child are passed over,
            // and tree children with no stored row are not visited.
            while (row != rows.cend() && row->id() < child.id)
                ++row;
            if (row != rows.cend() && row->id() == child.id)
                visit(child, *row);
        }
    }
}

// The nodes that have a row in t, a table attached to nodes by PID and PTYPE.
QSet<NodeRef> nodesWithRowsIn(DbTable &t)
{
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT DISTINCT \"PID\", \"PTYPE\" FROM %1").arg(TreeReader::sqlTable(t)));
    QSet<NodeRef> nodes;
    while (st.step())
        nodes.insert(NodeRef(int(st.columnInt(1)), int(st.columnInt(0))));
    return nodes;
}

} // namespace

// Lends an operation's batch to rowWritten() while the operation writes its rows.
class SubtreeCopier::Writing
{
public:
    // Taking the batch resets the row count, so each operation counts its commits from zero.
    Writing(TableBatch *&active, TableBatch &batch, int &written) : m_active(active)
    {
        active = &batch;
        written = 0;
    }
    // The destructor also runs when an exception leaves the operation, so m_batch never points at
    // a batch that no longer exists.
    ~Writing() { m_active = nullptr; }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;

private:
    TableBatch *&m_active;
};

void SubtreeCopier::rowWritten()
{
    // With m_rowsPerCommit 200, the 200th and 400th rows commit; the rows after the last such
    // point are committed by the caller's batch.commit().
    if (m_batch && ++m_rowsWritten % m_rowsPerCommit == 0)
        m_batch->commitAndContinue();
}

bool SubtreeCopier::sameLevelUp(const NodeRef &node, const NodeRef &parent) const
{
    // Only nodes at workshop level or below qualify, and each must sit exactly one level below its
    // new parent.
    return node.isValid() && parent.isValid() && node.level >= NodeLevel::Workshop && node.level == parent.level + 1;
}

NodeRef SubtreeCopier::copySubtree(const NodeRef &source, const NodeRef &targetParent, int conflictMode)
{
    TdmData &m = m_ctx.module;
    TreeReader reader(m);
    // An invalid NodeRef is returned when the levels do not fit or either node is gone.
    if (!sameLevelUp(source, targetParent) || !reader.exists(source) || !reader.exists(targetParent))
        return {};
    // mode is passed by reference down the recursion, so the answer to the first Ask holds for the
    // whole subtree.
    int mode = conflictMode;
    TableBatch batch({&m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbPictureLinks, &m.tbMaskLinks},
                     m_ctx.observer, tr("copy"));
    // Copying changes no deleted marks.
    reader.cacheMarks();
    // Zero means no point is cached, so the first measurement fills the caches.
    m_maskPoint = m_linkedPoint = 0;
    m_masksOfKind.clear();
    // Read once per operation, so each node's picture check is a lookup in a set.
    m_withPicture = nodesWithRowsIn(m.tbPictureLinks);
    m_pointsWithMasks = reader.pointsWithMasks();
    DbTable &t = *m.levelTable(source.level);
    if (!TreeNodes::gotoRow(t, source.id))
        return {};
    NodeRef copy;
    {
        const HeldStamps stamps(m, m_stamps);
        const Writing writing(m_batch, batch, m_rowsWritten);
        // top is true: a new top copy is parked under UnfinishedCopyParent until all of its rows
        // are written.
        copy = copyNode(reader, RowSnapshot::take(t), source, targetParent, mode, nullptr, true);
    }
    batch.commit();
    m_withPicture.clear();
    m_pointsWithMasks.clear();
    // The copy becomes part of the tree only now that every row of it is stored.
    if (copy.isValid() && TreeNodes::gotoRow(t, copy.id) && t.value(PID).toInt() == TdmData::UnfinishedCopyParent) {
        t.edit();
        t.setValue(PID, targetParent.id);
        t.post();
    }
    return copy;
}

QString SubtreeCopier::chooseName(TreeReader &reader, int level, const QString &name, const NodeRef &targetParent,
                                  int &mode, NewSiblings *newParent, int *replaceId)
{
    // Under a new parent, names come from the map this copy filled, with no database query.
    const auto rowsNamed = [&](const QString &n) {
        if (!newParent)
            return reader.findByName(level, targetParent.id, n);
        const auto it = newParent->ids.constFind(n);
        return it == newParent->ids.constEnd() ? QVector<int>() : QVector<int> {*it};
    };

    // Ask is resolved at the first node it sees: a clash asks the user, and no clash settles on
    // Rename, so no later node asks.
    if (mode == Ask) {
        if (!rowsNamed(name).isEmpty()) {
            // With no prompt set, the answer counts as No, which means Rename.
            const bool yes = m_ctx.prompt
                             && m_ctx.prompt->ask(UserPrompt::Kind::Confirmation,
                                                  tr("There is a node with a same name! Doyou want to replace it?"),
                                                  UserPrompt::Yes | UserPrompt::No)
                                    == UserPrompt::Yes;
            mode = yes ? Replace : Rename;
        } else {
            mode = Rename;
        }
    }
    const TreeNodes nodes(m_ctx);
    QString chosen = nodes.storedName(level, name);
    *replaceId = 0;
    const int maxLength = nodes.nameLength(level);
    // Below a new parent, names are only ever added: the name and its numbers up to the
    // last one a namesake took are taken, so the search goes on from there.
    int counter = newParent ? newParent->lastNumber.value(name) : 0;
    // If the map records "Pump" as last taken with 3, the search starts at "Pump4".
    if (counter > 0)
        chosen = numberedName(name, ++counter, maxLength);
    for (;;) {
        const QVector<int> same = rowsNamed(chosen);
        if (same.isEmpty())
            break;
        // Only the unnumbered name replaces an existing row; the first row with that name is the
        // one overwritten.
        if (counter == 0 && mode == Replace) {
            *replaceId = same.first();
            break;
        }
        // Each clash tries the next number, e.g. "Pump" is taken, then "Pump1", then "Pump2".
        chosen = numberedName(name, ++counter, maxLength);
    }
    if (newParent && counter > 0)
        newParent->lastNumber.insert(name, counter);
    return chosen;
}

NodeRef SubtreeCopier::copyNode(TreeReader &reader, const RowSnapshot &row, const NodeRef &source,
                                const NodeRef &targetParent, int &mode, NewSiblings *newParent, bool top)
{
    TdmData &m = m_ctx.module;
    DbTable &t = *m.levelTable(source.level);
    const QString nameField = TreeNodes::nameField(source.level);
    int replaceId = 0;
    const QString chosen =
        chooseName(reader, source.level, row.value(nameField).toString(), targetParent, mode, newParent, &replaceId);

    // Replacing edits the existing row in place, keeping its ID; only a new row is stamped as new.
    if (replaceId) {
        TreeNodes::gotoRow(t, replaceId);
        t.edit();
    } else {
        t.append();
        m_stamps->newRow(t, source.level);
    }
    // ID, PID and name are set below; snapshot fields that are null leave the target's values as
    // they are, so a replaced row keeps fields the source has empty.
    row.applyTo(t, {ID, PID, nameField});
    // Only a new top copy is parked; a replaced top row is already in the tree, and children go
    // straight under their parent.
    t.setValue(PID, top && !replaceId ? TdmData::UnfinishedCopyParent : targetParent.id);
    t.setValue(nameField, chosen);
    m_stamps->beforePost(t, source.level);
    t.post();
    TreeRow shown = postedRow(t, source.level);
    // postedRow read the parking PID for a new top copy, so the tree row is given its real parent.
    shown.pid = targetParent.id;
    const NodeRef copy = shown.ref();
    // The first row with a given name keeps its entry in the map.
    if (newParent && !newParent->ids.contains(shown.name))
        newParent->ids.insert(shown.name, copy.id);
    // A replaced row keeps its deleted mark and mask state, read back from the tree, so the update
    // does not clear them.
    if (replaceId) {
        TreeRow old;
        reader.read(copy, &old);
        shown.deleted = old.deleted;
        shown.hasMasks = old.hasMasks;
    }
    if (replaceId)
        m_ctx.notify().nodeUpdated(shown);
    else
        m_ctx.notify().nodeAdded(targetParent, shown);

    // For a measurement, the source point is the snapshot's PID, and the header is read from the
    // snapshot only if masks are looked up.
    if (source.level == NodeLevel::Measurement)
        bringLinks(shown, source, row.value(PID).toInt(),
                   [&row]() { return row.value(DbColumns::Measurements::HEADER).toByteArray(); });
    else
        bringLinks(shown, source, 0, {});

    rowWritten();
    NewSiblings below;
    // A replaced node already has children, so its copies look names up in the database; a new
    // node's children use the map instead.
    NewSiblings *belowCopy = replaceId ? nullptr : &below;
    if (source.level == NodeLevel::Point) {
        copyMeasurements(reader, source, copy, mode, belowCopy);
    } else if (source.level < NodeLevel::Measurement) {
        const QVector<TreeRow> children = reader.children(source);
        // The measurements of the points are read at once, not point by point.
        if (source.level == NodeLevel::Route) {
            QVector<int> points;
            for (const TreeRow &child : children)
                points << child.id;
            // The route's measurements are grouped by point ID; m_measurementsRead tells
            // copyMeasurements to take them from here.
            m_measurementsOf.clear();
            for (const TreeRow &r : reader.childrenOfEach(NodeLevel::Measurement, points))
                m_measurementsOf[r.pid].append(r);
            m_measurementsRead = true;
        }
        forEachChildRow(m, source, children, [&](const TreeRow &child, const RowSnapshot &childRow) {
            // The context's scope decides which children are copied.
            if (m_ctx.scope.accepts(child))
                copyNode(reader, childRow, child.ref(), copy, mode, belowCopy);
        });
        if (source.level == NodeLevel::Route) {
            // Cleared afterwards, so a later point copied on its own reads its children itself.
            m_measurementsOf.clear();
            m_measurementsRead = false;
        }
    }
    return copy;
}

void SubtreeCopier::copyMeasurements(TreeReader &reader, const NodeRef &source, const NodeRef &target, int &mode,
                                     NewSiblings *newParent)
{
    TdmData &m = m_ctx.module;
    DbTable &t = m.tbMeas;
    // When no route has read them, the point's measurements are read here.
    const QVector<TreeRow> children = m_measurementsRead ? m_measurementsOf.value(source.id) : reader.children(source);
    // The measurements that become new rows are copied inside the database, a few hundred
    // at a time: their data never passes through the program.
    QVector<qint64> keys;
    QVariantList names;
    QVector<TreeRow> copies;
    // copyWaiting copies the waiting rows in one call with PID set to the target and the chosen
    // names. It pairs made[i] with copies[i], the tree row of the i-th key.
    const auto copyWaiting = [&]() {
        if (keys.isEmpty())
            return;
        DbTable::RowCopies how;
        how.fields << PID;
        how.values << target.id;
        m_stamps->stampCopies(how, NodeLevel::Measurement);
        how.rowField = TreeNodes::nameField(NodeLevel::Measurement);
        how.rowValues = names;
        const QVector<qint64> made = t.copyRows(keys, how);
        for (qsizetype i = 0; i < made.size(); ++i) {
            TreeRow &shown = copies[i];
            const NodeRef from = shown.ref();
            shown.id = int(made.at(i));
            shown.pid = target.id;
            // The -1 placeholder set in the loop below is replaced by the real ID.
            if (newParent && newParent->ids.value(shown.name) == -1)
                newParent->ids.insert(shown.name, shown.id);
            m_ctx.notify().nodeAdded(target, shown);
            // The lambda captures from by reference, which works because bringLinks calls it
            // within this iteration.
            bringLinks(shown, from, source.id, [&t, &from]() {
                return TreeNodes::gotoRow(t, from.id) ? t.blob(DbColumns::Measurements::HEADER) : QByteArray();
            });
            rowWritten();
        }
        keys.clear();
        names.clear();
        copies.clear();
    };
    for (const TreeRow &child : children) {
        if (!m_ctx.scope.accepts(child))
            continue;
        int replaceId = 0;
        const QString chosen =
            chooseName(reader, NodeLevel::Measurement, child.name, target, mode, newParent, &replaceId);
        // A replace flushes the waiting copies first, so rows are written in source order; a full
        // batch of kRowsPerRead flushes too.
        if (replaceId || keys.size() >= kRowsPerRead) {
            copyWaiting();
            if (replaceId) {
                // A row written over takes the source's fields through the program.
                if (TreeNodes::gotoRow(t, child.id))
                    copyNode(reader, RowSnapshot::take(t), child.ref(), target, mode, newParent);
                continue;
            }
        }
        keys << child.id;
        names << chosen;
        TreeRow shown = child;
        shown.name = chosen;
        // New copies start unmarked and without masks in the tree row.
        shown.deleted = false;
        shown.hasMasks = false;
        copies << shown;
        // Names are taken as they are chosen: a later namesake must see this one.
        if (newParent && !newParent->ids.contains(chosen))
            newParent->ids.insert(chosen, -1);
    }
    // Flushes the last, partial batch.
    copyWaiting();
}

void SubtreeCopier::bringLinks(const TreeRow &copy, const NodeRef &source, int sourcePoint,
                               const std::function<QByteArray()> &header)
{
    // A picture link or mask link that cannot be copied does not stop the copy.
    if (m_withPicture.contains(source)) {
        try {
            copyPictureLink(source, copy.ref());
        } catch (const OrvantaError &) {}
    }
    // Mask links are brought only for copied FFT or third-octave measurements that are not
    // templates and whose source point has masks.
    if (copy.level != NodeLevel::Measurement || copy.isTemplate
        || (copy.type != MeasurementType::ThirdOctave && copy.type != MeasurementType::Fft)
        || !pointHasMasks(sourcePoint))
        return;
    try {
        // Which masks a spectrum uses follows from its header alone.
        MeasurementRow meas;
        meas.type = MeasurementTypes::code(copy.type);
        meas.header = header();
        // Links go to the copy's parent, the target point.
        linkMasks(masksUsed(sourcePoint, MeasurementDecoder::decode(meas)), copy.parentRef());
    } catch (const OrvantaError &) {}
}

bool SubtreeCopier::pointHasMasks(int pointId)
{
    // A one-point cache: consecutive measurements of a point reuse it, and moving to another point
    // clears the masks by kind, which belong to a point.
    if (pointId != m_maskPoint) {
        m_maskPoint = pointId;
        m_masksOfKind.clear();
        m_maskPointHasMasks = m_pointsWithMasks.contains(pointId);
    }
    return m_maskPointHasMasks;
}

void SubtreeCopier::copyPictureLink(const NodeRef &source, const NodeRef &target)
{
    TdmData &m = m_ctx.module;
    DbTable &links = m.tbPictureLinks;
    int picture = 0;
    QVariantList values;
    {
        DbStatement st = links.connection().prepare(
            QStringLiteral("SELECT \"ID\", \"SX\", \"SY\", \"EX\", \"EY\", \"ZOOMED\" FROM %1 "
                           "WHERE \"PID\" = ? AND \"PTYPE\" = ? ORDER BY \"ID\" LIMIT 1")
                .arg(TreeReader::sqlTable(links)));
        st.bindInt(1, source.id);
        st.bindInt(2, source.level);
        // A source with no link has nothing to copy.
        if (!st.step())
            return;
        picture = int(st.columnInt(0));
        // Columns 1 to 5 are SX, SY, EX, EY and ZOOMED, in the SELECT's order.
        for (int c = 1; c <= 5; ++c)
            values << st.columnValue(c);
    }
    {
        DbTable &pictures = m.tbPictures;
        DbStatement st = pictures.connection().prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE \"ID\" = ?").arg(TreeReader::sqlTable(pictures)));
        st.bindInt(1, picture);
        // A link whose picture row is gone is not copied.
        if (!st.step())
            return;
    }
    TreeNodes::showAllRows(links);
    // A link the target already has is overwritten, so the target keeps one link.
    if (links.locate({PID, PTYPE}, {target.id, target.level})) {
        links.edit();
    } else {
        links.append();
        links.setValue(PID, target.id);
        links.setValue(PTYPE, target.level);
    }
    // ID holds the picture's ID in the links table.
    links.setValue(ID, picture);
    namespace Links = DbColumns::PictureLinks;
    const QString *fields[] = {&Links::SX, &Links::SY, &Links::EX, &Links::EY, &Links::ZOOMED};
    for (int i = 0; i < 5; ++i)
        links.setValue(*fields[i], values.at(i));
    links.post();
}

QVector<int> SubtreeCopier::masksUsed(int sourcePoint, const DecodedMeasurement &m)
{
    // The spectra of one kind use the same masks of their point (m_maskPoint's).
    const SpectrumKind kind {
        MeasurementTypes::code(m.type), int(m.quantity), m.lineCount, m.minFrequency, m.maxFrequency,
        m.integrator.isEnvelope()};
    for (const auto &[known, masks] : std::as_const(m_masksOfKind))
        if (known == kind)
            return masks;
    const QVector<int> masks = MaskLookup::MasksUsed(m_ctx.module, sourcePoint, m);
    // The next spectrum of the same kind at this point skips MaskLookup.
    m_masksOfKind.append({kind, masks});
    return masks;
}

void SubtreeCopier::linkMasks(const QVector<int> &masks, const NodeRef &targetPoint)
{
    DbTable &links = m_ctx.module.tbMaskLinks;
    bool linked = false;
    // The set of linked masks belongs to one target point and is reset when the point changes.
    if (targetPoint.id != m_linkedPoint) {
        m_linkedPoint = targetPoint.id;
        m_linkedMasks.clear();
    }
    for (int mask : masks) {
        // A mask this copy found or linked at the point needs no look.
        if (m_linkedMasks.contains(mask))
            continue;
        TreeNodes::showAllRows(links);
        // A link is added only when the point has none for this mask.
        if (!links.locate({PID, DbColumns::MaskLinks::MID}, {targetPoint.id, mask})) {
            links.append();
            links.setValue(PID, targetPoint.id);
            links.setValue(DbColumns::MaskLinks::MID, mask);
            links.post();
            linked = true;
        }
        m_linkedMasks.insert(mask);
    }
    TreeRow point;
    // The point is re-read and the observer told only when a link was added.
    if (linked && TreeReader(m_ctx.module).read(targetPoint, &point))
        m_ctx.notify().nodeUpdated(point); // the state image of a point with masks
}

bool SubtreeCopier::moveNode(const NodeRef &node, const NodeRef &newParent)
{
    TreeReader reader(m_ctx.module);
    if (!sameLevelUp(node, newParent) || !reader.exists(node) || !reader.exists(newParent))
        return false;
    const NodeRef oldParent = reader.parentOf(node);
    // A node already under newParent is not moved, and false is returned.
    if (oldParent == newParent)
        return false;
    DbTable &t = *m_ctx.module.levelTable(node.level);
    if (!TreeNodes::gotoRow(t, node.id))
        return false;
    t.edit();
    // Only the node's own row changes: its children keep their PID and move with it.
    t.setValue(PID, newParent.id);
    t.post();
    m_ctx.notify().nodeMoved(node, oldParent, newParent);
    return true;
}

NodeRef SubtreeCopier::mergeSubtree(TreeContext &source, const NodeRef &sourceNode, bool siblings,
                                    const NodeRef &targetParentIn)
{
    TreeReader from(source.module);
    if (!sourceNode.isValid() || !from.exists(sourceNode))
        return {};
    NodeRef targetParent;
    const NodeRef sourceParent = from.parentOf(sourceNode);
    // A factory has no parent, so targetParent stays invalid.
    if (sourceNode.level > NodeLevel::Factory) {
        if (!targetParentIn.isValid() || targetParentIn.level != sourceNode.level - 1
            || !TreeReader(m_ctx.module).exists(targetParentIn))
            return {};
        // Onto its own parent in its own database there is nothing to merge.
        if (&source.module == &m_ctx.module && targetParentIn == sourceParent)
            return {};
        targetParent = targetParentIn;
    }
    QVector<NodeRef> nodes;
    // With siblings, every accepted child of the source's parent is merged, but only sourceNode's
    // result is returned.
    if (siblings) {
        for (const TreeRow &r : from.children(sourceParent))
            if (source.scope.accepts(r))
                nodes.append(r.ref());
    } else {
        nodes.append(sourceNode);
    }
    TdmData &m = m_ctx.module;
    TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbDeletedNodes},
                     m_ctx.observer, tr("merge"));
    NodeRef result;
    // The source's marks do not change while it is merged (it may be this module only
    // when the nodes go elsewhere, and merging unmarks nothing at its source).
    TreeReader sourceReader(source.module);
    if (&source.module != &m_ctx.module)
        sourceReader.cacheMarks();
    DbTable &sourceTable = *source.module.levelTable(sourceNode.level);
    const HeldStamps stamps(m, m_stamps);
    const Writing writing(m_batch, batch, m_rowsWritten);
    for (const NodeRef &n : std::as_const(nodes)) {
        // A node whose row is gone is skipped.
        if (!TreeNodes::gotoRow(sourceTable, n.id))
            continue;
        // A top-level node has no name map, so its namesake is looked for in the database.
        const NodeRef merged =
            mergeNode(source, sourceReader, RowSnapshot::take(sourceTable), n, targetParent, nullptr);
        if (n == sourceNode)
            result = merged;
    }
    batch.commit();
    return result;
}

NodeRef SubtreeCopier::mergeNode(TreeContext &source, TreeReader &sourceReader, const RowSnapshot &row,
                                 const NodeRef &node, const NodeRef &targetParent, NewSiblings *newParent)
{
    const QString nameField = TreeNodes::nameField(node.level);
    TreeReader reader(m_ctx.module);
    DbTable &to = *m_ctx.module.levelTable(node.level);
    // Names are compared as this database stores them.
    const QString name = TreeNodes(m_ctx).storedName(node.level, row.value(nameField).toString());
    QVector<int> same;
    if (!newParent)
        same = reader.findByName(node.level, targetParent.id, name);
    else if (const auto it = newParent->ids.constFind(name); it != newParent->ids.constEnd())
        same = {*it};
    // A name match is overwritten in place, keeping its ID; otherwise a new row is appended.
    if (!same.isEmpty()) {
        TreeNodes::gotoRow(to, same.first());
        to.edit();
    } else {
        to.append();
        m_stamps->newRow(to, node.level);
    }
    // Unlike a copy, the name comes from the snapshot: a merge never renames.
    row.applyTo(to, {ID, PID});
    if (node.level > NodeLevel::Factory)
        to.setValue(PID, targetParent.id);
    m_stamps->beforePost(to, node.level);
    to.post();
    TreeRow shown = postedRow(to, node.level);
    const NodeRef target = shown.ref();
    // Only added rows enter the map, under the name read back as stored.
    if (newParent && same.isEmpty())
        newParent->ids.insert(to.value(nameField).toString(), target.id);
    if (!same.isEmpty()) {
        TreeRow old;
        reader.read(target, &old);
        shown.deleted = old.deleted;
        shown.hasMasks = old.hasMasks;
    }
    if (same.isEmpty()) {
        m_ctx.notify().nodeAdded(targetParent, shown);
    } else {
        m_ctx.notify().nodeUpdated(shown);
        // A row written over by a live node comes back from the recycle bin. Each node
        // decides for itself: a marked source node leaves its target marked.
        if (shown.deleted && !sourceReader.isMarkedDeleted(node))
            RecycleBin(m_ctx).setDeletedMark(target, false);
    }
    rowWritten();
    if (node.level < NodeLevel::Measurement) {
        NewSiblings below;
        forEachChildRow(
            source.module, node, sourceReader.children(node), [&](const TreeRow &child, const RowSnapshot &childRow) {
                if (source.scope.accepts(child))
                    mergeNode(source, sourceReader, childRow, child.ref(), target, same.isEmpty() ? &below : nullptr);
            });
    }
    return target;
}
