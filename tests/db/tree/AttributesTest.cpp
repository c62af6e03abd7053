/*
 * Tests the attribute list of a tree node and how NodeAttributes stores it. AttributeList keeps at
 * most one entry per kind from 1 to 10, placed by 1-based row, and packs into a blob of fixed-size
 * entries with values cut to 250 bytes. NodeAttributes keeps that blob in one tbAttributes row per
 * node, found by ID and level, and for a measurement shows the list of its nearest ancestor that
 * has one.
 */
#include "TreeFixture.h"

#include "base/Texts.h"
#include "db/tree/AttributeList.h"
#include "db/tree/NodeAttributes.h"

#include <QtEndian>

namespace {

QList<int> kinds(const AttributeList &l)
{
    QList<int> k;
    for (const AttributeEntry &e : l.entries())
        k << e.kind;
    return k;
}

// Starting from the list [1, 2, 3], add puts the new kind after the given row and insert puts it
// before it; add at row 0 puts it first and add at row 3 puts it last.
TEST(AttributeListTest, AddAndInsertPositions)
{
    struct Case {
        bool add;
        int row;
        QList<int> expected;
    } const cases[] = {
        {true, 1, {1, 9, 2, 3}},  {true, 3, {1, 2, 3, 9}}, {false, 1, {9, 1, 2, 3}},
        {false, 3, {1, 2, 9, 3}}, {true, 0, {9, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        AttributeList l;
        l.add(1, 0);
        l.add(2, 1);
        l.add(3, 2);
        EXPECT_TRUE(c.add ? l.add(9, c.row) : l.insert(9, c.row));
        EXPECT_EQ(kinds(l), c.expected) << c.add << " " << c.row;
        EXPECT_FALSE(l.add(9, 1)); // a kind once only
        // Kind 11 lies outside 1 to 10, as kindName(11) below also shows, so insert refuses it.
        EXPECT_FALSE(l.insert(11, 1));
    }
    AttributeList empty;
    EXPECT_TRUE(empty.insert(4, 0));
    EXPECT_EQ(kinds(empty), QList<int> {4});
    EXPECT_TRUE(empty.remove(1));
    EXPECT_FALSE(empty.remove(1));
    EXPECT_FALSE(empty.setValue(1, "x"));
}

TEST(AttributeListTest, StoredLayoutWithCyrillicTextAndCutValues)
{
    AttributeList l;
    l.add(3, 0);
    l.add(10, 1);
    l.setValue(1, QString::fromUtf8("Цех №5"));
    l.setValue(2, QString(300, 'x'));
    EXPECT_EQ(l.at(1).value.size(), 250);
    const QByteArray bytes = l.toBytes();
    // Two bytes for the count, then per entry a two-byte kind, one length byte and 250 value
    // bytes, 253 whatever the value's length: the first entry's kind sits at 2, its length at 4
    // and its text at 5, the second's kind at 2 + 253 = 255 and its length at 257.
    ASSERT_EQ(bytes.size(), 2 + 2 * 253);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData()), 2);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 2), 3);
    EXPECT_EQ(quint8(bytes.at(4)), 6);
    EXPECT_EQ(bytes.mid(5, 6), QByteArray("\xD6\xE5\xF5 \xB9"
                                          "5"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 255), 10);
    EXPECT_EQ(quint8(bytes.at(257)), 250);
    EXPECT_EQ(AttributeList::fromBytes(bytes), l);
    // Characters the code page lacks become '?', a damaged blob keeps its complete entries.
    AttributeList odd;
    odd.add(1, 0);
    odd.setValue(1, QString::fromUtf8("a\u4e2db"));
    EXPECT_EQ(AttributeList::fromBytes(odd.toBytes()).at(0).value, "a?b");
    // The count field, the whole first entry and 10 bytes of the second: the cut second entry is
    // dropped.
    QByteArray damaged = bytes.left(2 + 253 + 10);
    EXPECT_EQ(AttributeList::fromBytes(damaged).count(), 1);
    damaged[4] = char(255); // a length beyond 250 reads 250
    EXPECT_EQ(AttributeList::fromBytes(damaged).count(), 1);
    // A single byte cannot hold the two-byte count, so nothing is read.
    EXPECT_EQ(AttributeList::fromBytes(QByteArray(1, '\0')).count(), 0);
}

TEST(AttributeListTest, TheAddMenuOffersTheKindsNotInTheList)
{
    AttributeList l;
    EXPECT_EQ(l.missingKinds().size(), 10);
    for (int k = 1; k <= 10; ++k)
        l.add(k, l.count());
    EXPECT_TRUE(l.missingKinds().isEmpty());
    EXPECT_EQ(AttributeList::kindName(4), Texts::attributeKind(4));
    EXPECT_TRUE(AttributeList::kindName(11).isEmpty());
}

class NodeAttributesTest : public TreeFixture
{
protected:
    NodeAttributes attrs {module};
    AttributeList list(int kind, const QString &value)
    {
        AttributeList l;
        l.add(kind, 0);
        l.setValue(1, value);
        return l;
    }
};

TEST_F(NodeAttributesTest, TheLastAttributeRemovedRemovesTheRow)
{
    // A plant, then a shop under it; the shop is level 1, the RECTYPE its row is located by below.
    const NodeRef shop(1, add(NodeRef(0, add(0, 0, "P").id), "S").id);
    attrs.save(shop, list(2, "x"));
    EXPECT_EQ(rows(module.tbAttributes), 1);
    module.tbAttributes.locate({"ID", "RECTYPE"}, {shop.id, 1});
    EXPECT_TRUE(module.tbAttributes.value("VERID").isNull());
    // Saving an empty list deletes the node's row rather than storing an empty blob.
    attrs.save(shop, AttributeList());
    EXPECT_EQ(rows(module.tbAttributes), 0);
    attrs.save(shop, list(3, "y"));
    EXPECT_EQ(attrs.load(shop), list(3, "y"));
    // A plant with the same ID is another node.
    EXPECT_TRUE(attrs.load(NodeRef(0, shop.id)).isEmpty());
    attrs.save(shop, AttributeList()); // saving an empty list where there is no row
    attrs.save(shop, AttributeList());
    EXPECT_EQ(rows(module.tbAttributes), 0);
}

TEST_F(NodeAttributesTest, AMeasurementShowsItsNearestAncestorsList)
{
    NodeRef plant;
    const NodeRef point = chain("A", &plant);
    const NodeRef m = add(point, "M");
    // owner starts out valid so the check below shows loadShown resets it when no ancestor has a
    // list.
    NodeRef owner(2, 2);
    EXPECT_TRUE(attrs.loadShown(m, &owner).isEmpty());
    EXPECT_FALSE(owner.isValid());
    attrs.save(plant, list(1, "plant"));
    attrs.save(NodeRef(2, 1), list(1, "route"));
    EXPECT_EQ(attrs.loadShown(m, &owner), list(1, "route"));
    EXPECT_EQ(owner, NodeRef(2, 1));
    attrs.save(point, list(1, "point"));
    EXPECT_EQ(attrs.loadShown(m), list(1, "point"));
    // A measurement never owns a row, and the point itself shows only its own.
    attrs.save(m, list(5, "m"));
    EXPECT_EQ(rows(module.tbAttributes), 3);
    EXPECT_TRUE(attrs.load(m).isEmpty());
    attrs.save(point, AttributeList());
    EXPECT_TRUE(attrs.loadShown(point).isEmpty());
}

} // namespace
