#include "TreeFixture.h"

#include "db/tree/RecycleBin.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

namespace {

class NamesTest : public TreeFixture
{
protected:
    TreeNodes nodes {ctx};
};

// The reader's queries are shared by table; reading every row of a level first (as
// removing deleted nodes does) must not change what a later look-up by name finds, or a
// transfer or merge after it would add every plant again.
TEST_F(NamesTest, LookUpsByNameFindTheSameRowsAfterEveryRowWasRead)
{
    const NodeRef plant = add(0, 0, "Plant");
    const NodeRef shop = add(plant, "Shop");
    TreeReader reader(module);
    for (int level : {0, 1}) {
        EXPECT_EQ(reader.allRows(level).size(), 1);
        const int parent = level == 0 ? 0 : plant.id;
        EXPECT_EQ(reader.idsByName(level, parent).value(level == 0 ? "Plant" : "Shop"),
                  QVector<int> {level == 0 ? plant.id : shop.id})
            << level;
    }
}

TEST_F(NamesTest, AutomaticNamesAreUniqueOverTheWholeTable)
{
    const NodeRef r1 = add(NodeRef(1, add(0, 0, "P").id), "R1");
    const NodeRef r2 = add(NodeRef(1, 1), "R2");
    add(r1, "Untitled point1");
    add(r1, "Untitled point3");
    add(r2, "Untitled point 2"); // not the same name
    add(r2, "Untitled point02"); // nor this one
    EXPECT_EQ(nodes.autoName(3), "Untitled point2");
    // Under a route that has no points the name still avoids the other route's.
    const int made = nodes.findOrCreateNode(3, r2.id, QString());
    EXPECT_EQ(nameOf(NodeRef(3, made)), "Untitled point2");
    EXPECT_EQ(nodes.findOrCreateNode(3, r2.id, "Untitled point2"), made);
    EXPECT_EQ(nodes.autoName(3), "Untitled point4");
    EXPECT_EQ(nodes.autoName(0), "Untitled plant1");
    EXPECT_EQ(nodes.autoName(4), "Untitled measurement1");
}

TEST_F(NamesTest, PathsDescriptorsAndTheirLength)
{
    const NodeRef point = chain("A");
    const NodeRef m = add(point, "M1");
    EXPECT_EQ(nodes.path(point), "APlant/AShop/ARoute/APoint");
    EXPECT_EQ(nodes.path(m), "APlant/AShop/ARoute/APoint");
    EXPECT_EQ(nodes.descriptorText(m), "APlant/AShop/ARoute/APoint (M1)");
    EXPECT_EQ(nodes.path(NodeRef(1, 1)), "APlant/AShop");
    const NodeRef deep = add(NodeRef(2, 1), QString(50, 'p'));
    module.tbFactory.locate("ID", 1);
    module.tbFactory.edit();
    module.tbFactory.setValue("NAME", QString(50, 'f'));
    module.tbFactory.post();
    for (int level = 1; level < 3; ++level) {
        DbTable *t = module.levelTable(level);
        t->locate("ID", 1);
        t->edit();
        t->setValue("NAME", QString(50, char('0' + level)));
        t->post();
    }
    const QString full = QString(50, 'f') + "/" + QString(50, '1') + "/" + QString(50, '2') + "/" + QString(50, 'p');
    EXPECT_EQ(nodes.path(deep), full); // 203 characters: whole
    EXPECT_EQ(TreeNodes::joinPath({full, full}).size(), 255);
}

TEST_F(NamesTest, FindingNodesByPath)
{
    const NodeRef point = chain("A");
    const NodeRef m = add(point, "M1");
    const NodeRef twin = add(NodeRef(2, 1), "APoint");
    EXPECT_EQ(nodes.findByPath("APlant/AShop/ARoute/APoint/M1"), QVector<NodeRef> {m});
    EXPECT_EQ(nodes.findByPath("APlant/AShop/ARoute/APoint (M1)"), QVector<NodeRef> {m});
    EXPECT_EQ(nodes.findByPath("APlant/AShop/ARoute/APoint"), (QVector<NodeRef> {point, twin}));
    EXPECT_TRUE(nodes.findByPath("APlant/Nope").isEmpty());
    EXPECT_TRUE(nodes.findByPath("").isEmpty());
    EXPECT_TRUE(nodes.findByPath("APlant//ARoute").isEmpty());
    EXPECT_EQ(nodes.findByPath("APlant"), QVector<NodeRef> {NodeRef(0, 1)});
    // A point whose own name looks like a descriptor: both readings are offered.
    const NodeRef odd = add(NodeRef(2, 1), "APoint (M1)");
    EXPECT_EQ(nodes.findByPath("APlant/AShop/ARoute/APoint (M1)"), (QVector<NodeRef> {odd, m}));
    // Names holding parentheses or slashes themselves.
    const NodeRef fft = add(point, "complex - FFT Int1 (400)");
    const NodeRef dated = add(point, "2024/03/05 10:20:30 - FFT Int1 (400)");
    const NodeRef inOdd = add(odd, "M2");
    struct Case {
        QString path;
        QVector<NodeRef> found;
    } const cases[] = {
        {"APlant/AShop/ARoute/APoint (complex - FFT Int1 (400))", {fft}},
        {"APlant/AShop/ARoute/APoint/complex - FFT Int1 (400)", {fft}},
        {"APlant/AShop/ARoute/APoint (2024/03/05 10:20:30 - FFT Int1 (400))", {dated}},
        {"APlant/AShop/ARoute/APoint/2024/03/05 10:20:30 - FFT Int1 (400)", {dated}},
        {"APlant/AShop/ARoute/APoint (M1) (M2)", {inOdd}},
        {"APlant/AShop/ARoute/APoint (complex - FFT Int1 (401))", {}},
        {"APlant/AShop/ARoute/APoint (complex - FFT Int1", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nodes.findByPath(c.path), c.found) << qPrintable(c.path);
}

TEST_F(NamesTest, FindOrCreateReusesUnmarksOrAppends)
{
    const NodeRef plant = add(0, 0, "Plant");
    add(plant, "Shop");
    const NodeRef second = add(plant, "Shop");
    RecycleBin(ctx).deleteNodes({NodeRef(1, 1)});
    observer.take();
    EXPECT_EQ(nodes.findOrCreateNode(1, plant.id, "Shop"), 1); // the first, even though marked
    EXPECT_FALSE(marked(NodeRef(1, 1)));
    EXPECT_EQ(observer.take(), QStringList {"unmarked 1:1"});
    EXPECT_EQ(nodes.findOrCreateNode(1, plant.id, "shop"), second.id + 1); // case counts
    EXPECT_EQ(nodes.findOrCreateNode(0, 0, "Plant"), plant.id);
    EXPECT_EQ(observer.take(), QStringList {"added 1:3 under 0:1 'shop'"});
}

TEST_F(NamesTest, AddAndRenameReportTheirRows)
{
    const NodeRef plant = nodes.addNode(NodeRef(), "P");
    const NodeRef shop = nodes.addNode(plant, "S");
    nodes.renameNode(shop, "S2");
    EXPECT_EQ(nameOf(shop), "S2");
    EXPECT_TRUE(nodes.siblingNameExists(plant, 1, "S2"));
    EXPECT_FALSE(nodes.siblingNameExists(plant, 1, "S"));
    EXPECT_EQ(observer.take(),
              (QStringList {"added 0:1 under -1:0 'P'", "added 1:1 under 0:1 'S'", "updated 1:1 'S2'"}));
    EXPECT_THROW(nodes.addNode(NodeRef(2, 9), "x"), DatabaseError);
    EXPECT_THROW(nodes.renameNode(NodeRef(2, 9), "x"), DatabaseError);
}

// Names are cut to the name field when stored; a longer name must meet its siblings as
// it will be stored, or two siblings end up with the same name.
TEST_F(NamesTest, LongNamesAreComparedAsTheyWillBeStored)
{
    const NodeRef plant = nodes.addNode(NodeRef(), "P");
    const int length = nodes.nameLength(NodeLevel::Workshop);
    ASSERT_GT(length, 0);
    const QString stem(length, 's');
    const NodeRef shop = nodes.addNode(plant, stem + "1");
    EXPECT_EQ(nameOf(shop), stem);
    EXPECT_TRUE(nodes.siblingNameExists(plant, NodeLevel::Workshop, stem + "2"));
    bool created = true;
    EXPECT_EQ(nodes.findOrCreateNode(NodeLevel::Workshop, plant.id, stem + "3", &created), shop.id);
    EXPECT_FALSE(created);
    EXPECT_EQ(nodes.storedName(NodeLevel::Workshop, stem + "4"), stem);
}

// A template is a set-up, not a measurement: it has no creation or modification date.
TEST_F(NamesTest, TemplatesHaveNoDates)
{
    const NodeRef point = chain("T");
    const NodeRef added = nodes.addTemplate(point, 1, MeasurementType::Fft, QByteArray());
    EXPECT_EQ(nameOf(added), "1899/12/30 00:00:00 - FFT");
    ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, added.id));
    EXPECT_TRUE(module.tbMeas.value("CREATION_DATE").isNull());
    EXPECT_TRUE(module.tbMeas.value("MODIFICATION_DATE").isNull());
    EXPECT_TRUE(module.tbMeas.value("IS_TEMPLATE").toBool());
    // The table's date events still work for the rows after it.
    const NodeRef measured = add(point, "M");
    ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, measured.id));
    EXPECT_FALSE(module.tbMeas.value("MODIFICATION_DATE").isNull());
}

} // namespace
