#include "db/tree/TreeNodes.h"

#include "app/OrvantaError.h"
#include "db/TdmData.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TreeReader.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("TreeNodes", text); }

const QString ID = QStringLiteral("ID");
const QString PID = QStringLiteral("PID");

} // namespace

QString TreeNodes::autoNameText(int level)
{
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
    const QSet<QString> taken = TreeReader(m_ctx.module).namesStartingWith(level, text);
    for (int n = 1;; ++n) {
        const QString candidate = text + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString TreeNodes::nameField(int level)
{
    return level == NodeLevel::Measurement ? QStringLiteral("Name") : QStringLiteral("NAME");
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
    showAllRows(table);
    return table.locate(ID, id);
}

QString TreeNodes::name(const NodeRef &node)
{
    TreeRow row;
    return TreeReader(m_ctx.module).read(node, &row) ? row.name : QString();
}

QString TreeNodes::joinPath(const QStringList &names)
{
    return names.join(QLatin1Char('/')).left(MaxPathLength);
}

QString TreeNodes::path(const NodeRef &node)
{
    TreeReader reader(m_ctx.module);
    QStringList names;
    TreeRow row;
    NodeRef n = node;
    if (n.level == NodeLevel::Measurement)
        n = reader.parentOf(n);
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
    return path(node) + QStringLiteral(" (") + name(node) + QLatin1Char(')');
}

bool TreeNodes::siblingNameExists(const NodeRef &parent, int level, const QString &name)
{
    return !TreeReader(m_ctx.module).findByName(level, parent.isValid() ? parent.id : 0, name).isEmpty();
}

int TreeNodes::appendRow(int level, int parentId, const QString &name)
{
    DbTable *t = m_ctx.module.levelTable(level);
    t->append();
    if (level > NodeLevel::Factory)
        t->setValue(PID, parentId);
    t->setValue(nameField(level), name);
    t->post();
    return t->value(ID).toInt();
}

NodeRef TreeNodes::addNode(const NodeRef &parent, const QString &name)
{
    const int level = parent.isValid() ? parent.level + 1 : NodeLevel::Factory;
    if (level > NodeLevel::Point)
        throw DatabaseError(tr("Measurements cannot be added as tree nodes."));
    if (parent.isValid() && !TreeReader(m_ctx.module).exists(parent))
        throw DatabaseError(tr("The parent node %1 does not exist.").arg(parent.toString()));
    const NodeRef added(level, appendRow(level, parent.isValid() ? parent.id : 0, name));
    TreeRow row;
    TreeReader(m_ctx.module).read(added, &row);
    m_ctx.notify().nodeAdded(parent, row);
    return added;
}

void TreeNodes::renameNode(const NodeRef &node, const QString &newName)
{
    DbTable *t = m_ctx.module.levelTable(node.level);
    if (!t || !gotoRow(*t, node.id))
        throw DatabaseError(tr("The node %1 does not exist.").arg(node.toString()));
    t->edit();
    t->setValue(nameField(node.level), newName);
    t->post();
    TreeRow row;
    TreeReader(m_ctx.module).read(node, &row);
    m_ctx.notify().nodeUpdated(row);
}

int TreeNodes::FindOrCreateNode(int level, int parentId, const QString &nameIn)
{
    const QString name = nameIn.isEmpty() ? autoName(level) : nameIn;
    TreeReader reader(m_ctx.module);
    const QVector<int> found = reader.findByName(level, parentId, name);
    if (!found.isEmpty()) {
        const NodeRef node(level, found.first());
        RecycleBin bin(m_ctx);
        if (bin.IsMarkedDeleted(node))
            bin.SetDeletedMark(node, false);
        return node.id;
    }
    const NodeRef parent = level > NodeLevel::Factory ? NodeRef(level - 1, parentId) : NodeRef();
    const NodeRef added(level, appendRow(level, parentId, name));
    TreeRow row;
    reader.read(added, &row);
    m_ctx.notify().nodeAdded(parent, row);
    return added.id;
}

QVector<NodeRef> TreeNodes::findByPath(const QString &path)
{
    QVector<NodeRef> found = findByNames(path.split(QLatin1Char('/')));
    // The descriptor form "<point path> (<name>)"; a point may also carry such a name.
    if (path.endsWith(QLatin1Char(')'))) {
        const qsizetype open = path.lastIndexOf(QStringLiteral(" ("));
        if (open > 0 && path.left(open).count(QLatin1Char('/')) == 3)
            found += findByNames(path.left(open).split(QLatin1Char('/')) << path.mid(open + 2, path.size() - open - 3));
    }
    return found;
}

QVector<NodeRef> TreeNodes::findByNames(const QStringList &names)
{
    if (names.isEmpty() || names.size() > NodeLevel::Count || names.contains(QString()))
        return {};
    TreeReader reader(m_ctx.module);
    QVector<NodeRef> current{NodeRef()};
    for (int level = 0; level < names.size() && !current.isEmpty(); ++level) {
        QVector<NodeRef> next;
        for (const NodeRef &parent : std::as_const(current))
            for (int id : reader.findByName(level, parent.isValid() ? parent.id : 0, names.at(level)))
                next.append(NodeRef(level, id));
        current = next;
    }
    return current;
}
