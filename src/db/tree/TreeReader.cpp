/*
 * Reads tree rows with prepared SQL on each level table's connection instead of moving the DbTable
 * cursors. prepare builds statement texts from patterns and keeps them per thread, keyed by table
 * name and a statement number. fill decodes result rows in the column order that columns() fixes.
 * Deleted marks come from tbDeletedNodes and mask flags from tbMaskLinks, one row at a time in
 * markState or in chunked batches through markStates and idsAmong. cacheMarks makes
 * isMarkedDeleted answer from a snapshot held in m_marks.
 */
#include "db/tree/TreeReader.h"

#include "base/OrvantaError.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"

#include <QCoreApplication>

namespace {

// Translation context "TreeReader" for the error messages.
QString tr(const char *text) { return QCoreApplication::translate("TreeReader", text); }

} // namespace

// Only a reference is held, so the module must outlive the reader.
TreeReader::TreeReader(TdmData &module) : m_module(module) {}

// The cache key holds only the table name and which, not the pattern or columnsText. Each number
// must therefore mean a single pattern and column list for a given table. Numbers 1 to 17 are
// taken in this file, so a new statement needs an unused one.
DbStatement TreeReader::prepare(DbTable &table, int which, const char *pattern, const QString &columnsText)
{
    // The texts only depend on the table and the statement; building them anew for every
    // row of a large copy shows in its profile.
    thread_local QHash<QString, QString> texts;
    const QString key = table.definition().name() + QLatin1Char('#') + QString::number(which);
    auto it = texts.constFind(key);
    if (it == texts.constEnd()) {
        // sqlTable runs only when a text is built. Once a text is cached, later calls on that
        // thread skip its open check.
        QString sql = QString::fromLatin1(pattern).replace(QStringLiteral("$T"), sqlTable(table));
        sql.replace(QStringLiteral("$C"), columnsText);
        it = texts.insert(key, sql);
    }
    // Only the text is cached; the connection prepares the statement anew on every call.
    return table.connection().prepare(*it);
}

void TreeReader::cacheMarks()
{
    // The snapshot is taken once; marks changed later are not seen by this reader.
    m_marks = deletedNodes();
    m_marksCached = true;
}

QString TreeReader::falseOrEmpty(const QString &column)
{
    // Example: for column C this gives "(C IS NULL OR C = '0')", with C quoted by
    // TableDef::quoted.
    return QStringLiteral("(%1 IS NULL OR %1 = '0')").arg(TableDef::quoted(column));
}

QString TreeReader::sqlTable(DbTable &table)
{
    if (!table.isOpen())
        throw DatabaseError(tr("The table %1 is not open.").arg(table.componentName()), table.folder());
    // The table is always addressed through the "main." schema prefix.
    return QStringLiteral("main.") + TableDef::quoted(table.definition().name());
}

DbTable &TreeReader::levelTable(int level)
{
    DbTable *t = m_module.levelTable(level);
    // Any level number that the module maps to no table gives this error.
    if (!t)
        throw DatabaseError(tr("There is no tree level %1.").arg(level));
    return *t;
}

QString TreeReader::columns(int level)
{
    // Positions 0–2 are the same for every level (plants select a literal 0 as PID), so fill reads
    // them alike. Points add ALARM at position 3; measurements add TYPE and IS_TEMPLATE at 4 and
    // 5.
    switch (level) {
    case NodeLevel::Factory:
        return QStringLiteral("\"ID\", 0, \"NAME\"");
    case NodeLevel::Point:
        return QStringLiteral("\"ID\", \"PID\", \"NAME\", \"ALARM\"");
    case NodeLevel::Measurement:
        // The measurement table spells its name column "Name".
        return QStringLiteral("\"ID\", \"PID\", \"Name\", \"ALARM\", \"TYPE\", \"IS_TEMPLATE\"");
    default:
        return QStringLiteral("\"ID\", \"PID\", \"NAME\"");
    }
}

void TreeReader::fill(TreeRow &row, int level, const DbStatement &st)
{
    // The column indexes must match the order returned by columns(level).
    row.level = level;
    row.id = int(st.columnInt(0));
    row.pid = int(st.columnInt(1));
    row.name = st.columnText(2);
    if (level >= NodeLevel::Point)
        row.alarm = int(st.columnInt(3));
    if (level == NodeLevel::Measurement) {
        row.type = MeasurementTypes::fromCode(int(st.columnInt(4)));
        row.isTemplate = st.columnInt(5) != 0;
    }
}

void TreeReader::markState(TreeRow &row)
{
    // The deleted mark is looked up by level and ID, because IDs repeat across level tables.
    row.deleted = isMarkedDeleted(row.ref());
    if (row.level == NodeLevel::Point) {
        DbTable &links = m_module.tbMaskLinks;
        // LIMIT 1: one mask link is enough to set the flag.
        DbStatement st = prepare(links, 1, "SELECT 1 FROM $T WHERE \"PID\" = ? LIMIT 1");
        st.bindInt(1, row.id);
        row.hasMasks = st.step();
    }
}

bool TreeReader::read(const NodeRef &node, TreeRow *row)
{
    if (!node.isValid())
        return false;
    DbTable &t = levelTable(node.level);
    // Statement number 2 is reused for every level table; the key keeps them apart by table name.
    DbStatement st = prepare(t, 2, "SELECT $C FROM $T WHERE \"ID\" = ?", columns(node.level));
    st.bindInt(1, node.id);
    if (!st.step())
        return false;
    TreeRow r;
    fill(r, node.level, st);
    // The statement is reset before markState prepares and runs its own statements on the same
    // connection.
    st.reset();
    markState(r);
    // With a null row the call still runs every query and only reports whether the node exists.
    if (row)
        *row = r;
    return true;
}

bool TreeReader::exists(const NodeRef &node)
{
    if (!node.isValid())
        return false;
    DbTable &t = levelTable(node.level);
    DbStatement st = prepare(t, 3, "SELECT 1 FROM $T WHERE \"ID\" = ?");
    st.bindInt(1, node.id);
    return st.step();
}

NodeRef TreeReader::parentOf(const NodeRef &node)
{
    // Plants and invalid references have no parent, so no query is made.
    if (!node.isValid() || node.level == NodeLevel::Factory)
        return {};
    DbTable &t = levelTable(node.level);
    DbStatement st = prepare(t, 4, "SELECT \"PID\" FROM $T WHERE \"ID\" = ?");
    st.bindInt(1, node.id);
    if (!st.step())
        return {};
    // The parent's existence is not checked here; ancestors checks it.
    return NodeRef(node.level - 1, int(st.columnInt(0)));
}

QVector<NodeRef> TreeReader::ancestors(const NodeRef &node)
{
    QVector<NodeRef> chain;
    NodeRef p = parentOf(node);
    // Example: for a measurement the chain becomes plant, workshop, route, point. A parent that no
    // longer exists ends the chain there.
    while (p.isValid() && exists(p)) {
        chain.prepend(p);
        p = parentOf(p);
    }
    return chain;
}

bool TreeReader::hasChildren(const NodeRef &node)
{
    // The level looked at is the one below node; below a measurement there is nothing, so the
    // answer is false.
    const int level = node.isValid() ? node.level + 1 : NodeLevel::Factory;
    if (level > NodeLevel::Measurement)
        return false;
    DbTable &t = levelTable(level);
    DbStatement st = level == NodeLevel::Factory ? prepare(t, 16, "SELECT 1 FROM $T LIMIT 1")
                                                 : prepare(t, 17, "SELECT 1 FROM $T WHERE \"PID\" = ? LIMIT 1");
    if (level != NodeLevel::Factory)
        st.bindInt(1, node.id);
    return st.step();
}

QVector<int> TreeReader::idsBelow(const NodeRef &node, int level)
{
    // Example: a point asked for the point level gives its own ID; asked for the route level, it
    // gives nothing.
    if (node.isValid() && node.level >= level)
        return node.level == level ? QVector<int> {node.id} : QVector<int> {};
    QVector<int> ids;
    int current = NodeLevel::Factory;
    if (node.isValid()) {
        ids = {node.id};
        current = node.level + 1;
    } else {
        // An invalid node starts from every plant, in ID order.
        DbStatement st = prepare(levelTable(current), 14, "SELECT \"ID\" FROM $T ORDER BY \"ID\"");
        while (st.step())
            ids.append(int(st.columnInt(0)));
        ++current;
    }
    // Example: workshop 7 with level = Point returns {7}, then the routes under 7, then the points
    // under each of those routes. The loop stops early once a level comes up empty.
    for (; current <= level && !ids.isEmpty(); ++current) {
        // One statement serves the whole level; it is rebound and reset for each parent.
        DbStatement st = prepare(levelTable(current), 15, "SELECT \"ID\" FROM $T WHERE \"PID\" = ? ORDER BY \"ID\"");
        QVector<int> next;
        for (const int parent : std::as_const(ids)) {
            st.bindInt(1, parent);
            while (st.step())
                next.append(int(st.columnInt(0)));
            st.reset();
        }
        ids = std::move(next);
    }
    return ids;
}

QVector<TreeRow> TreeReader::children(const NodeRef &parent)
{
    const int level = parent.isValid() ? parent.level + 1 : NodeLevel::Factory;
    QVector<TreeRow> rows;
    if (level > NodeLevel::Measurement)
        return rows;
    DbTable &t = levelTable(level);
    // Plants are all rows of the table; other levels are filtered by PID.
    DbStatement st = level == NodeLevel::Factory
                         ? prepare(t, 5, "SELECT $C FROM $T ORDER BY \"ID\"", columns(level))
                         : prepare(t, 6, "SELECT $C FROM $T WHERE \"PID\" = ? ORDER BY \"ID\"", columns(level));
    if (level != NodeLevel::Factory)
        st.bindInt(1, parent.id);
    while (st.step()) {
        TreeRow r;
        fill(r, level, st);
        rows.append(r);
    }
    st.reset();
    markStates(rows, level);
    return rows;
}

QVector<TreeRow> TreeReader::childrenOfEach(int level, const QVector<int> &parents)
{
    QVector<TreeRow> rows;
    // Only levels with a PID column in range are accepted; plants and anything below measurements
    // give nothing.
    if (level <= NodeLevel::Factory || level > NodeLevel::Measurement)
        return rows;
    DbTable &t = levelTable(level);
    // Parents are bound 500 at a time. Example: 1200 parents run three statements, of 500, 500 and
    // 200 placeholders. The text changes with the placeholder count, so these statements bypass
    // the prepare cache.
    constexpr int kChunk = 500;
    for (qsizetype from = 0; from < parents.size(); from += kChunk) {
        const qsizetype n = std::min<qsizetype>(kChunk, parents.size() - from);
        QStringList marks(n, QStringLiteral("?"));
        DbStatement st =
            t.connection().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"PID\" IN (%3) ORDER BY \"ID\"")
                                       .arg(columns(level), sqlTable(t), marks.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < n; ++i)
            st.bindInt(int(i + 1), parents.at(from + i));
        while (st.step()) {
            TreeRow r;
            fill(r, level, st);
            rows.append(r);
        }
    }
    // Marks are filled for all chunks together, using a few batched queries.
    markStates(rows, level);
    return rows;
}

void TreeReader::markStates(QVector<TreeRow> &rows, int level)
{
    // A single row, or a reader with cached marks, does not need the batched queries and goes row
    // by row.
    if (rows.size() < 2 || m_marksCached) {
        for (TreeRow &r : rows)
            markState(r);
        return;
    }
    QVector<int> ids;
    ids.reserve(rows.size());
    for (const TreeRow &r : std::as_const(rows))
        ids.append(r.id);
    const QSet<int> deleted =
        idsAmong(m_module.tbDeletedNodes, QStringLiteral("ID"), QStringLiteral("\"TYPE\" = %1").arg(level), ids);
    const QSet<int> withMasks =
        level == NodeLevel::Point ? idsAmong(m_module.tbMaskLinks, QStringLiteral("PID"), QString(), ids) : QSet<int>();
    for (TreeRow &r : rows) {
        r.deleted = deleted.contains(r.id);
        if (level == NodeLevel::Point)
            r.hasMasks = withMasks.contains(r.id);
    }
}

QSet<int> TreeReader::idsAmong(DbTable &table, const QString &column, const QString &condition, const QVector<int> &ids)
{
    // An empty ids list runs no statement and returns an empty set.
    constexpr int kChunk = 500;
    QSet<int> found;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const qsizetype n = std::min<qsizetype>(kChunk, ids.size() - from);
        QStringList marks(n, QStringLiteral("?"));
        DbStatement st =
            table.connection().prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IN (%3)%4")
                                           .arg(TableDef::quoted(column), sqlTable(table), marks.join(QLatin1Char(',')),
                                                condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition));
        for (qsizetype i = 0; i < n; ++i)
            st.bindInt(int(i + 1), ids.at(from + i));
        // DISTINCT together with the set means each matching ID appears once, however many rows
        // hold it.
        while (st.step())
            found.insert(int(st.columnInt(0)));
    }
    return found;
}

QVector<int> TreeReader::findByName(int level, int parentId, const QString &name)
{
    DbTable &t = levelTable(level);
    const bool plant = level == NodeLevel::Factory;
    DbStatement st = plant ? prepare(t, 7, "SELECT \"ID\" FROM $T WHERE \"NAME\" = ? ORDER BY \"ID\"")
                           : prepare(t, 8, "SELECT \"ID\" FROM $T WHERE \"PID\" = ? AND \"NAME\" = ? ORDER BY \"ID\"");
    // Plants bind only the name, at index 1; other levels bind the parent at 1 and the name at 2.
    int i = 1;
    if (!plant)
        st.bindInt(i++, parentId);
    st.bindText(i, name);
    QVector<int> ids;
    while (st.step())
        ids.append(int(st.columnInt(0)));
    return ids;
}

QHash<QString, QVector<int>> TreeReader::idsByName(int level, int parentId)
{
    DbTable &t = levelTable(level);
    const bool plant = level == NodeLevel::Factory;
    // The name column is quoted here, because it replaces $C and is inserted into the pattern as
    // it stands.
    const QString name = level == NodeLevel::Measurement ? QStringLiteral("\"Name\"") : QStringLiteral("\"NAME\"");
    DbStatement st = plant ? prepare(t, 11, "SELECT \"ID\", $C FROM $T ORDER BY \"ID\"", name)
                           : prepare(t, 12, "SELECT \"ID\", $C FROM $T WHERE \"PID\" = ? ORDER BY \"ID\"", name);
    if (!plant)
        st.bindInt(1, parentId);
    QHash<QString, QVector<int>> ids;
    // Example: two children named "A" with IDs 4 and 9 give "A" → [4, 9].
    while (st.step())
        ids[st.columnText(1)].append(int(st.columnInt(0)));
    return ids;
}

QSet<QString> TreeReader::namesStartingWith(int level, const QString &prefix)
{
    DbTable &t = levelTable(level);
    // ?1 appears twice but is bound once. Example: the prefix "Untitled point" matches "Untitled
    // point12", because the first length(prefix) characters are compared.
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT \"NAME\" FROM %1 WHERE substr(\"NAME\", 1, length(?1)) = ?1").arg(sqlTable(t)));
    st.bindText(1, prefix);
    QSet<QString> names;
    while (st.step())
        names.insert(st.columnText(0));
    return names;
}

int TreeReader::rowCount(int level)
{
    DbTable &t = levelTable(level);
    DbStatement st = t.connection().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(sqlTable(t)));
    // A statement that returns no row gives 0.
    return st.step() ? int(st.columnInt(0)) : 0;
}

bool TreeReader::isMarkedDeleted(const NodeRef &node)
{
    DbTable &bin = m_module.tbDeletedNodes;
    // With cached marks the bin table is not queried.
    if (m_marksCached)
        return m_marks.contains(node);
    // TYPE holds the level, because IDs repeat across level tables.
    DbStatement st = prepare(bin, 9, "SELECT 1 FROM $T WHERE \"ID\" = ? AND \"TYPE\" = ?");
    st.bindInt(1, node.id);
    st.bindInt(2, node.level);
    return st.step();
}

QSet<NodeRef> TreeReader::deletedNodes()
{
    DbTable &bin = m_module.tbDeletedNodes;
    DbStatement st = bin.connection().prepare(QStringLiteral("SELECT \"ID\", \"TYPE\" FROM %1").arg(sqlTable(bin)));
    QSet<NodeRef> set;
    while (st.step())
        set.insert(NodeRef(int(st.columnInt(1)), int(st.columnInt(0))));
    return set;
}

QSet<int> TreeReader::pointsWithMasks()
{
    DbTable &links = m_module.tbMaskLinks;
    DbStatement st = links.connection().prepare(QStringLiteral("SELECT DISTINCT \"PID\" FROM %1").arg(sqlTable(links)));
    QSet<int> set;
    while (st.step())
        set.insert(int(st.columnInt(0)));
    return set;
}

QVector<TreeRow> TreeReader::allRows(int level)
{
    DbTable &t = levelTable(level);
    // ID order is the order of the row keys: a plain scan, no index.
    QVector<TreeRow> rows;
    // Counting walks the table's pages without reading its rows; growing a list of tens
    // of thousands of rows step by step costs more. On a server the count would be a round
    // trip and a scan of its own.
    if (!t.connection().isServer()) {
        // The count is used only to reserve space for the rows, never to limit them. A count that
        // returns no row skips the reserve.
        DbStatement count = prepare(t, 13, "SELECT count(*) FROM $T");
        if (count.step())
            rows.reserve(qsizetype(count.columnInt(0)));
    }
    // Marks and mask flags are left unset here, unlike in children().
    DbStatement st = prepare(t, 10, "SELECT $C FROM $T ORDER BY \"ID\"", columns(level));
    while (st.step()) {
        rows.append(TreeRow());
        fill(rows.last(), level, st);
    }
    return rows;
}
