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
