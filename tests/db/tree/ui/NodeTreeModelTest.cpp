#include "db/tree/ui/ModelObserver.h"
#include "db/tree/ui/NodeTreeModel.h"

#include "base/OrvantaError.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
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

    // A loaded tree from rows in any order: each row below the row its level and pid name,
    // siblings in ID order, as the loader gives them.
    static LoadedTree treeOf(QVector<TreeRow> rows, bool measurementsRead = true)
    {
        std::sort(rows.begin(), rows.end(), [](const TreeRow &a, const TreeRow &b) { return a.id < b.id; });
        LoadedTree t;
        t.measurementsRead = measurementsRead;
        std::function<void(int, int, int)> add = [&](int level, int pid, int parent) {
            for (const TreeRow &r : std::as_const(rows)) {
                if (r.level != level || r.pid != pid)
                    continue;
                const int index = t.size();
                t.nodes.append({r, parent, 0});
                add(level + 1, r.id, index);
                t.nodes[index].end = t.size();
            }
        };
        add(0, 0, -1);
        return t;
    }
    // Every item held, one line each, indented by depth: what a view can show. Points whose
    // measurements are still to be read are not read.
    static QStringList dump(NodeTreeModel &m, const QModelIndex &parent = {}, int depth = 0)
    {
        QStringList lines;
        if (m.isPending(parent))
            return {QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("(pending)")};
        for (int r = 0; r < m.rowCount(parent); ++r) {
            const QModelIndex i = m.index(r, 0, parent);
            const NodeTreeModel::NodeInfo n = m.info(i);
            lines << QStringLiteral("%1%2 %3:%4 %5%6 alarm %7 overlay %8")
                         .arg(QString(depth * 2, QLatin1Char(' ')), n.name)
                         .arg(n.level)
                         .arg(n.id)
                         .arg(n.deleted ? QStringLiteral("deleted") : QString(),
                              n.isTemplate ? QStringLiteral("template") : QString())
                         .arg(n.alarm)
                         .arg(m.overlay(i));
            lines << dump(m, i, depth + 1);
        }
        return lines;
    }
    // P1 / W1 / R1 / {pt2: m1, m2; pt4: m3}, R2 / pt6; W2 (empty); P2 / W3 (empty)
    static QVector<TreeRow> plantRows()
    {
        TreeRow pt4 = row(3, 4, 1, "pt4");
        pt4.alarm = 3;
        return {row(0, 1, 0, "P1"), row(1, 1, 1, "W1"), row(2, 1, 1, "R1"), row(3, 2, 1, "pt2"), pt4,
                row(4, 1, 2, "m1"), row(4, 2, 2, "m2"), row(4, 3, 4, "m3"), row(2, 2, 1, "R2"),  row(3, 6, 2, "pt6"),
                row(1, 2, 1, "W2"), row(0, 2, 0, "P2"), row(1, 3, 2, "W3")};
    }
    static TreeRow *rowOf(QVector<TreeRow> &rows, int level, int id)
    {
        for (TreeRow &r : rows)
            if (r.level == level && r.id == id)
                return &r;
        return nullptr;
    }

private Q_SLOTS:
    // Another program changed the database: a sync gives the same items a new build would,
    // and every item of a node that remains stays the same item (a view keeps its expansion,
    // selection and scroll position there), whatever moved around it.
    void syncChangesOnlyWhatChanged()
    {
        const struct {
            const char *what;
            std::function<void(QVector<TreeRow> &)> change;
        } cases[] = {
            {"nothing", [](QVector<TreeRow> &) {}},
            {"route renamed", [](QVector<TreeRow> &t) { rowOf(t, 2, 1)->name = QStringLiteral("R1 evening"); }},
            {"point added between two", [](QVector<TreeRow> &t) { t << row(3, 3, 1, "pt3") << row(4, 9, 3, "m9"); }},
            {"points added at both ends",
             [](QVector<TreeRow> &t) { t << row(3, 1, 1, "pt1") << row(3, 5, 1, "pt5") << row(3, 7, 2, "pt7"); }},
            {"point deleted with its measurement",
             [](QVector<TreeRow> &t) {
                 t.removeIf(
                     [](const TreeRow &r) { return (r.level == 3 && r.id == 4) || (r.level == 4 && r.id == 3); });
             }},
            {"point moved to another route", [](QVector<TreeRow> &t) { rowOf(t, 3, 2)->pid = 2; }},
            {"measurement moved to another point", [](QVector<TreeRow> &t) { rowOf(t, 4, 2)->pid = 4; }},
            {"workshop deleted after its route went to a sibling",
             [](QVector<TreeRow> &t) {
                 rowOf(t, 2, 2)->pid = 2;
                 t.removeIf([](const TreeRow &r) {
                     return (r.level == 1 && r.id == 1) || (r.level == 2 && r.id == 1) || (r.level == 3 && r.id < 6)
                            || r.level == 4;
                 });
             }},
            {"new workshop takes a route",
             [](QVector<TreeRow> &t) {
                 t << row(1, 4, 1, "W4");
                 rowOf(t, 2, 1)->pid = 4;
             }},
            {"workshop moved to the other plant", [](QVector<TreeRow> &t) { rowOf(t, 1, 2)->pid = 2; }},
            {"routes swap workshops and names",
             [](QVector<TreeRow> &t) {
                 rowOf(t, 2, 1)->pid = 2;
                 rowOf(t, 2, 2)->pid = 1;
                 rowOf(t, 2, 2)->name = QStringLiteral("R1");
                 rowOf(t, 2, 1)->name = QStringLiteral("R2");
             }},
            {"marks, templates and alarms change",
             [](QVector<TreeRow> &t) {
                 rowOf(t, 3, 2)->deleted = true;
                 rowOf(t, 4, 1)->isTemplate = true;
                 rowOf(t, 3, 4)->alarm = 1;
                 rowOf(t, 2, 1)->alarm = 1;
                 rowOf(t, 1, 1)->alarm = 1;
                 rowOf(t, 0, 1)->alarm = 1;
             }},
            {"every node gone", [](QVector<TreeRow> &t) { t.clear(); }},
        };
        for (const auto &c : cases) {
            QVector<TreeRow> before = plantRows(), after = plantRows();
            // The loader gives plants, workshops and routes the worst state below them.
            for (int level : {2, 1, 0})
                rowOf(before, level, 1)->alarm = rowOf(after, level, 1)->alarm = 3;
            c.change(after);
            NodeTreeModel m, expected;
            QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m.build(treeOf(before));
            expected.build(treeOf(after));
            QList<QPersistentModelIndex> held;
            QList<NodeRef> refs;
            for (const TreeRow &r : std::as_const(before)) {
                held << QPersistentModelIndex(m.find(r.level, r.id));
                refs << r.ref();
            }
            QSignalSpy reset(&m, &QAbstractItemModel::modelAboutToBeReset);
            m.sync(treeOf(after), false);
            QCOMPARE(dump(m), dump(expected));
            QCOMPARE(reset.count(), 0);
            for (int i = 0; i < held.size(); ++i) {
                const bool remains = rowOf(after, refs[i].level, refs[i].id) != nullptr;
                QVERIFY2(held[i].isValid() == remains, c.what);
                if (remains)
                    QVERIFY2(held[i] == m.find(refs[i].level, refs[i].id), c.what);
            }
        }

        // The window's own move put pt2 after pt6; the tree read again has it in ID order.
        NodeTreeModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVector<TreeRow> rows = plantRows();
        m.build(treeOf(rows));
        m.moveNode(m.find(3, 2), m.find(2, 2));
        QCOMPARE(m.childNames(m.find(2, 2)), (QStringList {"pt6", "pt2"}));
        const QPersistentModelIndex pt2 = m.find(3, 2), pt6 = m.find(3, 6);
        rowOf(rows, 3, 2)->pid = 2;
        m.sync(treeOf(rows), false);
        QCOMPARE(m.childNames(m.find(2, 2)), (QStringList {"pt2", "pt6"}));
        QCOMPARE(pt2, m.find(3, 2));
        QCOMPARE(pt6, m.find(3, 6));
    }

    // A view on the model keeps what the user made of it: expanded items stay expanded and
    // the current item stays current when other nodes change around them; when the current
    // node goes, the view moves on without harm.
    void aViewKeepsItsStateThroughASync()
    {
        NodeTreeModel m;
        QVector<TreeRow> rows = plantRows();
        m.build(treeOf(rows));
        QTreeView view;
        view.setModel(&m);
        view.resize(300, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const QModelIndex &i : {m.find(0, 1), m.find(1, 1), m.find(2, 1), m.find(3, 2), m.find(2, 2)})
            view.expand(i);
        view.setCurrentIndex(m.find(3, 6));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QVERIFY(view.verticalScrollBar()->value() > 0);
        const int scrolled = view.verticalScrollBar()->value();

        rowOf(rows, 2, 1)->name = QStringLiteral("R1 renamed");
        rows << row(3, 5, 1, "pt5") << row(0, 3, 0, "P3");
        rowOf(rows, 4, 2)->pid = 4;
        m.sync(treeOf(rows), false);
        for (const QModelIndex &i : {m.find(0, 1), m.find(1, 1), m.find(2, 1), m.find(3, 2), m.find(2, 2)})
            QVERIFY2(view.isExpanded(i), qPrintable(m.path(i)));
        QVERIFY(!view.isExpanded(m.find(3, 4)));
        QCOMPARE(view.currentIndex(), m.find(3, 6));
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);

        // The current point and its route go.
        rows.removeIf([](const TreeRow &r) { return r.level == 2 && r.id == 2; });
        m.sync(treeOf(rows), false);
        QVERIFY(!m.find(3, 6).isValid());
        const QModelIndex current = view.currentIndex();
        QVERIFY(!current.isValid() || m.find(m.level(current), m.id(current)) == current);
        QVERIFY(view.isExpanded(m.find(2, 1)));
    }

    // Marks of nodes that remain stay, with their overlays where the nodes now are; marks of
    // nodes gone go and the window hears how many are left.
    void marksFollowASync()
    {
        NodeTreeModel m;
        QVector<TreeRow> rows = plantRows();
        m.build(treeOf(rows));
        m.mark(m.find(3, 2));
        m.mark(m.find(3, 6));
        QSignalSpy marks(&m, &NodeTreeModel::marksChanged);
        rowOf(rows, 3, 2)->pid = 2; // pt2 joins pt6 in R2
        rowOf(rows, 3, 2)->deleted = true;
        m.sync(treeOf(rows), false);
        QCOMPARE(marks.count(), 0);
        QCOMPARE(m.markedNodes().size(), 2);
        QCOMPARE(m.overlay(m.find(3, 2)), int(NodeTreeModel::MarkedDeleted));
        QCOMPARE(m.overlay(m.find(2, 1)), int(NodeTreeModel::NotMarked));
        QCOMPARE(m.overlay(m.find(2, 2)), int(NodeTreeModel::PartlyMarked));
        QVERIFY(m.isMarked(m.find(2, 2)));

        rows.removeIf([](const TreeRow &r) { return r.level == 3 && r.id == 6; });
        m.sync(treeOf(rows), false);
        QCOMPARE(marks.count(), 1);
        QCOMPARE(marks.last().first().toInt(), 1);
        QCOMPARE(m.markedNodes(), QList<QModelIndex> {m.find(3, 2)});
        QCOMPARE(m.overlay(m.find(0, 1)), int(NodeTreeModel::PartlyMarked));
    }

    // Measurements read on demand: with the measurements changed, a point already read reads
    // its own again and only the differences change (a marked one stays marked); points
    // still to be read stay so. Without the change nothing is read.
    void syncReadsTheMeasurementsOfPointsRead()
    {
        NodeTreeModel m;
        Lazy lazy;
        buildLazy(m, lazy);
        const QModelIndex pt1 = m.find(3, 1);
        QCOMPARE(m.rowCount(pt1), 2);
        QCOMPARE(m.rowCount(m.find(3, 4)), 0); // fails: stays without children
        QCoreApplication::processEvents();
        const QPersistentModelIndex m1 = m.find(4, 1);
        m.mark(m1);
        lazy.reads.clear();

        QVector<TreeRow> rows = {row(0, 1, 0, "P1"), row(1, 1, 1, "W1"), row(2, 1, 1, "R1")};
        for (int p = 1; p <= 4; ++p)
            rows << row(3, p, 1, qPrintable(QStringLiteral("pt%1").arg(p)));
        m.sync(treeOf(rows, false), false);
        QVERIFY(lazy.reads.isEmpty());
        QCOMPARE(m.rowCount(pt1), 2);

        TreeRow renamed = row(4, 1, 1, "m1 again");
        renamed.deleted = true;
        lazy.rows[1] = {renamed, row(4, 7, 1, "m7")};
        lazy.rows[2] = {row(4, 3, 2, "m3"), row(4, 8, 2, "m8")};
        QSignalSpy failed(&m, &NodeTreeModel::measurementsFailed);
        m.sync(treeOf(rows, false), true);
        QCOMPARE(lazy.reads, QList<qint64> {1});
        QVERIFY(m.isPending(m.find(3, 2)));
        QCOMPARE(m.loadedMeasurements(), 2);
        QVERIFY(m1.isValid());
        QCOMPARE(m.data(m1).toString(), QStringLiteral("m1 again"));
        QCOMPARE(m.overlay(m1), int(NodeTreeModel::MarkedDeleted));
        QVERIFY(!m.find(4, 2).isValid());
        QCOMPARE(m.data(m.index(1, 0, pt1)).toString(), QStringLiteral("m7"));
        QCOMPARE(m.rowCount(m.find(3, 2)), 2);
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m.markedNodes().size(), 1);

        // A tree read with every measurement: the points read take theirs from it without
        // the reader; the point still to be read stays so, and a measurement moved into it
        // leaves the point that held it.
        QCOMPARE(m.pointsRead(), 2);
        lazy.reads.clear();
        const int anyCalls = lazy.anyCalls;
        QVector<TreeRow> full = rows;
        full << renamed << row(4, 7, 1, "m7") << row(4, 9, 1, "m9") << row(4, 8, 2, "m8") << row(4, 3, 3, "m3");
        m.sync(treeOf(full, true), true);
        QVERIFY(lazy.reads.isEmpty());
        QCOMPARE(m.childNames(pt1), (QStringList {"m1 again", "m7", "m9"}));
        QCOMPARE(m.childNames(m.find(3, 2)), QStringList {"m8"});
        QVERIFY(m.isPending(m.find(3, 3)));
        QVERIFY(m.hasChildren(m.find(3, 3)));
        QCOMPARE(lazy.anyCalls, anyCalls);
        QVERIFY(m1.isValid());
        QCOMPARE(m.loadedMeasurements(), 4);

        // Its point deleted, the marked measurement goes too.
        rows.removeIf([](const TreeRow &r) { return r.level == 3 && r.id == 1; });
        m.sync(treeOf(rows, false), true);
        QVERIFY(!m1.isValid());
        QVERIFY(m.markedNodes().isEmpty());
        QCOMPARE(m.loadedMeasurements(), 2);
    }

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
