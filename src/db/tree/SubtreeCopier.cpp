#include "db/tree/SubtreeCopier.h"

#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/SqliteStatement.h"
#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/RowSnapshot.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasurementDecoder.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("SubtreeCopier", text); }

using DbColumns::ID;
using DbColumns::PID;
using DbColumns::PTYPE;

// "Pump" with counter n: "Pump<n>", the base shortened when the number would not fit
// into the name field (a cut-off number would repeat the name it was meant to avoid).
QString numberedName(const QString &base, int counter, int maxLength)
{
    const QString number = QString::number(counter);
    return base.left(qMax(0, maxLength - int(number.size()))) + number;
}

// What the tree shows of the row just posted, read from the table's row buffer.
TreeRow postedRow(DbTable &t, int level)
{
    TreeRow r;
    r.level = level;
    r.id = t.value(ID).toInt();
    r.pid = level > NodeLevel::Factory ? t.value(PID).toInt() : 0;
    r.name = t.value(TreeNodes::nameField(level)).toString();
    if (level >= NodeLevel::Point)
        r.alarm = t.value(DbColumns::Measurements::ALARM).toInt();
    if (level == NodeLevel::Measurement) {
        r.type = t.value(DbColumns::Measurements::TYPE).toInt();
        r.isTemplate = t.value(DbColumns::Measurements::IS_TEMPLATE).toBool();
    }
    return r;
}

} // namespace

bool SubtreeCopier::sameLevelUp(const NodeRef &node, const NodeRef &parent) const
{
    return node.isValid() && parent.isValid() && node.level >= NodeLevel::Workshop && node.level == parent.level + 1;
}

NodeRef SubtreeCopier::CopySubtree(const NodeRef &source, const NodeRef &targetParent, int conflictMode)
{
    TdmData &m = m_ctx.module;
    TreeReader reader(m);
    if (!sameLevelUp(source, targetParent) || !reader.exists(source) || !reader.exists(targetParent))
        return {};
    int mode = conflictMode;
    TableBatch batch({&m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbPictureLinks, &m.tbMaskLinks},
                     m_ctx.observer);
    // Copying changes no deleted marks.
    reader.cacheMarks();
    const NodeRef copy = copyNode(reader, source, targetParent, mode, true);
    batch.commit();
    // The copy becomes part of the tree only now that every row of it is stored.
    DbTable &t = *m.levelTable(source.level);
    if (copy.isValid() && TreeNodes::gotoRow(t, copy.id) && t.value(PID).toInt() == TdmData::UnfinishedCopyParent) {
        t.edit();
        t.setValue(PID, targetParent.id);
        t.post();
    }
    return copy;
}

NodeRef SubtreeCopier::copyNode(TreeReader &reader, const NodeRef &source, const NodeRef &targetParent, int &mode,
                                bool top)
{
    TdmData &m = m_ctx.module;
    DbTable &t = *m.levelTable(source.level);
    if (!TreeNodes::gotoRow(t, source.id))
        return {};
    const QString nameField = TreeNodes::nameField(source.level);
    const RowSnapshot row = RowSnapshot::take(t);
    const QString name = row.value(nameField).toString();

    if (mode == Ask) {
        if (!reader.findByName(source.level, targetParent.id, name).isEmpty()) {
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
    QString chosen = nodes.storedName(source.level, name);
    int replaceId = 0;
    const int maxLength = nodes.nameLength(source.level);
    for (int counter = 0;;) {
        const QVector<int> same = reader.findByName(source.level, targetParent.id, chosen);
        if (same.isEmpty())
            break;
        if (counter == 0 && mode == Replace) {
            replaceId = same.first();
            break;
        }
        chosen = numberedName(name, ++counter, maxLength);
    }

    if (replaceId) {
        TreeNodes::gotoRow(t, replaceId);
        t.edit();
    } else {
        t.append();
    }
    row.applyTo(t, {ID, PID, nameField});
    t.setValue(PID, top && !replaceId ? TdmData::UnfinishedCopyParent : targetParent.id);
    t.setValue(nameField, chosen);
    t.post();
    TreeRow shown = postedRow(t, source.level);
    shown.pid = targetParent.id;
    const NodeRef copy = shown.ref();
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

    // A picture link or mask link that cannot be copied does not stop the copy.
    try {
        copyPictureLink(source, copy);
    } catch (const OrvantaError &) {}
    if (source.level == NodeLevel::Measurement && !row.value(DbColumns::Measurements::IS_TEMPLATE).toBool()) {
        const int type = row.value(DbColumns::Measurements::TYPE).toInt();
        TreeRow sourcePoint;
        if ((type == MeasType::ThirdOctave || type == MeasType::Fft)
            && reader.read(NodeRef(NodeLevel::Point, row.value(PID).toInt()), &sourcePoint) && sourcePoint.hasMasks) {
            try {
                MeasurementRow meas;
                meas.type = type;
                meas.header = row.value(DbColumns::Measurements::HEADER).toByteArray();
                meas.data = row.value(DbColumns::Measurements::DATA).toByteArray();
                linkMasks(MaskLookup::MasksUsed(m, sourcePoint.id, MeasurementDecoder::decode(meas)), targetParent);
            } catch (const OrvantaError &) {}
        }
    }

    if (source.level < NodeLevel::Measurement)
        for (const TreeRow &child : reader.children(source))
            if (m_ctx.scope.accepts(child))
                copyNode(reader, child.ref(), copy, mode);
    return copy;
}

void SubtreeCopier::copyPictureLink(const NodeRef &source, const NodeRef &target)
{
    TdmData &m = m_ctx.module;
    DbTable &links = m.tbPictureLinks;
    int picture = 0;
    QVariantList values;
    {
        SqliteStatement st = links.connection().prepare(
            QStringLiteral("SELECT \"ID\", \"SX\", \"SY\", \"EX\", \"EY\", \"ZOOMED\" FROM %1 "
                           "WHERE \"PID\" = ? AND \"PTYPE\" = ? ORDER BY \"ID\" LIMIT 1")
                .arg(TreeReader::sqlTable(links)));
        st.bindInt(1, source.id);
        st.bindInt(2, source.level);
        if (!st.step())
            return;
        picture = int(st.columnInt(0));
        for (int c = 1; c <= 5; ++c)
            values << st.columnValue(c);
    }
    {
        DbTable &pictures = m.tbPictures;
        SqliteStatement st = pictures.connection().prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE \"ID\" = ?").arg(TreeReader::sqlTable(pictures)));
        st.bindInt(1, picture);
        if (!st.step())
            return;
    }
    TreeNodes::showAllRows(links);
    if (links.locate({PID, PTYPE}, {target.id, target.level})) {
        links.edit();
    } else {
        links.append();
        links.setValue(PID, target.id);
        links.setValue(PTYPE, target.level);
    }
    links.setValue(ID, picture);
    namespace Links = DbColumns::PictureLinks;
    const QString *fields[] = {&Links::SX, &Links::SY, &Links::EX, &Links::EY, &Links::ZOOMED};
    for (int i = 0; i < 5; ++i)
        links.setValue(*fields[i], values.at(i));
    links.post();
}

void SubtreeCopier::linkMasks(const QVector<int> &masks, const NodeRef &targetPoint)
{
    DbTable &links = m_ctx.module.tbMaskLinks;
    bool linked = false;
    for (int mask : masks) {
        TreeNodes::showAllRows(links);
        if (links.locate({PID, DbColumns::MaskLinks::MID}, {targetPoint.id, mask}))
            continue;
        links.append();
        links.setValue(PID, targetPoint.id);
        links.setValue(DbColumns::MaskLinks::MID, mask);
        links.post();
        linked = true;
    }
    TreeRow point;
    if (linked && TreeReader(m_ctx.module).read(targetPoint, &point))
        m_ctx.notify().nodeUpdated(point); // the state image of a point with masks
}

bool SubtreeCopier::MoveNode(const NodeRef &node, const NodeRef &newParent)
{
    TreeReader reader(m_ctx.module);
    if (!sameLevelUp(node, newParent) || !reader.exists(node) || !reader.exists(newParent))
        return false;
    const NodeRef oldParent = reader.parentOf(node);
    if (oldParent == newParent)
        return false;
    DbTable &t = *m_ctx.module.levelTable(node.level);
    if (!TreeNodes::gotoRow(t, node.id))
        return false;
    t.edit();
    t.setValue(PID, newParent.id);
    t.post();
    m_ctx.notify().nodeMoved(node, oldParent, newParent);
    return true;
}

NodeRef SubtreeCopier::MergeSubtree(TreeContext &source, const NodeRef &sourceNode, bool siblings,
                                    const NodeRef &targetParentIn)
{
    TreeReader from(source.module);
    if (!sourceNode.isValid() || !from.exists(sourceNode))
        return {};
    NodeRef targetParent;
    const NodeRef sourceParent = from.parentOf(sourceNode);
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
    if (siblings) {
        for (const TreeRow &r : from.children(sourceParent))
            if (source.scope.accepts(r))
                nodes.append(r.ref());
    } else {
        nodes.append(sourceNode);
    }
    TdmData &m = m_ctx.module;
    TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbDeletedNodes},
                     m_ctx.observer);
    NodeRef result;
    // The source's marks do not change while it is merged (it may be this module only
    // when the nodes go elsewhere, and merging unmarks nothing at its source).
    TreeReader sourceReader(source.module);
    if (&source.module != &m_ctx.module)
        sourceReader.cacheMarks();
    for (const NodeRef &n : std::as_const(nodes)) {
        const NodeRef merged = mergeNode(source, sourceReader, n, targetParent);
        if (n == sourceNode)
            result = merged;
    }
    batch.commit();
    return result;
}

NodeRef SubtreeCopier::mergeNode(TreeContext &source, TreeReader &sourceReader, const NodeRef &node,
                                 const NodeRef &targetParent)
{
    DbTable &from = *source.module.levelTable(node.level);
    if (!TreeNodes::gotoRow(from, node.id))
        return {};
    const QString nameField = TreeNodes::nameField(node.level);
    const RowSnapshot row = RowSnapshot::take(from);
    TreeReader reader(m_ctx.module);
    DbTable &to = *m_ctx.module.levelTable(node.level);
    // Names are compared as this database stores them.
    const QString name = TreeNodes(m_ctx).storedName(node.level, row.value(nameField).toString());
    const QVector<int> same = reader.findByName(node.level, targetParent.id, name);
    if (!same.isEmpty()) {
        TreeNodes::gotoRow(to, same.first());
        to.edit();
    } else {
        to.append();
    }
    row.applyTo(to, {ID, PID});
    if (node.level > NodeLevel::Factory)
        to.setValue(PID, targetParent.id);
    to.post();
    TreeRow shown = postedRow(to, node.level);
    const NodeRef target = shown.ref();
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
            RecycleBin(m_ctx).SetDeletedMark(target, false);
    }
    if (node.level < NodeLevel::Measurement)
        for (const TreeRow &child : sourceReader.children(node))
            if (source.scope.accepts(child))
                mergeNode(source, sourceReader, child.ref(), target);
    return target;
}
