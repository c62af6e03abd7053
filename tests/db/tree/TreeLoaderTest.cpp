/*
 * Tests how the tree loader flattens the tables into an ordered node list, using a fixture with
 * two plant chains. Under A's point sit a template and a measurement. B's workshop is deleted, its
 * point carries a mask link, and a point with a missing parent sits among the rows. The tests
 * check node order, parent and child indices, progress maximum and step counts, how showDeleted
 * and a filter prune whole subtrees, loading down to points only, per-point and per-subtree
 * measurement queries, and cancelling the load through the progress.
 */
#include "TreeFixture.h"

#include "db/tree/RecycleBin.h"
#include "db/tree/TreeLoader.h"

namespace {

// Records the maximum and counts steps. It cancels once `steps` reaches `cancelAfter`, and never
// while `cancelAfter` is negative.
class CountingProgress : public NullProgress
{
public:
    void setMaximum(int m) override { maximum = m; }
    void step() override
    {
        ++steps;
        // Forwarding keeps the base class's position advancing as well.
        NullProgress::step();
    }
    bool isCancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
    int maximum = 0;
    int steps = 0;
    int cancelAfter = -1;
};

// One line per node, indented two spaces per level, then " *" if deleted, " T" if a template and "
// sN" for a nonzero state image; e.g. "        M s1".
QStringList outline(const LoadedTree &t)
{
    QStringList lines;
    for (const LoadedTree::Node &n : t.nodes)
        lines << QString(n.row.level * 2, ' ') + n.row.name + (n.row.deleted ? " *" : "")
                     + (n.row.isTemplate ? " T" : "")
                     + (n.row.stateImage() ? QStringLiteral(" s%1").arg(n.row.stateImage()) : "");
    return lines;
}

class LoaderTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        const NodeRef point = chain("A");
        // The template is added before "M", so it gets the lower ID and loads first.
        add(4, point.id, "T", 4, true);
        add(point, "M");
        b = add(0, 0, "B");
        const NodeRef p2 = add(add(add(b, "BShop"), "BRoute"), "BPoint");
        // The expectations below show this point with state image 8.
        module.tbMaskLinks.append();
        module.tbMaskLinks.setValue("PID", p2.id);
        module.tbMaskLinks.setValue("MID", 1);
        module.tbMaskLinks.post();
        // Rows whose parent is gone are never reached.
        add(3, 999, "Orphan");
        // Workshop 2 is BShop, the second workshop added; deleting it marks its whole subtree.
        RecycleBin(ctx).deleteNodes({NodeRef(1, 2)});
    }
    NodeRef b;
};

TEST_F(LoaderTest, TheTreeFollowsParentsInIdOrderAndHidesDeletedRows)
{
    TreeScope scope;
    CountingProgress progress;
    const LoadedTree hidden = TreeLoader(module).load(scope, &progress);
    EXPECT_EQ(outline(hidden),
              (QStringList {"APlant", "  AShop", "    ARoute", "      APoint", "        T T s1", "        M s1", "B"}));
    // Eleven rows exist: six in A's chain, four in B's and the orphan. The eight steps are A's
    // six, B and BShop.
    EXPECT_EQ(progress.maximum, 11);
    EXPECT_EQ(progress.steps, 8); // the marked workshop is visited, not its subtree
    // Root children are node indices: APlant at 0 and B at 6, after A's six nodes.
    EXPECT_EQ(hidden.children(-1), (QVector<int> {0, 6}));
    EXPECT_EQ(hidden.children(3), (QVector<int> {4, 5}));
    EXPECT_EQ(hidden.nodes[5].parent, 3);
    EXPECT_EQ(hidden.indexOf(b), 6);
    EXPECT_EQ(hidden.indexOf(NodeRef(1, 2)), -1);

    // With deleted rows shown, B's marked subtree appears; mid(6) skips A's six lines.
    scope.showDeleted = true;
    const LoadedTree shown = TreeLoader(module).load(scope);
    EXPECT_EQ(outline(shown).mid(6), (QStringList {"B", "  BShop *", "    BRoute *", "      BPoint * s8"}));
}

TEST_F(LoaderTest, AFilterDropsARowWithItsSubtree)
{
    TreeScope scope;
    scope.showDeleted = true;
    QStringList asked;
    // Returning false drops the row and its subtree, so the filter is never asked about APoint
    // below the dropped route.
    scope.filter = [&asked](int level, const TreeRow &row) {
        asked << QStringLiteral("%1:%2").arg(level).arg(row.name);
        return !(level == 2 && row.name == "ARoute") && !(level == 4 && row.isTemplate);
    };
    const LoadedTree t = TreeLoader(module).load(scope);
    EXPECT_EQ(outline(t), (QStringList {"APlant", "  AShop", "B", "  BShop *", "    BRoute *", "      BPoint * s8"}));
    EXPECT_FALSE(asked.contains("3:APoint"));
}

// Down to the points only: the measurements are left out, and measurementsOf gives what the
// full load has below a point, through the same scope; shownBelow walks the tables with it.
TEST_F(LoaderTest, MeasurementsAreReadPerPointOrPerSubtree)
{
    TreeScope scope;
    const LoadedTree full = TreeLoader(module).load(scope);
    CountingProgress progress;
    // The nine-row maximum is eleven rows less the two measurements.
    const LoadedTree points = TreeLoader(module).load(scope, &progress, NodeLevel::Point);
    EXPECT_TRUE(full.measurementsRead);
    EXPECT_FALSE(points.measurementsRead);
    EXPECT_EQ(outline(points), (QStringList {"APlant", "  AShop", "    ARoute", "      APoint", "B"}));
    EXPECT_EQ(progress.maximum, 9); // the measurements are not counted

    // APoint is fourth in the depth-first order.
    const int pointIndex = 3;
    const NodeRef point = full.nodes[pointIndex].row.ref();
    QStringList below;
    for (const TreeRow &r : TreeLoader(module).measurementsOf(point.id, scope))
        below << r.name + (r.isTemplate ? " T" : "");
    EXPECT_EQ(below, (QStringList {"T T", "M"}));
    QVector<NodeRef> fullBelow;
    for (const int c : full.children(pointIndex))
        fullBelow << full.nodes[c].row.ref();
    const NodeRef plant = full.nodes[0].row.ref();
    EXPECT_EQ(TreeLoader(module).shownBelow(plant, NodeLevel::Measurement, scope), fullBelow);
    // Asked below a measurement, shownBelow returns just that measurement.
    EXPECT_EQ(TreeLoader(module).shownBelow(fullBelow[1], NodeLevel::Measurement, scope),
              QVector<NodeRef> {fullBelow[1]});
    // The deleted workshop of B hides its point unless deleted nodes are shown.
    EXPECT_TRUE(TreeLoader(module).shownBelow(b, NodeLevel::Point, scope).isEmpty());
    scope.showDeleted = true;
    EXPECT_EQ(TreeLoader(module).shownBelow(b, NodeLevel::Point, scope).size(), 1);

    // A filter that drops templates drops them here too; one that drops the route, all.
    scope.filter = [](int level, const TreeRow &row) { return !(level == 4 && row.isTemplate); };
    EXPECT_EQ(TreeLoader(module).measurementsOf(point.id, scope).size(), 1);
    EXPECT_EQ(TreeLoader(module).shownBelow(plant, NodeLevel::Measurement, scope), QVector<NodeRef> {fullBelow[1]});
    // Dropping level 2 removes ARoute, and with it every measurement under the plant.
    scope.filter = [](int level, const TreeRow &) { return level != 2; };
    EXPECT_TRUE(TreeLoader(module).shownBelow(plant, NodeLevel::Measurement, scope).isEmpty());
}

TEST_F(LoaderTest, StoppingTheProgressCancelsTheLoad)
{
    CountingProgress progress;
    // After the third step isCancelled turns true, so the load throws instead of returning.
    progress.cancelAfter = 3;
    EXPECT_THROW(TreeLoader(module).load(TreeScope(), &progress), OperationCancelled);
}

} // namespace
