/*
 * Tests SubtreeCopier copying a node with everything below it under a parent one level up, moving
 * a node, and merging a subtree from one database into another. The mode settles a name clash. Ask
 * puts one question whose answer holds for the whole copy, Rename gives the next free number, and
 * Replace writes over the first namesake. The tests check names, rows, blobs, picture and mask
 * links, dates, marks and notifications. CopyTest works within the fixture's module; MergeTest
 * adds a second database with its own context, observer and copier as the target.
 */
#include "TreeFixture.h"

#include "db/tree/RecycleBin.h"
#include "db/tree/SubtreeCopier.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"

namespace {

class CopyTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // chain("A") creates the plant, shop, route and point that the merge tests name APlant to
        // APoint; route is that chain's level-2 row.
        point = chain("A");
        route = NodeRef(2, 1);
    }
    // Adds a picture row, so a picture link to this id has something to point at.
    void addPicture(int id)
    {
        module.tbPictures.append();
        module.tbPictures.setValue("ID", id);
        module.tbPictures.setBlob("DATA", QByteArray("picture"));
        module.tbPictures.post();
    }

    // Shares the fixture's context, so copies land in module and are reported to observer.
    SubtreeCopier copier {ctx};
    NodeRef point, route;
};

TEST_F(CopyTest, AnsweringNoGivesTheNextFreeNumber)
{
    add(route, "Pump");
    add(route, "Pump1");
    const NodeRef source = add(route, "Pump");
    add(source, "M1");
    prompt.answers = {UserPrompt::No};
    // Copying under its own route clashes with the source's name; No asks for a new name, and
    // Pump2 is the first number not taken.
    const NodeRef copy = copier.copySubtree(source, route, SubtreeCopier::Ask);
    EXPECT_EQ(nameOf(copy), "Pump2");
    EXPECT_EQ(prompt.texts, QStringList {"There is a node with a same name! Doyou want to replace it?"});
    EXPECT_EQ(childNames(copy), QStringList {"M1"});
    // No clash: no question, the name stays.
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    prompt.texts.clear();
    EXPECT_EQ(nameOf(copier.copySubtree(source, route2, SubtreeCopier::Ask)), "Pump");
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(CopyTest, ReplacingPicksTheFirstOfTwoRowsOfTheSameName)
{
    const NodeRef first = add(route, "Pump");
    const NodeRef second = add(route, "Pump");
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    const NodeRef source = add(route2, "Pump");
    add(source, "M1");
    // A remark only the source has shows that Replace writes the source's fields over the row it
    // keeps.
    module.tbLocation.locate("ID", source.id);
    module.tbLocation.edit();
    module.tbLocation.setValue("REMARK", "from the source");
    module.tbLocation.post();
    observer.take();

    // Replace takes the first Pump and adds no point row: the four level-3 rows are APoint, both
    // Pumps and the source.
    const NodeRef copy = copier.copySubtree(source, route, SubtreeCopier::Replace);
    EXPECT_EQ(copy, first);
    EXPECT_EQ(rows(3), 4);
    EXPECT_EQ(childNames(first), QStringList {"M1"});
    EXPECT_TRUE(childNames(second).isEmpty());
    module.tbLocation.locate("ID", first.id);
    EXPECT_EQ(module.tbLocation.value("REMARK").toString(), "from the source");
    // The kept row is reported as updated and the copied measurement as added under it; second
    // gets no children.
    EXPECT_EQ(observer.take(), (QStringList {"updated 3:2 'Pump'", "added 4:2 under 3:2 'M1'"}));
}

TEST_F(CopyTest, OneAnswerHoldsForTheWholeSubtree)
{
    const NodeRef existing = add(route, "Pump");
    add(existing, "M1");
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    const NodeRef source = add(route2, "Pump");
    add(source, "M1");
    add(source, "M2");
    prompt.answers = {UserPrompt::Yes};
    // The one Yes also covers the existing M1 under the point, which is written over while M2 is
    // added, with no second question.
    EXPECT_EQ(copier.copySubtree(source, route, SubtreeCopier::Ask), existing);
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(childNames(existing), (QStringList {"M1", "M2"})); // M1 replaced, not doubled
}

TEST_F(CopyTest, NamesakesAmongTheCopiedChildrenMeetUnderTheNewCopy)
{
    // The copy's new point holds only what the copy wrote: its second "M" meets the first.
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    const NodeRef source = add(route2, "Pump");
    add(source, "M");
    add(source, "M");
    const struct {
        int mode;
        QStringList names;
    } cases[] = {{SubtreeCopier::Rename, {"M", "M1"}}, {SubtreeCopier::Replace, {"M"}}};
    for (const auto &c : cases) {
        const NodeRef target = add(NodeRef(1, 1), QString("Target %1").arg(c.mode));
        const NodeRef copy = copier.copySubtree(source, target, c.mode);
        EXPECT_EQ(childNames(copy), c.names) << "mode " << c.mode;
    }
}

// Each copied child is numbered only against the names written under the new copy so far,
// appending the smallest free number to its own name. In the second case the second M becomes M1,
// so the source's M1, now taken, becomes M11. In the last case the second M1 becomes M12 because
// M11 is taken, and the final M becomes M2.
TEST_F(CopyTest, NamesakesTakeTheNextNumberNotTakenUnderTheNewCopy)
{
    const struct {
        QStringList source, copied;
    } cases[] = {
        {{"M", "M1", "M", "M"}, {"M", "M1", "M2", "M3"}},
        {{"M", "M", "M1"}, {"M", "M1", "M11"}},
        {{"M1", "M", "M"}, {"M1", "M", "M2"}},
        {{"M", "M", "M1", "M1", "M"}, {"M", "M1", "M11", "M12", "M2"}},
    };
    for (const auto &c : cases) {
        const NodeRef source = add(route, "Pump " + c.source.join(','));
        for (const QString &name : c.source)
            add(source, name);
        const NodeRef target = add(NodeRef(1, 1), "Target " + c.source.join(','));
        const NodeRef copy = copier.copySubtree(source, target, SubtreeCopier::Rename);
        EXPECT_EQ(childNames(copy), c.copied) << qPrintable(c.source.join(','));
    }
}

TEST_F(CopyTest, APointOfManyMeasurementsIsCopiedAndMergedWhole)
{
    // More measurements than a copy holds at a time, all of one name, and commits on the way.
    constexpr int count = 1203;
    // Expected names: M, then M1 up to M1202, one number per later namesake.
    QStringList numbered {"M"};
    module.tbMeas.startTransaction();
    add(point, "M");
    for (int i = 1; i < count; ++i) {
        add(point, "M");
        numbered << QString("M%1").arg(i);
    }
    module.tbMeas.commit();
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    // Commits every 100 rows, so the copy of 1203 measurements commits many times on the way.
    copier.setRowsPerCommit(100);
    const NodeRef copy = copier.copySubtree(point, route2, SubtreeCopier::Rename);
    ASSERT_TRUE(copy.isValid());
    EXPECT_EQ(childNames(copy), numbered);
    const QVector<TreeRow> copied = TreeReader(module).children(copy);
    ASSERT_EQ(copied.size(), count);
    // Samples both ends and both sides of 500 and 1000.
    for (const int i : {0, 499, 500, 501, 1000, count - 1}) {
        ASSERT_TRUE(module.tbMeas.locate("ID", copied[i].id));
        // add fills DATA with the node's name 40 times; the renamed copies keep the source's data.
        EXPECT_EQ(module.tbMeas.blob("DATA"), QByteArray("M").repeated(40)) << i;
    }
    // The plant merged into another database: the source's namesakes meet in one row, the
    // copy's numbered measurements arrive one by one.
    TdmData other;
    open(other, home.path() + "Other/");
    TreeContext target(other);
    SubtreeCopier into(target);
    into.setRowsPerCommit(100);
    // Merging the whole plant: the 1203 source rows named M meet in one row and each of the copy's
    // 1203 distinct names gets its own, 1 + count in all; tbLocation holds the two points.
    into.mergeSubtree(ctx, NodeRef(0, 1), false, NodeRef());
    EXPECT_EQ(rows(other.tbLocation), 2);
    EXPECT_EQ(rows(other.tbMeas), 1 + count);
}

TEST_F(CopyTest, ACopyCarriesFieldsBlobsPictureLinkAndTemplateFlag)
{
    const NodeRef m = add(4, point.id, "T", 4, true);
    module.tbMeas.locate("ID", m.id);
    module.tbMeas.edit();
    module.tbMeas.setValue("REMARK", "remark");
    module.tbMeas.setValue("CREATION_DATE", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    module.tbMeas.post();
    addPicture(7);
    attach(module, point, 7);
    // Picture 99 was never added.
    attach(module, m, 99); // a link to a picture that is gone is not copied
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");

    const NodeRef copy = copier.copySubtree(point, route2, SubtreeCopier::Ask);
    ASSERT_TRUE(copy.isValid());
    const QVector<TreeRow> kids = TreeReader(module).children(copy);
    ASSERT_EQ(kids.size(), 1);
    EXPECT_TRUE(kids[0].isTemplate);
    module.tbMeas.locate("ID", kids[0].id);
    EXPECT_EQ(module.tbMeas.value("REMARK").toString(), "remark");
    EXPECT_EQ(module.tbMeas.value("CREATION_DATE").toDateTime(), QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    // HEADER and DATA come over byte for byte.
    EXPECT_EQ(module.tbMeas.blob("DATA"), QByteArray("T").repeated(40));
    EXPECT_EQ(module.tbMeas.blob("HEADER"), QByteArray(74, 1));
    // The new point carries a link to picture 7.
    EXPECT_TRUE(module.tbPictureLinks.locate({"PID", "PTYPE"}, {copy.id, 3}));
    EXPECT_EQ(module.tbPictureLinks.value("ID").toInt(), 7);
    EXPECT_EQ(module.tbPictureLinks.value("EY").toInt(), 4);
    // The link to the missing picture was dropped.
    EXPECT_FALSE(module.tbPictureLinks.locate({"PID", "PTYPE"}, {kids[0].id, 4}));
    // Attached rows other than the picture link stay with the source.
    EXPECT_FALSE(module.tbAlarms.locate({"PID", "PTYPE"}, {copy.id, 3}));
}

TEST_F(CopyTest, ACopiedSpectrumLinksItsNewPointToTheMasksItUsed)
{
    MeasurementRow fft;
    // Takes the first non-template type 4 row of the generator's catalogue; its decoded range and
    // line count are what the masks are matched against.
    for (const MeasurementRow &r : MeasurementGenerator::catalogue())
        if (r.type == 4 && !r.isTemplate) {
            fft = r;
            break;
        }
    ASSERT_EQ(fft.type, 4);
    const DecodedMeasurement d = MeasurementDecoder::decode(fft);
    const NodeRef m = add(point, "FFT");
    module.tbMeas.locate("ID", m.id);
    module.tbMeas.edit();
    module.tbMeas.setBlob("HEADER", fft.header);
    module.tbMeas.setBlob("DATA", fft.data);
    module.tbMeas.post();
    // Adds a mask, links it to the source's point and returns the mask's ID.
    auto mask = [&](int type, int dataType, int sub, int minF, int maxF, int lines) {
        module.tbMasks.append();
        module.tbMasks.setValue("Type", type);
        module.tbMasks.setValue("DataType", dataType);
        module.tbMasks.setValue("DataSubType", sub);
        module.tbMasks.setValue("MinFrq", minF);
        module.tbMasks.setValue("MaxFrq", maxF);
        module.tbMasks.setValue("LinesCount", lines);
        module.tbMasks.post();
        const int id = module.tbMasks.value("ID").toInt();
        module.tbMaskLinks.append();
        module.tbMaskLinks.setValue("PID", point.id);
        module.tbMaskLinks.setValue("MID", id);
        module.tbMaskLinks.post();
        return id;
    };
    const int fits = mask(1, 4, 1, d.minFrequency, d.maxFrequency, d.lineCount);
    mask(1, 4, 1, d.minFrequency, d.maxFrequency + 1, d.lineCount); // other range
    mask(1, 3, 0, d.minFrequency, d.maxFrequency, 34);              // other data type
    const int linear = mask(2, 0, 0, 0, 0, 10);
    const NodeRef target = add(route, "Target");

    // Copies the spectrum alone under Target, a point.
    const NodeRef copy = copier.copySubtree(m, target, SubtreeCopier::Ask);
    ASSERT_TRUE(copy.isValid());
    module.tbMaskLinks.setFilter(TableFilter().equal("PID", target.id));
    module.tbMaskLinks.setFiltered(true);
    QList<int> linked;
    for (module.tbMaskLinks.first(); !module.tbMaskLinks.eof(); module.tbMaskLinks.next())
        linked << module.tbMaskLinks.value("MID").toInt();
    // Linked to the new parent, in mask order: only the mask matching type, data type, subtype,
    // both frequencies and line count, plus the Type 2 mask.
    EXPECT_EQ(linked, (QList<int> {fits, linear}));
}

TEST_F(CopyTest, EachKindOfSpectrumOfAPointLinksTheCopyToItsOwnMasks)
{
    // Spectra of two ranges in turn, each range with a mask of its own at the point.
    MeasurementRow spectra[2];
    QList<int> masks;
    for (int k = 0; k < 2; ++k) {
        MeasurementGenerator::Params p;
        // The two generated spectra differ only in their maximum frequency; each gets a matching
        // mask linked to the point.
        p.maxFrequency = k == 0 ? 1000 : 500;
        spectra[k] = MeasurementGenerator::generate(p);
        const DecodedMeasurement d = MeasurementDecoder::decode(spectra[k]);
        module.tbMasks.append();
        module.tbMasks.setValue("Type", 1);
        module.tbMasks.setValue("DataType", 4);
        module.tbMasks.setValue("DataSubType", 1);
        module.tbMasks.setValue("MinFrq", d.minFrequency);
        module.tbMasks.setValue("MaxFrq", d.maxFrequency);
        module.tbMasks.setValue("LinesCount", d.lineCount);
        module.tbMasks.post();
        masks << module.tbMasks.value("ID").toInt();
        module.tbMaskLinks.append();
        module.tbMaskLinks.setValue("PID", point.id);
        module.tbMaskLinks.setValue("MID", masks.last());
        module.tbMaskLinks.post();
    }
    // Five spectra of the two kinds, interleaved, all named FFT.
    for (const int k : {0, 0, 1, 0, 1}) {
        const NodeRef m = add(point, "FFT");
        module.tbMeas.locate("ID", m.id);
        module.tbMeas.edit();
        module.tbMeas.setBlob("HEADER", spectra[k].header);
        module.tbMeas.setBlob("DATA", spectra[k].data);
        module.tbMeas.post();
    }
    const NodeRef copy = copier.copySubtree(point, add(NodeRef(1, 1), "Route 2"), SubtreeCopier::Rename);
    ASSERT_TRUE(copy.isValid());
    module.tbMaskLinks.setFilter(TableFilter().equal("PID", copy.id));
    module.tbMaskLinks.setFiltered(true);
    QList<int> linked;
    for (module.tbMaskLinks.first(); !module.tbMaskLinks.eof(); module.tbMaskLinks.next())
        linked << module.tbMaskLinks.value("MID").toInt();
    // Each mask is linked to the copied point once, in the order the masks were made, however many
    // spectra use it.
    EXPECT_EQ(linked, masks);
}

TEST_F(CopyTest, PreconditionsAndTheScopeOfChildren)
{
    const NodeRef m1 = add(point, "M1");
    const NodeRef m2 = add(point, "M2");
    // A plant has no parent to copy under.
    EXPECT_FALSE(copier.copySubtree(NodeRef(0, 1), NodeRef(), 1).isValid()); // plants are not copied
    // The parent must be exactly one level above the node.
    EXPECT_FALSE(copier.copySubtree(m1, route, 1).isValid());                // two levels up
    EXPECT_FALSE(copier.copySubtree(point, NodeRef(1, 77), 1).isValid());    // no such parent
    // m2 is marked, and the default scope hides it.
    RecycleBin(ctx).deleteNodes({m2});
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    const NodeRef hidden = copier.copySubtree(point, route2, SubtreeCopier::Ask);
    EXPECT_EQ(childNames(hidden), QStringList {"M1"});
    ctx.scope.showDeleted = true;
    // With marked nodes shown, the filter drops measurements named M1 and keeps every row above
    // level 4.
    ctx.scope.filter = [](int level, const TreeRow &r) { return level < 4 || r.name != "M1"; };
    const NodeRef shown = copier.copySubtree(point, route2, SubtreeCopier::Rename);
    // The first copy left an APoint under Route 2, so Rename gives APoint1.
    EXPECT_EQ(nameOf(shown), "APoint1");
    EXPECT_EQ(childNames(shown), QStringList {"M2"});
    // The copy of the marked m2 starts unmarked.
    EXPECT_FALSE(marked(TreeReader(module).children(shown).first().ref())); // copies start unmarked
}

TEST_F(CopyTest, ANumberNeverFallsOffAFullLengthName)
{
    const QString full = QString(50, 'x');
    add(route, full);
    const NodeRef source = add(route, full);
    const NodeRef copy = copier.copySubtree(source, route, SubtreeCopier::Rename);
    // A name of 50 characters gets its number by giving up its last character: 49 x's and 1.
    EXPECT_EQ(nameOf(copy), QString(49, 'x') + "1");
}

TEST_F(CopyTest, MovingChangesTheParentOnly)
{
    const NodeRef m1 = add(point, "M1");
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    add(route2, "APoint");
    observer.take();
    EXPECT_FALSE(copier.moveNode(point, route)); // its own parent
    EXPECT_FALSE(copier.moveNode(m1, route2));   // two levels up
    // An APoint already under Route 2 does not stop the move.
    EXPECT_TRUE(copier.moveNode(point, route2)); // duplicate names are allowed
    EXPECT_EQ(TreeReader(module).parentOf(point), route2);
    EXPECT_EQ(childNames(point), QStringList {"M1"});
    // One notification for the moved node; its children move with it unreported.
    EXPECT_EQ(observer.take(), QStringList {"moved 3:1 from 2:1 to 2:2"});
}

class MergeTest : public CopyTest
{
protected:
    void SetUp() override
    {
        CopyTest::SetUp();
        // The other database lives in its own folder under the fixture's home.
        open(other, home.path() + "Other/");
        // Notifications for writes to the other database go to targetObserver.
        target.observer = &targetObserver;
    }
    TdmData other;
    TreeContext target {other};
    RecordingObserver targetObserver;
    SubtreeCopier into {target};
};

TEST_F(MergeTest, MergingWritesOverNamesakesAndAppendsTheRest)
{
    add(point, "M1");
    add(point, "M2");
    attach(module, point);
    // The other database has the same plant and route, and a point M1 lives in already.
    const NodeRef plant2 = addTo(other, 0, 0, "APlant");
    const NodeRef shop2 = addTo(other, 1, plant2.id, "AShop");
    const NodeRef route2 = addTo(other, 2, shop2.id, "ARoute");
    const NodeRef point2 = addTo(other, 3, route2.id, "APoint");
    const NodeRef kept = addTo(other, 4, point2.id, "M1");
    addTo(other, 4, point2.id, "Only here");

    // An empty NodeRef as the parent for a plant; the merge returns the plant it wrote into.
    const NodeRef merged = into.mergeSubtree(ctx, NodeRef(0, 1), false, NodeRef());
    EXPECT_EQ(merged, plant2);
    EXPECT_EQ(rows(other.tbFactory), 1);
    EXPECT_EQ(rows(other.tbLocation), 1);
    // Three measurements: M1 written over in place, M2 added, Only here untouched.
    EXPECT_EQ(rows(other.tbMeas), 3);
    EXPECT_TRUE(TreeReader(other).exists(kept));
    other.tbMeas.locate("ID", kept.id);
    // kept keeps its ID but now holds the source M1's data.
    EXPECT_EQ(other.tbMeas.blob("DATA"), QByteArray("M1").repeated(40));
    EXPECT_EQ(targetObserver.take(),
              (QStringList {"updated 0:1 'APlant'", "updated 1:1 'AShop'", "updated 2:1 'ARoute'",
                            "updated 3:1 'APoint'", "updated 4:1 'M1'", "added 4:3 under 3:1 'M2'"}));
    // Picture links, alarm markers and report data stay behind.
    EXPECT_EQ(rows(other.tbPictureLinks) + rows(other.tbAlarms) + rows(other.tbReportsData), 0);
}

TEST_F(MergeTest, NamesakesAmongTheMergedChildrenMeetUnderANewTarget)
{
    add(point, "M");
    add(point, "M");
    // The other database is empty, so every level is new.
    into.mergeSubtree(ctx, NodeRef(0, 1), false, NodeRef());
    EXPECT_EQ(rows(other.tbMeas), 1); // the second written over the first
}

TEST_F(MergeTest, CopiedAndMergedRowsAreStampedLikeRowsWrittenByHand)
{
    // A source row without a creation date and with an old modification date: the new
    // rows get the current time for both, as a row appended by hand would.
    const NodeRef m = add(point, "M");
    // Takes beforePost off so the old dates reach the source row unchanged, then puts it back.
    const auto stamp = std::exchange(module.tbMeas.beforePost, nullptr);
    module.tbMeas.locate("ID", m.id);
    module.tbMeas.edit();
    module.tbMeas.setValue("CREATION_DATE", QVariant());
    module.tbMeas.setValue("MODIFICATION_DATE", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    module.tbMeas.post();
    module.tbMeas.beforePost = stamp;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const NodeRef route2 = add(NodeRef(1, 1), "Route 2");
    const NodeRef copy = copier.copySubtree(point, route2, SubtreeCopier::Rename);
    into.mergeSubtree(ctx, NodeRef(0, 1), false, NodeRef());
    DbTable *tables[] = {&module.tbMeas, &other.tbMeas};
    // The copied measurement in module, and the row with ID 1 in the other database, which was
    // empty before the merge.
    const int ids[] = {TreeReader(module).children(copy).first().id, 1};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tables[i]->locate("ID", ids[i])) << i;
        EXPECT_GE(tables[i]->value("CREATION_DATE").toDateTime(), before) << i;
        EXPECT_GE(tables[i]->value("MODIFICATION_DATE").toDateTime(), before) << i;
    }
}

TEST_F(MergeTest, ALiveSourceBringsItsTargetBackButAMarkedOneDoesNot)
{
    const NodeRef live = add(point, "Live");
    const NodeRef dead = add(point, "Dead");
    add(point, "Third");
    ctx.scope.showDeleted = true;
    // Copy everything over once, then mark all of it in the target.
    const NodeRef plant2 = into.mergeSubtree(ctx, NodeRef(0, 1), false, NodeRef());
    RecycleBin(target).deleteNodes({plant2});
    RecycleBin(ctx).deleteNodes({dead});
    // The merged point, under the other database's route with ID 1.
    const NodeRef point2 = TreeReader(other).children(NodeRef(2, 1)).first().ref();
    const NodeRef route2(2, 1);

    // Siblings: every point of the route, each deciding for itself.
    into.mergeSubtree(ctx, point, true, route2);
    TreeReader t(other);
    EXPECT_FALSE(t.isMarkedDeleted(point2));
    QStringList states;
    for (const TreeRow &r : t.children(point2))
        states << r.name + (r.deleted ? " marked" : "");
    // Live sources unmark their targets, the point included; the target of the marked dead stays
    // marked.
    EXPECT_EQ(states, (QStringList {"Live", "Dead marked", "Third"}));
    Q_UNUSED(live);
    // Onto its own parent in its own database: nothing.
    EXPECT_FALSE(SubtreeCopier(ctx).mergeSubtree(ctx, point, false, route).isValid());
    // Wrong level.
    EXPECT_FALSE(into.mergeSubtree(ctx, point, false, NodeRef(1, 1)).isValid());
}

} // namespace
