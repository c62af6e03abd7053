/*
 * Looks up, names, creates and renames nodes in the module's level tables, and builds and parses
 * the "/" paths that address them. Reads go through a fresh TreeReader over m_ctx.module, which
 * runs its own queries and leaves the table cursors alone. Writes move a DbTable to a row, append
 * or edit it, and post. Each write then reports the resulting TreeRow through m_ctx.notify().
 * Names are compared in the form storedName gives them, cut to the level's field size. findByPath
 * walks the names level by level from the plants down and also accepts the measurement form that
 * descriptorText writes.
 */
#include "db/tree/TreeNodes.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/DbTable.h"
#include "db/TableFilter.h"
#include "db/TdmData.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasTexts.h"
// Constant data only: which number is the serial analyser.
#include "base/InstrumentKind.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <utility>

namespace {

// Translation context "TreeNodes" for the error messages and the automatic names below.
QString tr(const char *text) { return QCoreApplication::translate("TreeNodes", text); }

using DbColumns::ID;
using DbColumns::PID;

} // namespace

QString TreeNodes::autoNameText(int level)
{
    // A level outside the five listed gets an empty text, so autoName then yields bare numbers.
    switch (level) {
    case NodeLevel::Factory:
        return tr("Untitled plant");
    case NodeLevel::Workshop:
        return tr("Untitled workshop");
    case NodeLevel::Route:
        return tr("Untitled route");
    case NodeLevel::Point:
        return tr("Untitled point");
    case NodeLevel::Measurement:
        return tr("Untitled measurement");
    default:
        return QString();
    }
}

QString TreeNodes::autoName(int level)
{
    const QString text = autoNameText(level);
    // Only names starting with the text are fetched, from every parent. Example: with "Untitled
    // point1" and "Untitled point2" taken, the loop stops at n = 3. A gap, such as a missing
    // "Untitled point1", is reused first.
    const QSet<QString> taken = TreeReader(m_ctx.module).namesStartingWith(level, text);
    for (int n = 1;; ++n) {
        const QString candidate = text + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString TreeNodes::nameField(int level)
{
    return level == NodeLevel::Measurement ? DbColumns::Measurements::Name : DbColumns::NAME;
}

void TreeNodes::showAllRows(DbTable &table)
{
    if (table.hasRange())
        table.cancelRange();
    if (table.filtered())
        table.setFiltered(false);
}

bool TreeNodes::gotoRow(DbTable &table, int id)
{
    // A range or filter left by an earlier user of the table is cleared before the ID lookup so
    // that it cannot hide the row. Neither is put back afterwards.
    showAllRows(table);
    return table.locate(ID, id);
}

QString TreeNodes::name(const NodeRef &node)
{
    TreeRow row;
    // A missing node and a node with an empty name both give an empty string.
    return TreeReader(m_ctx.module).read(node, &row) ? row.name : QString();
}

// The cut applies to the joined text, so a long path loses its tail, possibly in the middle of a
// name.
QString TreeNodes::joinPath(const QStringList &names) { return names.join(QLatin1Char('/')).left(MaxPathLength); }

QString TreeNodes::path(const NodeRef &node)
{
    TreeReader reader(m_ctx.module);
    QStringList names;
    TreeRow row;
    NodeRef n = node;
    // A measurement adds no name of its own; the walk starts at its point.
    if (n.level == NodeLevel::Measurement)
        n = reader.parentOf(n);
    // Each step reads one row, prepends its name so the plant ends up first, and climbs through
    // its parent reference. The walk also ends at a row that cannot be read, keeping the names
    // found so far.
    while (n.isValid() && reader.read(n, &row)) {
        names.prepend(row.name);
        n = row.parentRef();
    }
    return joinPath(names);
}

QString TreeNodes::descriptorText(const NodeRef &node)
{
    if (node.level != NodeLevel::Measurement)
        return path(node);
    // Example: measurement "m" under the point path "P/W/R/Pt" gives "P/W/R/Pt (m)", the form
    // findByPath parses back.
    return path(node) + QStringLiteral(" (") + name(node) + QLatin1Char(')');
}

int TreeNodes::nameLength(int level) const
{
    const DbTable *t = m_ctx.module.levelTable(level);
    const TableDef &def = t->definition();
    const int i = def.fieldIndex(nameField(level));
    // Falls back to 50 characters when the definition has no name field or gives it no size.
    return i >= 0 && def.field(i).size > 0 ? def.field(i).size : 50;
}

QString TreeNodes::storedName(int level, const QString &name) const { return name.left(nameLength(level)); }

bool TreeNodes::siblingNameExists(const NodeRef &parent, int level, const QString &name)
{
    // Plants are looked up with parent 0, which findByName ignores at that level. The typed name
    // is cut as the field would cut it, so an over-long name still matches its stored prefix.
    return !TreeReader(m_ctx.module)
                .findByName(level, parent.isValid() ? parent.id : 0, storedName(level, name))
                .isEmpty();
}

int TreeNodes::appendRow(int level, int parentId, const QString &name)
{
    DbTable *t = m_ctx.module.levelTable(level);
    // After post the table still stands on the new row, which is why value(ID) returns the new
    // key.
    t->append();
    // Plants have no PID column to set.
    if (level > NodeLevel::Factory)
        t->setValue(PID, parentId);
    t->setValue(nameField(level), name);
    t->post();
    return t->value(ID).toInt();
}

NodeRef TreeNodes::addNode(const NodeRef &parent, const QString &name)
{
    // The new level is one below the parent's; an invalid parent means a new plant.
    const int level = parent.isValid() ? parent.level + 1 : NodeLevel::Factory;
    // Example: a point as parent gives the measurement level, which is refused here.
    if (level > NodeLevel::Point)
        throw DatabaseError(tr("Measurements cannot be added as tree nodes."));
    if (parent.isValid() && !TreeReader(m_ctx.module).exists(parent))
        throw DatabaseError(tr("The parent node %1 does not exist.").arg(parent.toString()));
    // The name is written as given; storedName is not applied on this path.
    const NodeRef added(level, appendRow(level, parent.isValid() ? parent.id : 0, name));
    TreeRow row;
    // The row is read back so that the observer also gets the deleted mark and the mask flag.
    TreeReader(m_ctx.module).read(added, &row);
    m_ctx.notify().nodeAdded(parent, row);
    return added;
}

QByteArray TreeNodes::templateHeader(const QByteArray &base, int kind, int type)
{
    constexpr int HeaderSize = 74;
    // base is cut to 74 bytes and padded with zeros. An empty base therefore gives 74 zero bytes,
    // and bytes past 74 are dropped.
    QByteArray h = base.left(HeaderSize);
    h.append(QByteArray(HeaderSize - h.size(), '\0'));
    auto *b = reinterpret_cast<unsigned char *>(h.data());
    // Type codes 3 and 4 set or clear bit 0 of byte 0, and code 6 sets bit 4 of byte 1. Other
    // codes leave these bits as base had them.
    if (type == 3)
        b[0] |= 0x01;
    else if (type == 4)
        b[0] &= ~0x01;
    if (type == 6)
        b[1] |= 0x10;
    const bool serialAnalyser = InstrumentKinds::kindOf(kind) == InstrumentKind::SerialAnalyser;
    // Example: kind 2, if it is not the serial analyser, gives 2*4+3 = 11; the serial analyser's
    // kind gives kind*4 with nothing added.
    b[15] = static_cast<unsigned char>(kind * 4 + (serialAnalyser ? 0 : 3));
    // Little-endian words at 24 and 28.
    b[24] = 0;
    b[25] = 0;
    // Only bytes 24, 25, 28 and 29 are set, so bytes 26–27 and 30–31 keep whatever base held.
    b[28] = 3;
    b[29] = 0;
    return h;
}

QString TreeNodes::templateName(int kind, MeasurementType type)
{
    // For this kind the name depends on the type alone, not on any table contents.
    if (InstrumentKinds::kindOf(kind) == InstrumentKind::SerialAnalyser)
        return MeasTexts::measurementName(type, QDateTime()); // the zero date
    const QString typeName = MeasurementTypes::name(type);
    DbTable *meas = m_ctx.module.levelTable(NodeLevel::Measurement);
    // The count covers template rows of the whole table, not only those of one point. Example: two
    // existing templates make the last part "2".
    const int templates = meas ? meas->count(TableFilter().equal(DbColumns::Measurements::IS_TEMPLATE, true)) : 0;
    return QStringLiteral("%1-%2-%3").arg(Texts::getDeviceName(kind, true), typeName).arg(templates);
}

NodeRef TreeNodes::addTemplate(const NodeRef &point, int kind, MeasurementType type, const QByteArray &baseHeader)
{
    // Both a wrong level and a missing point give this error.
    if (point.level != NodeLevel::Point || !TreeReader(m_ctx.module).exists(point))
        throw DatabaseError(tr("Templates can only be added to an existing point."));
    const QString name = templateName(kind, type);
    DbTable *meas = m_ctx.module.levelTable(NodeLevel::Measurement);
    // A template is a set-up, not a measurement: both dates stay empty, so the table's
    // date events are held back for this row.
    const auto stampCreated = std::exchange(meas->onNewRecord, nullptr);
    const auto stampModified = std::exchange(meas->beforePost, nullptr);
    const auto restoreEvents = qScopeGuard([&] {
        meas->onNewRecord = stampCreated;
        meas->beforePost = stampModified;
    });
    meas->append();
    try {
        meas->setValue(DbColumns::Measurements::Name, name);
        meas->setValue(PID, point.id);
        meas->setValue(DbColumns::Measurements::ALARM, 0);
        meas->setValue(DbColumns::Measurements::TYPE, MeasurementTypes::code(type));
        meas->setValue(DbColumns::Measurements::IS_TEMPLATE, true);
        // The header gets the same numeric type code that is written to TYPE.
        meas->setBlob(DbColumns::Measurements::HEADER, templateHeader(baseHeader, kind, MeasurementTypes::code(type)));
        meas->post();
    } catch (...) {
        meas->cancel(); // the table must not stay in insert mode for the next writer
        throw;
    }
    // The table still stands on the posted row here; the handlers are restored only when the
    // function returns.
    const NodeRef added(NodeLevel::Measurement, meas->value(ID).toInt());
    TreeRow row;
    // The row is read back so the observer sees IS_TEMPLATE and TYPE as stored.
    TreeReader(m_ctx.module).read(added, &row);
    m_ctx.notify().nodeAdded(point, row);
    return added;
}

void TreeNodes::renameNode(const NodeRef &node, const QString &newName)
{
    DbTable *t = m_ctx.module.levelTable(node.level);
    // A missing table and a missing row give the same error.
    if (!t || !gotoRow(*t, node.id))
        throw DatabaseError(tr("The node %1 does not exist.").arg(node.toString()));
    t->edit();
    t->setValue(nameField(node.level), newName);
    t->post();
    TreeRow row;
    // The row is read back after post, so the report carries the name as the table kept it.
    TreeReader(m_ctx.module).read(node, &row);
    m_ctx.notify().nodeUpdated(row);
}

int TreeNodes::findOrCreateNode(int level, int parentId, const QString &nameIn, bool *created)
{
    // An automatic name is cut to the field size as well, so the lookup compares like with like.
    const QString name = storedName(level, nameIn.isEmpty() ? autoName(level) : nameIn);
    TreeReader reader(m_ctx.module);
    // findByName returns IDs in ascending order, so found.first() is the lowest matching ID.
    const QVector<int> found = reader.findByName(level, parentId, name);
    // A found row counts as not created even when it was marked deleted and is restored below.
    if (created)
        *created = found.isEmpty();
    if (!found.isEmpty()) {
        const NodeRef node(level, found.first());
        RecycleBin bin(m_ctx);
        // A row marked deleted is restored rather than duplicated, so no second node of that name
        // appears beside it.
        if (bin.isMarkedDeleted(node))
            bin.setDeletedMark(node, false);
        return node.id;
    }
    // name is already cut here; createNode stores it unchanged.
    return createNode(level, parentId, name);
}

int TreeNodes::createNode(int level, int parentId, const QString &name)
{
    const int id = appendRow(level, parentId, name);
    // The row as just written, without reading it back (a round trip on a server): keys are
    // never handed out twice, so a new row has no deleted mark and no mask links.
    DbTable *t = m_ctx.module.levelTable(level);
    // The row is filled from the IDs and the table's current row instead of a read-back. Its
    // deleted and hasMasks flags keep TreeRow's defaults.
    TreeRow row;
    row.level = level;
    row.id = id;
    row.pid = level > NodeLevel::Factory ? parentId : 0;
    // The name is taken from the table after post, i.e. as stored.
    row.name = t->value(nameField(level)).toString();
    if (level >= NodeLevel::Point)
        row.alarm = t->value(DbColumns::ALARM).toInt();
    // The parent reference is built from level - 1 and parentId without checking that the parent
    // exists.
    m_ctx.notify().nodeAdded(level > NodeLevel::Factory ? NodeRef(level - 1, parentId) : NodeRef(), row);
    return id;
}

QVector<NodeRef> TreeNodes::findByPath(const QString &path)
{
    QStringList names = path.split(QLatin1Char('/'));
    // Measurement names may hold "/" themselves (those of the analyser's memory carry their
    // date, "2024/03/05 10:20:30 - FFT"): below the point, the rest is the name.
    if (names.size() > NodeLevel::Count)
        names = names.mid(0, NodeLevel::Count - 1) << names.mid(NodeLevel::Count - 1).join(QLatin1Char('/'));
    QVector<NodeRef> found = findByNames(names);
    // The descriptor form "<point path> (<name>)". Both the measurement's name ("complex -
    // FFT Int1 (400)") and the point's may hold " (" and ")", so every " (" that follows a
    // path of four names is tried; a point whose own name looks like a descriptor is found
    // above.
    if (path.endsWith(QLatin1Char(')'))) {
        // Every " (" is tried from the left until indexOf returns -1. The condition open > 0 skips
        // one at position 0, which would leave an empty point path.
        for (qsizetype open = path.indexOf(QStringLiteral(" (")); open > 0;
             open = path.indexOf(QStringLiteral(" ("), open + 1)) {
            const QString pointPath = path.left(open);
            // Only a prefix holding exactly NodeLevel::Point slashes can be a point path; other
            // prefixes are skipped.
            if (pointPath.count(QLatin1Char('/')) != NodeLevel::Point)
                continue;
            // Example: in "P/W/R/Pt (m)", open is 8, so mid(10, 12-8-3) gives "m", dropping " ("
            // and the final ")". Matches already found through the plain path are not added twice.
            for (const NodeRef &n :
                 findByNames(pointPath.split(QLatin1Char('/')) << path.mid(open + 2, path.size() - open - 3)))
                if (!found.contains(n))
                    found.append(n);
        }
    }
    return found;
}

QVector<NodeRef> TreeNodes::findByNames(const QStringList &names)
{
    // An empty list, too many names, or any empty name gives no match without a query.
    if (names.isEmpty() || names.size() > NodeLevel::Count || names.contains(QString()))
        return {};
    TreeReader reader(m_ctx.module);
    // The search starts from the invalid reference, so level 0 looks up plants with parent 0.
    QVector<NodeRef> current {NodeRef()};
    // Each level expands every candidate left from the level above, in order, which keeps the
    // results in tree order. The search stops early once no candidate remains.
    for (int level = 0; level < names.size() && !current.isEmpty(); ++level) {
        QVector<NodeRef> next;
        for (const NodeRef &parent : std::as_const(current))
            for (int id : reader.findByName(level, parent.isValid() ? parent.id : 0, names.at(level)))
                next.append(NodeRef(level, id));
        current = next;
    }
    return current;
}
