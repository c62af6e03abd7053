#include "db/tree/SubtreeCopier.h"

#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/SqliteStatement.h"
#include "db/TdmData.h"
#include "db/tree/HeldStamps.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/RowSnapshot.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasurementDecoder.h"

#include <QCoreApplication>
#include <utility>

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
        r.type = MeasurementTypes::fromCode(t.value(DbColumns::Measurements::TYPE).toInt());
        r.isTemplate = t.value(DbColumns::Measurements::IS_TEMPLATE).toBool();
    }
    return r;
}

// The stored rows of parent's children (one read), by ID.
QHash<int, RowSnapshot> childRows(TdmData &m, const NodeRef &parent)
{
    QHash<int, RowSnapshot> rows;
    for (RowSnapshot &r : RowSnapshot::takeChildren(m, parent))
        rows.insert(r.id(), std::move(r));
    return rows;
}

} // namespace

bool SubtreeCopier::sameLevelUp(const NodeRef &node, const NodeRef &parent) const
{
    return node.isValid() && parent.isValid() && node.level >= NodeLevel::Workshop && node.level == parent.level + 1;
}

NodeRef SubtreeCopier::copySubtree(const NodeRef &source, const NodeRef &targetParent, int conflictMode)
{
    TdmData &m = m_ctx.module;
    TreeReader reader(m);
    if (!sameLevelUp(source, targetParent) || !reader.exists(source) || !reader.exists(targetParent))
        return {};
    int mode = conflictMode;
    TableBatch batch({&m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbPictureLinks, &m.tbMaskLinks},
                     m_ctx.observer, tr("copy"));
    // Copying changes no deleted marks.
    reader.cacheMarks();
    m_maskPoint = 0;
    DbTable &t = *m.levelTable(source.level);
    if (!TreeNodes::gotoRow(t, source.id))
        return {};
    NodeRef copy;
    {
        const HeldStamps stamps(m, m_stamps);
        copy = copyNode(reader, RowSnapshot::take(t), source, targetParent, mode, nullptr, true);
    }
    batch.commit();
    // The copy becomes part of the tree only now that every row of it is stored.
    if (copy.isValid() && TreeNodes::gotoRow(t, copy.id) && t.value(PID).toInt() == TdmData::UnfinishedCopyParent) {
        t.edit();
        t.setValue(PID, targetParent.id);
        t.post();
    }
    return copy;
}

NodeRef SubtreeCopier::copyNode(TreeReader &reader, const RowSnapshot &row, const NodeRef &source,
                                const NodeRef &targetParent, int &mode, NewSiblings *newParent, bool top)
{
    TdmData &m = m_ctx.module;
    DbTable &t = *m.levelTable(source.level);
    const QString nameField = TreeNodes::nameField(source.level);
    const QString name = row.value(nameField).toString();
    const auto rowsNamed = [&](const QString &n) {
        if (!newParent)
            return reader.findByName(source.level, targetParent.id, n);
        const auto it = newParent->constFind(n);
        return it == newParent->constEnd() ? QVector<int>() : QVector<int> {*it};
    };

    if (mode == Ask) {
        if (!rowsNamed(name).isEmpty()) {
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
        const QVector<int> same = rowsNamed(chosen);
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
        m_stamps->newRow(t, source.level);
    }
    row.applyTo(t, {ID, PID, nameField});
    t.setValue(PID, top && !replaceId ? TdmData::UnfinishedCopyParent : targetParent.id);
    t.setValue(nameField, chosen);
    m_stamps->beforePost(t, source.level);
    t.post();
    TreeRow shown = postedRow(t, source.level);
    shown.pid = targetParent.id;
    const NodeRef copy = shown.ref();
    if (newParent && !newParent->contains(shown.name))
        newParent->insert(shown.name, copy.id);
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
        const MeasurementType type = MeasurementTypes::fromCode(row.value(DbColumns::Measurements::TYPE).toInt());
        const int sourcePoint = row.value(PID).toInt();
        if ((type == MeasurementType::ThirdOctave || type == MeasurementType::Fft)
            && pointHasMasks(reader, sourcePoint)) {
            try {
                MeasurementRow meas;
                meas.type = MeasurementTypes::code(type);
                meas.header = row.value(DbColumns::Measurements::HEADER).toByteArray();
                meas.data = row.value(DbColumns::Measurements::DATA).toByteArray();
                linkMasks(MaskLookup::MasksUsed(m, sourcePoint, MeasurementDecoder::decode(meas)), targetParent);
            } catch (const OrvantaError &) {}
        }
    }

    if (source.level < NodeLevel::Measurement) {
        const QVector<TreeRow> children = reader.children(source);
        const QHash<int, RowSnapshot> rows = childRows(m, source);
        NewSiblings below;
        for (const TreeRow &child : children) {
            const auto it = rows.constFind(child.id);
            if (it != rows.constEnd() && m_ctx.scope.accepts(child))
                copyNode(reader, *it, child.ref(), copy, mode, replaceId ? nullptr : &below);
        }
    }
    return copy;
}

bool SubtreeCopier::pointHasMasks(TreeReader &reader, int pointId)
{
    if (pointId != m_maskPoint) {
        TreeRow point;
        m_maskPoint = pointId;
        m_maskPointHasMasks = reader.read(NodeRef(NodeLevel::Point, pointId), &point) && point.hasMasks;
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

bool SubtreeCopier::moveNode(const NodeRef &node, const NodeRef &newParent)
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

NodeRef SubtreeCopier::mergeSubtree(TreeContext &source, const NodeRef &sourceNode, bool siblings,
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
                     m_ctx.observer, tr("merge"));
    NodeRef result;
    // The source's marks do not change while it is merged (it may be this module only
    // when the nodes go elsewhere, and merging unmarks nothing at its source).
    TreeReader sourceReader(source.module);
    if (&source.module != &m_ctx.module)
        sourceReader.cacheMarks();
    DbTable &sourceTable = *source.module.levelTable(sourceNode.level);
    const HeldStamps stamps(m, m_stamps);
    for (const NodeRef &n : std::as_const(nodes)) {
        if (!TreeNodes::gotoRow(sourceTable, n.id))
            continue;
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
    else if (const auto it = newParent->constFind(name); it != newParent->constEnd())
        same = {*it};
    if (!same.isEmpty()) {
        TreeNodes::gotoRow(to, same.first());
        to.edit();
    } else {
        to.append();
        m_stamps->newRow(to, node.level);
    }
    row.applyTo(to, {ID, PID});
    if (node.level > NodeLevel::Factory)
        to.setValue(PID, targetParent.id);
    m_stamps->beforePost(to, node.level);
    to.post();
    TreeRow shown = postedRow(to, node.level);
    const NodeRef target = shown.ref();
    if (newParent && same.isEmpty())
        newParent->insert(to.value(nameField).toString(), target.id);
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
    if (node.level < NodeLevel::Measurement) {
        const QVector<TreeRow> children = sourceReader.children(node);
        const QHash<int, RowSnapshot> rows = childRows(source.module, node);
        NewSiblings below;
        for (const TreeRow &child : children) {
            const auto it = rows.constFind(child.id);
            if (it != rows.constEnd() && source.scope.accepts(child))
                mergeNode(source, sourceReader, *it, child.ref(), target, same.isEmpty() ? &below : nullptr);
        }
    }
    return target;
}
