#include "db/tree/ui/ModelObserver.h"
#include "db/tree/ui/NodeTreeModel.h"

#include "base/OrvantaError.h"

#include <QSignalSpy>
#include <QtTest>

// A small plant: P1 / W1 / R1 / {pt1: m1, m2; pt2: m3}, R2 (empty route)
class NodeTreeModelTest : public QObject
{
    Q_OBJECT
private:
    NodeTreeModel::NodeInfo node(int level, qint64 id, const QString &name, bool deleted = false)
    {
        NodeTreeModel::NodeInfo n;
        n.level = level;
        n.id = id;
        n.name = name;
        n.deleted = deleted;
        return n;
    }
    void build(NodeTreeModel &m)
    {
        const QModelIndex p1 = m.append({}, node(0, 1, QStringLiteral("P1")));
        const QModelIndex w1 = m.append(p1, node(1, 1, QStringLiteral("W1")));
        const QModelIndex r1 = m.append(w1, node(2, 1, QStringLiteral("R1")));
        const QModelIndex r2 = m.append(w1, node(2, 2, QStringLiteral("R2")));
        m.refreshPlaceholder(r2);
        const QModelIndex pt1 = m.append(r1, node(3, 1, QStringLiteral("pt1")));
        const QModelIndex pt2 = m.append(r1, node(3, 2, QStringLiteral("pt2"), true));
        m.append(pt1, node(4, 1, QStringLiteral("m1")));
        m.append(pt1, node(4, 2, QStringLiteral("m2")));
        m.append(pt2, node(4, 3, QStringLiteral("m3")));
    }

    // The same plant as a loader gives it without measurements, and a reader of the
    // measurements of pt1 (m1, m2) and pt2 (m3) that counts its calls; pt3 has none and
    // reading pt4 fails.
    struct Lazy {
        int anyCalls = 0;
        QList<qint64> reads;
        QHash<qint64, QVector<TreeRow>> rows;
        NodeTreeModel::MeasurementReader reader()
        {
            NodeTreeModel::MeasurementReader r;
            r.any = [this](qint64 point) {
                ++anyCalls;
                return point == 4 || !rows.value(point).isEmpty();
            };
            r.read = [this](qint64 point) {
                reads << point;
                if (point == 4)
                    throw DatabaseError(QStringLiteral("database disk image is malformed"));
                return rows.value(point);
            };
            return r;
        }
    };
    static TreeRow row(int level, int id, int pid, const char *name)
    {
        TreeRow r;
        r.level = level;
        r.id = id;
        r.pid = pid;
        r.name = QString::fromLatin1(name);
        return r;
    }
    void buildLazy(NodeTreeModel &m, Lazy &lazy)
    {
        lazy.rows[1] = {row(4, 1, 1, "m1"), row(4, 2, 1, "m2")};
        lazy.rows[2] = {row(4, 3, 2, "m3")};
        LoadedTree t;
        t.measurementsRead = false;
        const auto add = [&t](const TreeRow &r, int parent) {
            t.nodes.append({r, parent, 0});
            for (int a = int(t.nodes.size()) - 1; a >= 0; a = t.nodes[a].parent)
                t.nodes[a].end = int(t.nodes.size());
        };
        add(row(0, 1, 0, "P1"), -1);
        add(row(1, 1, 1, "W1"), 0);
        add(row(2, 1, 1, "R1"), 1);
        for (int p = 1; p <= 4; ++p)
            add(row(3, p, 1, qPrintable(QStringLiteral("pt%1").arg(p))), 2);
        m.build(t, lazy.reader());
    }

private Q_SLOTS:
    // Points show whether they have measurements without reading them; anything that asks
    // for a point's rows reads them once, and then they are found like any node.
    void measurementsAreReadWhenAskedFor()
    {
        NodeTreeModel m;
        Lazy lazy;
        buildLazy(m, lazy);
        const QModelIndex pt1 = m.find(3, 1), pt3 = m.find(3, 3);
        QCOMPARE(m.loadedMeasurements(), 0);
        QVERIFY(m.hasChildren(pt1));
        QVERIFY(!m.hasChildren(pt3));
        QVERIFY(m.hasChildren(pt1));
        QCOMPARE(lazy.anyCalls, 2); // asked once per point
        QVERIFY(lazy.reads.isEmpty());
        QVERIFY(!m.find(4, 1).isValid());
        QVERIFY(m.isPending(pt1));

        QCOMPARE(m.rowCount(pt1), 2);
        QCOMPARE(m.rowCount(pt1), 2);
        QCOMPARE(lazy.reads, QList<qint64> {1});
        QVERIFY(!m.isPending(pt1));
        QCOMPARE(m.path(m.find(4, 2)), QStringLiteral("P1/W1/R1/pt1"));
        QCOMPARE(m.data(m.index(1, 0, pt1)).toString(), QStringLiteral("m2"));
        QCOMPARE(m.loadedMeasurements(), 2);
        // index() reads too (a view asks for it after expanding).
        QCOMPARE(m.data(m.index(0, 0, m.find(3, 2))).toString(), QStringLiteral("m3"));
        QCOMPARE(m.rowCount(pt3), 0);
        QCOMPARE(lazy.reads, (QList<qint64> {1, 2, 3}));
    }

    // Marks at the measurement level reach the measurements of every point they cover;
    // marks at the point level read nothing.
    void marksReadWhatTheyCover()
    {
        NodeTreeModel m;
        Lazy lazy;
        buildLazy(m, lazy);
        m.mark(m.find(3, 1));
        m.mark(m.find(3, 2));
        QVERIFY(lazy.reads.isEmpty());
        m.unmarkAll();
        m.mark(m.index(0, 0, m.find(3, 1))); // m1: marking level 4
        m.mark(m.find(2, 1));                // the route: every measurement below
        QCOMPARE(m.markedNodes().size(), 3);
        QVERIFY(m.isMarked(m.find(4, 3)));
        QVERIFY(m.isMarked(m.find(2, 1)));
        // A marked measurement keeps its point's items.
        QVERIFY(!m.releaseMeasurements(m.find(3, 2)));
    }

    // A point that cannot be read says so once (after the call that read it) and then has
    // no children; the rest of the tree goes on.
    void aPointThatCannotBeReadReportsOnceAndStaysEmpty()
    {
        NodeTreeModel m;
        Lazy lazy;
        buildLazy(m, lazy);
        QSignalSpy failed(&m, &NodeTreeModel::measurementsFailed);
        const QModelIndex pt4 = m.find(3, 4);
        QVERIFY(m.hasChildren(pt4));
        QCOMPARE(m.rowCount(pt4), 0);
        QVERIFY(!m.ensureLoaded(pt4));
        QCOMPARE(failed.count(), 0); // queued
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 1);
        const QString message = failed.first().first().toString();
        QVERIFY2(message.contains(QStringLiteral("P1/W1/R1/pt4")) && message.contains(QStringLiteral("malformed")),
                 qPrintable(message));
        QVERIFY(!m.hasChildren(pt4));
        QCOMPARE(m.rowCount(pt4), 0);
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(lazy.reads, QList<qint64> {4});
        QCOMPARE(m.rowCount(m.find(3, 1)), 2);
    }

    // Released measurements are read again when asked for; rows added below a point not
    // read yet come with its others, and a new point reads its own on demand.
    void releasedAndAddedMeasurements()
    {
        NodeTreeModel m;
        Lazy lazy;
        buildLazy(m, lazy);
        ModelObserver observer(
            &m, [] { return false; }, [] {});
        const QModelIndex pt1 = m.find(3, 1);
        QCOMPARE(m.rowCount(pt1), 2);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QVERIFY(m.releaseMeasurements(pt1));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m.loadedMeasurements(), 0);
        QVERIFY(!m.find(4, 1).isValid());
        QVERIFY(m.hasChildren(pt1));
        QVERIFY(!m.releaseMeasurements(pt1)); // nothing held
        QCOMPARE(m.rowCount(pt1), 2);
        QCOMPARE(lazy.reads, (QList<qint64> {1, 1}));

        // An import adds m4 to pt3, which was never read: no row appears, the expander does.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        const QModelIndex pt3 = m.find(3, 3);
        QVERIFY(!m.hasChildren(pt3));
        lazy.rows[3] = {row(4, 4, 3, "m4")};
        observer.nodeAdded(NodeRef(3, 3), row(4, 4, 3, "m4"));
        QCOMPARE(inserted.count(), 0);
        QVERIFY(m.hasChildren(pt3));
        QCOMPARE(m.rowCount(pt3), 1);
        QVERIFY(m.find(4, 4).isValid());
        // Below a point that was read, the row is appended at once.
        observer.nodeAdded(NodeRef(3, 1), row(4, 5, 1, "m5"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m.rowCount(pt1), 3);
        // A new point (a copy, an import) reads its measurements when asked.
        observer.nodeAdded(NodeRef(2, 1), row(3, 9, 1, "pt9"));
        observer.nodeAdded(NodeRef(3, 9), row(4, 6, 9, "m6"));
        QVERIFY(m.isPending(m.find(3, 9)));
        QVERIFY(!m.find(4, 6).isValid());
        lazy.rows[9] = {row(4, 6, 9, "m6")};
        QCOMPARE(m.rowCount(m.find(3, 9)), 1);
    }

    void pathsAndPlaceholders()
    {
        NodeTreeModel m;
        m.refreshPlaceholder({});
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.isPlaceholder(m.index(0, 0)));
        build(m);
        m.refreshPlaceholder({});
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.path(m.find(4, 2)), QStringLiteral("P1/W1/R1/pt1"));
        QCOMPARE(m.path(m.find(3, 2)), QStringLiteral("P1/W1/R1/pt2"));
        const QModelIndex r2 = m.find(2, 2);
        QCOMPARE(m.rowCount(r2), 1);
        QCOMPARE(m.data(m.index(0, 0, r2)).toString(), QStringLiteral("----------"));
        // Moving a point into the empty route drops its placeholder and gives R1 none.
        m.moveNode(m.find(3, 2), r2);
        QCOMPARE(m.rowCount(r2), 1);
        QVERIFY(!m.isPlaceholder(m.index(0, 0, r2)));
        QCOMPARE(m.path(m.find(4, 3)), QStringLiteral("P1/W1/R2/pt2"));
    }

    // Plants, workshops and routes show the worst state of their children as points change,
    // move or go; a deleted point does not count; a rename keeps the state.
    void statesCarryUpTheTree()
    {
        NodeTreeModel m;
        build(m);
        const auto state = [&](int level, int id) {
            return m.data(m.find(level, id), NodeTreeModel::AlarmRole).toInt();
        };
        const auto setPoint = [&](int id, int alarm, bool hasMasks = false) {
            NodeTreeModel::NodeInfo info = m.info(m.find(3, id));
            info.alarm = alarm;
            info.hasMasks = hasMasks;
            m.updateNode(m.find(3, id), info);
        };
        QCOMPARE(state(0, 1), 0);
        const struct {
            int pt1, pt2;
            bool masks1;
            int route, point1;
        } cases[] = {
            {1, 0, false, 1, 1}, // normal carries up as normal
            {1, 0, true, 1, 8},  // a normal point with masks shows its masks; the route its state
            {2, 0, true, 2, 2},  // a warning shows over the masks
            {1, 3, false, 1, 1}, // pt2 is deleted: its alarm does not count
            {3, 1, false, 3, 3},
        };
        for (const auto &c : cases) {
            setPoint(1, c.pt1, c.masks1);
            setPoint(2, c.pt2);
            QCOMPARE(state(3, 1), c.point1);
            QCOMPARE(state(2, 1), c.route);
            QCOMPARE(state(1, 1), c.route);
            QCOMPARE(state(0, 1), c.route);
            QCOMPARE(state(2, 2), 0);
        }
        // Renaming the route (its row carries no state) keeps what its points give it.
        m.updateNode(m.find(2, 1), node(2, 1, QStringLiteral("R1 renamed")));
        QCOMPARE(state(2, 1), 3);
        // The point moves to R2: R2 takes the alarm, R1 has none left.
        m.moveNode(m.find(3, 1), m.find(2, 2));
        QCOMPARE(state(2, 2), 3);
        QCOMPARE(state(2, 1), 0);
        QCOMPARE(state(0, 1), 3);
        m.removeNode(m.find(3, 1));
        QCOMPARE(state(0, 1), 0);
    }

    void marksRedirectToTheMarkingLevel()
    {
        NodeTreeModel m;
        build(m);
        m.mark(m.find(3, 1)); // marking level 3
        QCOMPARE(m.markingLevel(), 3);
        m.mark(m.find(4, 3)); // deeper: marks its point pt2
        QCOMPARE(m.markedNodes().size(), 2);
        QCOMPARE(m.overlay(m.find(3, 2)), int(NodeTreeModel::MarkedDeleted));
        QCOMPARE(m.overlay(m.find(2, 1)), int(NodeTreeModel::PartlyMarked));
        QVERIFY(m.isMarked(m.find(2, 1))); // all its points are marked
        QVERIFY(m.isMarked(m.find(4, 1))); // its point is marked
        m.unmark(m.find(3, 2));
        QVERIFY(!m.isMarked(m.find(2, 1)));
        QVERIFY(m.isMarked(m.find(2, 1), true));
        m.toggleMark(m.find(2, 1)); // above: marks every point below
        QCOMPARE(m.markedNodes().size(), 2);
        m.unmarkAll();
        QVERIFY(m.markedNodes().isEmpty());
        QCOMPARE(m.overlay(m.find(0, 1)), int(NodeTreeModel::NotMarked));
    }

    void batchLevelAndNodesByLevel()
    {
        NodeTreeModel m;
        build(m);
        QCOMPARE(m.batchLevel(m.find(4, 1)), 4);
        QCOMPARE(m.batchLevel({}), -1);
        const QVector<QList<QModelIndex>> sel = m.nodesByLevel(m.find(3, 1));
        QCOMPARE(sel[0].size(), 1);
        QCOMPARE(sel[2].size(), 1);
        QCOMPARE(sel[3].size(), 1);
        QCOMPARE(sel[4].size(), 2);
        m.mark(m.find(3, 1));
        m.mark(m.find(3, 2));
        const QVector<QList<QModelIndex>> marked = m.nodesByLevel({});
        QCOMPARE(marked[2].size(), 1); // the shared route once
        QCOMPARE(marked[3].size(), 2);
        QCOMPARE(marked[4].size(), 3);
        QCOMPARE(m.batchLevel(m.find(4, 1)), 3);
    }

    void removingMarkedNodesForgetsThem()
    {
        NodeTreeModel m;
        build(m);
        m.mark(m.find(4, 1));
        m.mark(m.find(4, 2));
        m.removeNode(m.find(3, 1));
        QVERIFY(m.markedNodes().isEmpty());
        QVERIFY(!m.find(4, 1).isValid());
        QCOMPARE(m.overlay(m.find(2, 1)), int(NodeTreeModel::NotMarked));
    }
};

QTEST_MAIN(NodeTreeModelTest)
#include "NodeTreeModelTest.moc"
