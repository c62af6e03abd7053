/*
 * Tests the building of the image that is written to an instrument. WriteSelection turns marked
 * tree nodes into per-level node lists. MemoryImageBuilder lays those lists out as a node table,
 * read back with TNodes, and 128-byte clusters from the first data page, read back with TCluster.
 * The fixture tree holds a plant, a workshop, two routes, three points and four measurements,
 * three of them template rows. Each test marks some of them and checks bytes at fixed offsets.
 */
#include "db/tree/TreeFixture.h"

#include "TemplateRow.h"

#include "device/MemoryImageBuilder.h"
#include "device/SerialLink.h"
#include "device/WriteSelection.h"
#include "meas/Cp866.h"
#include "meas/LeBytes.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"

namespace {

class MemoryImageBuilderTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        plant = add(0, 0, QStringLiteral("Завод"));
        shop = add(plant, QStringLiteral("Цех 1"));
        routeA = add(shop, QStringLiteral("Маршрут А с длинным именем"));
        p1 = add(routeA, QStringLiteral("Насос 1"));
        p2 = add(routeA, QStringLiteral("P2"));
        routeB = add(shop, QStringLiteral("Route B"));
        p3 = add(routeB, QStringLiteral("P3"));
        t1 = addTemplateRow(module, p1, QStringLiteral("T1"), 1, 4, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        // m2 is added as a plain node, not a template row. It is still listed among the
        // measurements of a selection, but it is never marked for writing.
        m2 = add(p1, QStringLiteral("not marked"));
        t3 = addTemplateRow(module, p2, QStringLiteral("T3"), 1, 4, QDateTime(QDate(1999, 12, 31), QTime(1, 0)));
        t4 = addTemplateRow(module, p3, QStringLiteral("T4"), 1, 4, QDateTime(QDate(2030, 1, 1), QTime(1, 0)));
    }

    NodeRef plant, shop, routeA, routeB, p1, p2, p3, t1, m2, t3, t4;
};

// Encodes to CP866 at one byte per character, cuts to size bytes and fills up with pad. For
// example, the 26-character route name keeps its first 14 bytes, and "P2" gets 12 pad bytes.
QByteArray oem(const QString &text, int size, char pad)
{
    QByteArray b;
    Cp866::fromUnicode(text, &b);
    b = b.left(size);
    return b + QByteArray(size - b.size(), pad);
}

} // namespace

TEST_F(MemoryImageBuilderTest, SelectionListsAncestorsDescendantsAndRedirectsMarks)
{
    // A point marked after a route stands for its route; the route brings its subtree.
    const WriteSelection sel = WriteSelection::fromMarks(ctx, {routeB, p1, NodeRef(3, 9999)});
    EXPECT_EQ(sel.level, NodeLevel::Route);
    EXPECT_EQ(sel.marked, (QVector<NodeRef> {routeB, routeA}));
    EXPECT_EQ(sel.at(0), QVector<NodeRef> {plant});
    EXPECT_EQ(sel.at(1), QVector<NodeRef> {shop});
    // The lists follow the marked order, route B's point first and then route A's. Level 4 brings
    // every measurement under them, m2 included.
    EXPECT_EQ(sel.at(3), (QVector<NodeRef> {p3, p1, p2}));
    EXPECT_EQ(sel.at(4), (QVector<NodeRef> {t4, t1, m2, t3}));
    // A workshop marked after points stands for its points.
    const WriteSelection down = WriteSelection::fromMarks(ctx, {p3, shop});
    // The workshop expands to p3, p1 and p2, but p3 is already marked, so it appears once.
    EXPECT_EQ(down.marked, (QVector<NodeRef> {p3, p1, p2}));
    EXPECT_TRUE(WriteSelection::fromMarks(ctx, {}).isEmpty());
}

TEST_F(MemoryImageBuilderTest, MarkedMeasurementsBecomeNodesAndClusters)
{
    const WriteSelection sel = WriteSelection::fromMarks(ctx, {t1, t3, t4});
    const QDate today(2025, 1, 2);
    // The marks are at the measurement level, so only t1, t3 and t4 become measurement clusters;
    // today dates the route path clusters.
    const MemoryImageBuilder::Result r = MemoryImageBuilder::buildMemoryImage(ctx, sel, 1, 19200, today);
    ASSERT_EQ(r.status, MemoryImageBuilder::Result::Built);
    // One page, five clusters (three measurements, two route paths), rounded to 4096.
    EXPECT_EQ(r.image.size(), 36864);
    // At 19200 baud the code byte is 1; at 4800 in the next test it is 5.
    EXPECT_EQ(quint8(r.image[MemoryImageBuilder::BaudCodeOffset]), 1);

    const TNodes nodes(r.image);
    struct Entry {
        int parent;
        int route;
        QString name;
    } entries[] = {
        {0, 1, QStringLiteral("Маршрут А с длинным именем")},
        {1, 1, QStringLiteral("Насос 1")},
        {2, 1, QStringLiteral("P2")},
        {0, 2, QStringLiteral("Route B")},
        {3, 2, QStringLiteral("P3")},
        {0, 0, QString()},
    };
    // Node entries count from 1. Names are 14 bytes padded with spaces, and entry 6, after the
    // last point, is all zero.
    for (int i = 0; i < 6; ++i) {
        const TNodes::Entry &e = nodes.entry(i + 1);
        EXPECT_EQ(e.parent, entries[i].parent) << i;
        EXPECT_EQ(e.route, entries[i].route) << i;
        EXPECT_EQ(e.name, entries[i].route ? oem(entries[i].name, 14, ' ') : QByteArray(14, '\0')) << i;
    }

    struct Cluster {
        int point;
        int route;
        int number;
        int type;
        QDate date;
    } clusters[] = {
        {1, 1, 1, 4, QDate(2024, 5, 6)}, {2, 1, 2, 4, QDate(1999, 12, 31)},
        {2, 1, 3, 170, today},           {3, 2, 4, 4, QDate(2030, 1, 1)},
        {3, 2, 5, 170, today},           {0, 0, 0, 0, QDate()},
    };
    for (int i = 0; i < 6; ++i) {
        // Clusters start at 32768, one every 128 bytes. measurementNo runs from 1 to 5 across both
        // routes, and each route's path cluster (type 170) follows the measurements of its last
        // point.
        const TCluster c = TCluster::fromImage(r.image, 32768 + 128 * i);
        EXPECT_EQ(c.pointNo, clusters[i].point) << i;
        EXPECT_EQ(c.routeNo, clusters[i].route) << i;
        EXPECT_EQ(c.measurementNo, clusters[i].number) << i;
        EXPECT_EQ(c.type, clusters[i].type) << i;
        if (!clusters[i].type)
            continue;
        EXPECT_EQ(c.sequence, 1) << i;
        const QDate d = clusters[i].date;
        EXPECT_EQ(c.year, d.year() % 100) << i;
        EXPECT_EQ(c.month, d.month()) << i;
        EXPECT_EQ(c.day, d.day()) << i;
        // The time of day is not kept: t1, created at 07:08:09, still reads 0:0:0. Only the year
        // mod 100, the month and the day remain.
        EXPECT_EQ(c.hour + c.minute + c.second, 0) << i;
        // Each cluster ends with a CRC16 of bytes 6..125, stored low byte first at offset 126.
        EXPECT_EQ(LeBytes::u16(c.raw, 126), SerialLink::crc16(c.raw.mid(6, 120))) << i;
    }
    const TCluster first = TCluster::fromImage(r.image, 32768);
    // Header offset 20 carries the 400 lines from the template row. The text field holds the
    // remark, zero-padded to 40 bytes.
    EXPECT_EQ(LeBytes::u16(first.header(), 20), 400);
    EXPECT_EQ(first.text(), oem(QStringLiteral("замечание T1"), 40, '\0'));
    const TCluster path = TCluster::fromImage(r.image, 32768 + 2 * 128);
    // In a path cluster, byte 32 is 1, and the text is the plant and workshop names, 20 bytes
    // each, padded with spaces.
    EXPECT_EQ(quint8(path.raw[32]), 1);
    EXPECT_EQ(path.text(), oem(QStringLiteral("Завод"), 20, ' ') + oem(QStringLiteral("Цех 1"), 20, ' '));
}

TEST_F(MemoryImageBuilderTest, MarkedRouteWritesStructureOnlyFromPageP)
{
    // Measurements under a marked route are not written; the count of clusters is the
    // routes' path clusters alone, placed from page p.
    const WriteSelection sel = WriteSelection::fromMarks(ctx, {routeA});
    // Page 3 puts the clusters at 3 × 32768 = 98304 and leaves pages 1 and 2 zero. The one path
    // cluster then rounds the image up by 4096.
    const MemoryImageBuilder::Result r = MemoryImageBuilder::buildMemoryImage(ctx, sel, 3, 4800);
    ASSERT_EQ(r.status, MemoryImageBuilder::Result::Built);
    EXPECT_EQ(r.image.size(), 3 * 32768 + 4096);
    EXPECT_EQ(quint8(r.image[MemoryImageBuilder::BaudCodeOffset]), 5);
    EXPECT_EQ(r.image.mid(32768, 2 * 32768), QByteArray(2 * 32768, '\0'));
    const TCluster c = TCluster::fromImage(r.image, 3 * 32768);
    EXPECT_TRUE(c.isRoutePath());
    EXPECT_EQ(c.pointNo, 2);
    EXPECT_EQ(c.measurementNo, 1);
    EXPECT_EQ(TCluster::fromImage(r.image, 3 * 32768 + 128).type, 0);
    // Only route A and its two points fill entries 1 to 3, so entry 4 is empty.
    EXPECT_EQ(TNodes(r.image).entry(4).route, 0);
}

TEST_F(MemoryImageBuilderTest, NodeLimitAndEmptySelections)
{
    // A plant alone has no workshop: nothing to write, no message.
    const NodeRef lone = add(0, 0, QStringLiteral("Lone"));
    // The selection is not empty, yet it yields nothing to write, and Empty comes with no message
    // text.
    MemoryImageBuilder::Result r =
        MemoryImageBuilder::buildMemoryImage(ctx, WriteSelection::fromMarks(ctx, {lone}), 1, 9600);
    EXPECT_EQ(r.status, MemoryImageBuilder::Result::Empty);
    EXPECT_TRUE(r.message.isEmpty());

    // Workshop + route + points: 238 are accepted, 239 refused.
    const NodeRef w = add(lone, QStringLiteral("W"));
    const NodeRef route = add(w, QStringLiteral("R"));
    // One route plus 236 points fill entries 1..237, which is why entry 237 is checked. The next
    // point added pushes the count over the limit.
    for (int i = 0; i < 236; ++i)
        add(route, QStringLiteral("P%1").arg(i));
    r = MemoryImageBuilder::buildMemoryImage(ctx, WriteSelection::fromMarks(ctx, {w}), 1, 115200);
    EXPECT_EQ(r.status, MemoryImageBuilder::Result::Built);
    EXPECT_EQ(TNodes(r.image).entry(237).route, 1);
    add(route, QStringLiteral("one too many"));
    r = MemoryImageBuilder::buildMemoryImage(ctx, WriteSelection::fromMarks(ctx, {w}), 1, 115200);
    EXPECT_EQ(r.status, MemoryImageBuilder::Result::TooManyNodes);
    // The refusal text is exact, with CRLF between its two sentences.
    EXPECT_EQ(r.message,
              QStringLiteral("Too many selected nodes - more than 239.\r\nUploading into device is not available!"));
}
