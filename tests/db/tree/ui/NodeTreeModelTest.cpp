#include "db/tree/ui/NodeTreeModel.h"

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

private Q_SLOTS:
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
