/*
 * Exercises RecycleBin against the fixture's database. The tests cover marking nodes as deleted
 * and unmarking them, restoring ancestors or whole subtrees, and the delete and restore commands
 * with their prompts. They also cover purging marked rows for good. Each test builds a small tree
 * with chain and add, drives the bin, then checks row counts, marks and the notifications the
 * fixture's observer recorded. observer.take() returns and clears that log, so a call to it
 * between steps leaves only the step under test to be compared.
 */
#include "TreeFixture.h"

#include "db/tree/RecycleBin.h"

namespace {

class RecycleBinTest : public TreeFixture
{
protected:
    // Built on the fixture's context, so it writes to the same module tables, reads the same scope
    // and prompt, and reports to the same observer.
    RecycleBin bin {ctx};
};

TEST_F(RecycleBinTest, PurgingAPlantRemovesEveryRowBelowItAndWhatIsAttached)
{
    NodeRef plant;
    const NodeRef point = chain("A", &plant);
    const NodeRef m1 = add(point, "M1");
    const NodeRef m2 = add(point, "M2");
    NodeRef other;
    const NodeRef otherPoint = chain("B", &other);
    const NodeRef keep = add(otherPoint, "Keep");
    // NodeRef(1, 1) and NodeRef(2, 1) are the shop and route rows of the first chain, so the list
    // holds every row from plant A down to both measurements.
    QVector<NodeRef> below {plant, NodeRef(1, 1), NodeRef(2, 1), point, m1, m2};
    for (const NodeRef &n : below)
        attach(module, n);
    attach(module, keep);
    module.tbAttributes.append();
    module.tbAttributes.setValue("ID", point.id);
    module.tbAttributes.setValue("RECTYPE", 3);
    module.tbAttributes.setBlob("DATA", QByteArray(2, '\0'));
    module.tbAttributes.post();
    module.tbMaskLinks.append();
    module.tbMaskLinks.setValue("PID", point.id);
    module.tbMaskLinks.setValue("MID", 5);
    module.tbMaskLinks.post();

    // m2 is marked first, so marking the plant reaches a node that is marked already.
    bin.setDeletedMark(m2, true);
    bin.setDeletedMark(plant, true);
    // One deleted-node row for each of the six nodes from plant A down; m2, marked before, is not
    // entered a second time.
    EXPECT_EQ(rows(module.tbDeletedNodes), 6);
    observer.take();
    bin.setDeletedMark(plant, true); // marked already: removed for good

    // Each level keeps only the rows of chain B: its plant, shop, route and point, and keep at
    // level 4.
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(rows(level), 1) << "level " << level;
    EXPECT_TRUE(exists(keep));
    EXPECT_TRUE(exists(other));
    // The one row left in picture links, alarms and report data is keep's; the info-level and
    // deleted-node tables end empty.
    EXPECT_EQ(rows(module.tbPictureLinks), 1);
    EXPECT_EQ(rows(module.tbAlarms), 1);
    EXPECT_EQ(rows(module.tbReportsData), 1);
    EXPECT_EQ(rows(module.tbInfoLevel), 0);
    EXPECT_EQ(rows(module.tbDeletedNodes), 0);
    // Attributes and mask links of a removed point stay where they are.
    EXPECT_EQ(rows(module.tbAttributes), 1);
    EXPECT_EQ(rows(module.tbMaskLinks), 1);
    // The purge reports only the plant it started from, not each row removed below it.
    EXPECT_EQ(observer.take(), QStringList {"removed 0:1"});
}

TEST_F(RecycleBinTest, MarkingAPointMarksItsMeasurementsAndUnmarkingLeavesThemMarked)
{
    const NodeRef point = chain("A");
    const NodeRef m1 = add(point, "M1");
    const NodeRef m2 = add(point, "M2");
    bin.setDeletedMark(point, true);
    EXPECT_TRUE(marked(point));
    EXPECT_TRUE(marked(m1));
    EXPECT_TRUE(marked(m2));
    // Children first, so that a view never shows a marked node with unmarked children.
    EXPECT_EQ(observer.take(), (QStringList {"marked 4:1", "marked 4:2", "marked 3:1"}));
    // Unmarking reaches only the node itself; its measurements stay marked and nothing is reported
    // for them.
    bin.setDeletedMark(point, false);
    EXPECT_FALSE(marked(point));
    EXPECT_TRUE(marked(m1));
    EXPECT_TRUE(marked(m2));
    EXPECT_EQ(observer.take(), QStringList {"unmarked 3:1"});
    // Unmarking a node that is not marked does nothing.
    bin.setDeletedMark(point, false);
    EXPECT_TRUE(observer.take().isEmpty());
}

TEST_F(RecycleBinTest, MarkingSkipsTheSubtreeOfAChildThatIsMarkedAlready)
{
    const NodeRef point = chain("A");
    const NodeRef route(2, 1);
    const NodeRef m1 = add(point, "M1");
    bin.setDeletedMark(point, true);
    // Leaves a marked point over an unmarked measurement.
    bin.setDeletedMark(m1, false);
    observer.take();
    // Marking the route stops at the point, which is marked already, so m1 below it stays unmarked
    // and only the route is reported.
    bin.setDeletedMark(route, true);
    EXPECT_TRUE(marked(route));
    EXPECT_FALSE(marked(m1)); // below a child that was marked already
    EXPECT_EQ(observer.take(), QStringList {"marked 2:1"});
}

TEST_F(RecycleBinTest, RestoringAMeasurementRestoresItsMarkedAncestorsOnly)
{
    const NodeRef point = chain("A");
    const NodeRef route(2, 1);
    const NodeRef m1 = add(point, "M1");
    const NodeRef m2 = add(point, "M2");
    const NodeRef point2 = add(route, "Point 2");
    bin.setDeletedMark(route, true);
    observer.take();
    // Restoring m1 without its subtree unmarks it and each marked ancestor, top down as the
    // notifications show; the sibling m2 and the other point stay marked.
    bin.Restore(m1, false);
    EXPECT_FALSE(marked(route));
    EXPECT_FALSE(marked(point));
    EXPECT_FALSE(marked(m1));
    EXPECT_TRUE(marked(m2));
    EXPECT_TRUE(marked(point2));
    EXPECT_EQ(observer.take(), (QStringList {"unmarked 2:1", "unmarked 3:1", "unmarked 4:1"}));
}

TEST_F(RecycleBinTest, RestoreCommandAsksAboutUnderlyingNodes)
{
    // One case per answer: Yes restores the point with m1, No restores the point alone, and Cancel
    // restores nothing, so restoreNodes returns false.
    struct Case {
        UserPrompt::Button answer;
        bool pointMarked, measurementMarked, done;
    } const cases[] = {
        {UserPrompt::Yes, false, false, true},
        {UserPrompt::No, false, true, true},
        {UserPrompt::Cancel, true, true, false},
    };
    const NodeRef point = chain("A");
    const NodeRef m1 = add(point, "M1");
    // With deleted nodes shown, the marked m1 counts as a child of the point, which is what makes
    // the question come up.
    ctx.scope.showDeleted = true;
    for (const Case &c : cases) {
        bin.deleteNodes({point});
        prompt.texts.clear();
        prompt.answers = {c.answer};
        EXPECT_EQ(bin.restoreNodes({point}), c.done);
        EXPECT_EQ(prompt.texts, QStringList {"Do you want to restore with underlying nodes?"});
        EXPECT_EQ(marked(point), c.pointMarked) << c.answer;
        EXPECT_EQ(marked(m1), c.measurementMarked) << c.answer;
        // Restores everything without a question, so the next case starts from an unmarked tree
        // again.
        bin.restoreNodes({point}, RecycleBin::RestoreMode::WithSubtrees);
    }
    // Measurements and unmarked nodes are restored with their subtrees without a question.
    bin.deleteNodes({m1});
    prompt.texts.clear();
    EXPECT_TRUE(bin.restoreNodes({m1}));
    EXPECT_FALSE(marked(m1));
    EXPECT_TRUE(prompt.texts.isEmpty());
    bin.deleteNodes({m1});
    // The point is not marked, so restoring it restores its subtree, m1 included, without asking.
    EXPECT_TRUE(bin.restoreNodes({point}));
    EXPECT_FALSE(marked(m1));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(RecycleBinTest, RestoringASubtreeFollowsTheScope)
{
    const NodeRef point = chain("A");
    const NodeRef m1 = add(point, "M1");
    bin.deleteNodes({point});
    // With deleted nodes hidden, the marked measurement is no tree child of the point.
    bin.Restore(point, true);
    EXPECT_FALSE(marked(point));
    EXPECT_TRUE(marked(m1));
    // Now the marked m1 is in scope, so restoring the point's subtree reaches it.
    ctx.scope.showDeleted = true;
    bin.Restore(point, true);
    EXPECT_FALSE(marked(m1));
}

TEST_F(RecycleBinTest, DeleteCommandMarksOnlyWhatIsNotMarkedAndNeverPurges)
{
    const NodeRef point = chain("A");
    const NodeRef m1 = add(point, "M1");
    bin.deleteNodes({m1});
    observer.take();
    // m1 is marked already; unlike a second setDeletedMark, deleting it again does not purge it.
    bin.deleteNodes({m1, point});
    EXPECT_TRUE(exists(m1));
    EXPECT_TRUE(marked(point));
    EXPECT_EQ(observer.take(), QStringList {"marked 3:1"});
}

TEST_F(RecycleBinTest, RemoveDeletedBelowPurgesTheTopmostMarkedRowsReachedThroughLiveOnes)
{
    NodeRef plant;
    const NodeRef point = chain("A", &plant);
    const NodeRef live = add(point, "Live");
    const NodeRef dead = add(point, "Dead");
    const NodeRef point2 = add(NodeRef(2, 1), "Point 2");
    const NodeRef under = add(point2, "Under a marked point");
    bin.setDeletedMark(dead, true);
    bin.setDeletedMark(point2, true);
    bin.setDeletedMark(under, false);
    observer.take();

    // Starting from the whole database, the call descends through live rows and purges each marked
    // row it meets, with everything under it. It returns false here because the starting node is
    // not itself marked.
    EXPECT_FALSE(bin.removeDeletedBelow(0, NodeLevel::None));
    EXPECT_TRUE(exists(live));
    EXPECT_FALSE(exists(dead));
    EXPECT_FALSE(exists(point2));
    EXPECT_FALSE(exists(under)); // goes with its marked point
    EXPECT_EQ(rows(module.tbDeletedNodes), 0);
    // Only the topmost purged rows are reported, in the order met: the measurement under the first
    // point, then the second point.
    EXPECT_EQ(observer.take(), (QStringList {"removed 4:2", "removed 3:2"}));

    // A marked entry itself is purged and reported as such.
    bin.setDeletedMark(live, true);
    // Given a marked node, the call purges that node itself and returns true.
    EXPECT_TRUE(bin.removeDeletedBelow(live.id, live.level));
    EXPECT_FALSE(exists(live));
    // Below a given node only.
    const NodeRef p3 = chain("B");
    const NodeRef m3 = add(p3, "M3");
    const NodeRef m4 = add(point, "M4");
    bin.deleteNodes({m3, m4});
    // Only m4, under point, goes; m3 lies under chain B.
    EXPECT_FALSE(bin.removeDeletedBelow(point.id, point.level));
    EXPECT_FALSE(exists(m4));
    EXPECT_TRUE(exists(m3));
}

TEST_F(RecycleBinTest, RemoveDeletedCommandAsksTwiceAndBacksUpIntoASiblingFolder)
{
    const NodeRef point = chain("A");
    const NodeRef m1 = add(point, "M1");
    bin.deleteNodes({m1});
    FixedFolderChooser chooser;
    // The test steers the folder choice through useProposed and answer, and reads proposed_ for
    // the folder the command offered.
    ctx.folders = &chooser;

    // The first question is a warning; No ends the command with nothing removed.
    prompt.answers = {UserPrompt::No};
    EXPECT_FALSE(bin.removeDeletedCommand({}));
    EXPECT_TRUE(exists(m1));
    EXPECT_EQ(prompt.kinds.last(), UserPrompt::Kind::Warning);

    // Yes, backup, but the folder dialog is cancelled: nothing removed, no folder left.
    chooser.useProposed = false;
    prompt.answers = {UserPrompt::Yes, UserPrompt::Yes};
    observer.take();
    EXPECT_FALSE(bin.removeDeletedCommand({}));
    EXPECT_TRUE(exists(m1));
    // The backup folder offered is Data.dbk directly under the fixture's home folder.
    const QString backup = home.path() + "Data.dbk/";
    EXPECT_EQ(chooser.proposed_, QStringList {backup});
    EXPECT_FALSE(QDir(backup).exists());
    // Even with the backup cancelled, the observer gets a reload.
    EXPECT_EQ(observer.take(), QStringList {"reload"});

    // Another folder chosen: the backup goes there and the proposed one is not left.
    chooser.answer = home.path() + "Elsewhere/";
    prompt.answers = {UserPrompt::Yes, UserPrompt::Yes};
    EXPECT_TRUE(bin.removeDeletedCommand({}));
    EXPECT_FALSE(exists(m1));
    EXPECT_TRUE(module.tablesOpen());
    EXPECT_FALSE(QDir(backup).exists());
    // The backup still holds the measurement.
    TdmData copy;
    copy.setDataFolder(chooser.answer);
    copy.openTables();
    EXPECT_EQ(rows(copy.tbMeas), 1);
    // The backup was taken before the purge, so it still has m1 and its deleted-node row.
    EXPECT_EQ(rows(copy.tbDeletedNodes), 1);

    // Without a backup, for a selection.
    const NodeRef m2 = add(point, "M2");
    const NodeRef other = add(chain("B"), "Other");
    bin.deleteNodes({m2, other});
    // Yes to removing, No to the backup.
    prompt.answers = {UserPrompt::Yes, UserPrompt::No};
    // With a selection, only marked nodes below the point are purged, so other, under chain B,
    // stays.
    EXPECT_TRUE(bin.removeDeletedCommand({point}));
    EXPECT_FALSE(exists(m2));
    EXPECT_TRUE(exists(other));
    EXPECT_EQ(prompt.texts.last(), "Do you want to make backup before removing deleted nodes?");
}

} // namespace
