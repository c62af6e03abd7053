/*
 * Tests PictureFormats' recognition of picture signatures and its file extensions, and
 * MarkerGeometry's placement of a picture and its marker in a frame. It also tests PictureStore's
 * pictures, node links, link remarks and alarm markers in the fixture's module. The samples come
 * from PictureSamples, so every WMF and EMF here is a whole file. Before each test,
 * PictureStoreTest adds a plant, a chain down to a point, and two pictures.
 */
#include "db/tree/TreeFixture.h"

#include "db/DbColumns.h"
#include "db/tree/MarkerGeometry.h"
#include "db/tree/PictureFormat.h"
#include "db/tree/PictureSamples.h"
#include "db/tree/PictureStore.h"
#include "db/tree/TreeNodes.h"

namespace {

// Pads with zeros to 64 bytes by default, so a short signature still has bytes behind it. A
// smaller padTo keeps the data short, as the truncated cases need.
QByteArray bytes(std::initializer_list<int> values, int padTo = 64)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    if (b.size() < padTo)
        b.append(QByteArray(padTo - b.size(), '\0'));
    return b;
}

// A BITMAPFILEHEADER followed by the size of a BITMAPINFOHEADER.
QByteArray bmpHeader(int infoSize)
{
    // 'B' 'M', then the file size at byte 2, the pixel offset at byte 10 and the info header size
    // at byte 14. The cases vary only the last of these.
    return bytes({'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, infoSize, 0, 0, 0});
}

} // namespace

TEST(PictureFormatTest, RecognisesTheFormatsByTheirSignatures)
{
    const struct {
        const char *what;
        QByteArray data;
        PictureFormat expected;
        const char *extension;
    } cases[] = {
        {"GIF87a", QByteArray("GIF87a\x10\0\x10\0", 10), PictureFormat::Gif, "gif"},
        {"GIF89a", QByteArray("GIF89a\x10\0\x10\0", 10), PictureFormat::Gif, "gif"},
        {"JFIF", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}), PictureFormat::Jpeg, "jpg"},
        {"Exif JPEG", bytes({0xFF, 0xD8, 0xFF, 0xE1}), PictureFormat::Jpeg, "jpg"},
        {"BMP v3", bmpHeader(40), PictureFormat::Bmp, "bmp"},
        {"BMP core", bmpHeader(12), PictureFormat::Bmp, "bmp"},
        {"BMP v5", bmpHeader(124), PictureFormat::Bmp, "bmp"},
        {"ICO", bytes({0, 0, 1, 0, 1, 0, 16, 16}), PictureFormat::Ico, "ico"},
        {"PNG", bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), PictureFormat::Png, "png"},
        {"placeable WMF", PictureSamples::wmf(40, 30), PictureFormat::Wmf, "wmf"},
        {"EMF", PictureSamples::emf(40, 30), PictureFormat::Emf, "emf"},
        // Garbage and near misses.
        {"empty", QByteArray(), PictureFormat::Unknown, ""},
        {"text", QByteArray("This is not a picture at all, only some words."), PictureFormat::Unknown, ""},
        {"GIF90a", QByteArray("GIF90a\x10\0\x10\0", 10), PictureFormat::Unknown, ""},
        {"two JPEG bytes", bytes({0xFF, 0xD8}, 2), PictureFormat::Unknown, ""},
        {"BM with a text after it", QByteArray("BM this is a bookmark file"), PictureFormat::Unknown, ""},
        {"cursor (type 2)", bytes({0, 0, 2, 0, 1, 0}), PictureFormat::Unknown, ""},
        {"icon without images", bytes({0, 0, 1, 0, 0, 0}), PictureFormat::Unknown, ""},
        {"WMF key only", bytes({0xD7, 0xCD, 0xC6, 0x9A}, 4), PictureFormat::Unknown, ""},
        {"EMF record without signature", bytes({1, 0, 0, 0, 88, 0, 0, 0}, 88), PictureFormat::Unknown, ""},
        {"truncated PNG", bytes({0x89, 'P', 'N', 'G'}, 4), PictureFormat::Unknown, ""},
    };
    // Each case also checks the extension of the expected format; Unknown maps to an empty
    // extension.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PictureFormats::recognise(c.data), c.expected);
        EXPECT_EQ(PictureFormats::extension(c.expected), QString::fromLatin1(c.extension));
    }
}

TEST(PictureFormatTest, ExportNameTakesTheFormatsExtension)
{
    // Only the file name's last suffix is replaced, one is added when there is none, and dots in
    // folder names are left alone.
    EXPECT_EQ(PictureFormats::withExtension("/tmp/plan.bmp", PictureFormat::Jpeg), "/tmp/plan.jpg");
    EXPECT_EQ(PictureFormats::withExtension("/tmp/plan", PictureFormat::Gif), "/tmp/plan.gif");
    EXPECT_EQ(PictureFormats::withExtension("/tmp/a.b/plan.x.wmf", PictureFormat::Emf), "/tmp/a.b/plan.x.emf");
}

TEST(MarkerGeometryTest, PlacesPictureAndMarkerInTheFrame)
{
    // In the "twice as wide" case, the ratios are 400/800 = 0.5 and 300/300 = 1. The picture is
    // scaled by 0.5 to 400 x 150 and centred at y = (300 - 150) / 2 = 75. The marker (100, 50)
    // becomes (50, 25) + (0, 75) = (50, 100).
    const struct {
        const char *what;
        QSize frame, picture;
        QPoint marker;
        bool stretched;
        QRect picturePlace;
        QPoint markerPlace;
    } cases[] = {
        // Smaller: natural size, centred; halves go to the even neighbour.
        {"smaller", {400, 300}, {200, 100}, {10, 20}, false, {100, 100, 200, 100}, {110, 120}},
        {"odd difference, 2.5 -> 2", {205, 105}, {200, 100}, {0, 0}, false, {2, 2, 200, 100}, {2, 2}},
        {"odd difference, 3.5 -> 4", {207, 107}, {200, 100}, {5, 5}, false, {4, 4, 200, 100}, {9, 9}},
        {"as large as the frame", {300, 200}, {300, 200}, {7, 8}, false, {0, 0, 300, 200}, {7, 8}},
        {"as wide, lower", {300, 200}, {300, 100}, {7, 8}, false, {0, 50, 300, 100}, {7, 58}},
        // Larger in one direction: scaled by the smaller ratio, the marker's offset with it.
        {"twice as wide", {400, 300}, {800, 300}, {100, 50}, true, {0, 75, 400, 150}, {50, 100}},
        {"taller", {400, 300}, {300, 600}, {30, 61}, true, {125, 0, 150, 300}, {140, 30}},
        {"marker offset rounds half to even", {100, 100}, {200, 200}, {5, 7}, true, {0, 0, 100, 100}, {2, 4}},
        {"empty picture", {100, 100}, {0, 0}, {5, 5}, false, {50, 50, 0, 0}, {55, 55}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MarkerGeometry::Placement p = MarkerGeometry::place(c.frame, c.picture);
        EXPECT_EQ(p.stretched, c.stretched);
        EXPECT_EQ(p.picture, c.picturePlace);
        EXPECT_EQ(MarkerGeometry::markerInFrame(p, c.marker), c.markerPlace);
    }
}

TEST(MarkerGeometryTest, DropCentresTheMarkerAndNeverGoesNegative)
{
    // Each coordinate is reduced by 8 and clamped at 0: (100, 50) gives (92, 42) and 3 gives 0.
    EXPECT_EQ(MarkerGeometry::markerFromDrop({100, 50}), QPoint(92, 42));
    EXPECT_EQ(MarkerGeometry::markerFromDrop({3, 100}), QPoint(0, 92));
    EXPECT_EQ(MarkerGeometry::markerFromDrop({-40, -1}), QPoint(0, 0));
}

class PictureStoreTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        plant = add(0, 0, "Plant");
        point = add(3, add(2, add(1, plant.id, "Shop").id, "Route").id, "Pump");
        pictureA = store.addPicture("Layout", PictureSamples::wmf(64, 48));
        pictureB = store.addPicture("Drawing", PictureSamples::emf(64, 48));
    }
    int rows(DbTable &t)
    {
        TreeNodes::showAllRows(t);
        return t.recordCount();
    }
    // Deletes through the table rather than the store, so the last test shows that removing a
    // node's row clears its link and marker.
    void deleteRow(DbTable &t, int id)
    {
        ASSERT_TRUE(TreeNodes::gotoRow(t, id));
        t.remove();
    }

    // The store is built with the fixture, before SetUp adds its rows.
    PictureStore store {module};
    NodeRef plant, point;
    int pictureA = 0, pictureB = 0;
};

TEST_F(PictureStoreTest, RefusesBytesThatAreNoPicture)
{
    // Plain text throws FormatError and empty data throws OrvantaError. Neither adds a row, so
    // only the two SetUp pictures remain.
    EXPECT_THROW(store.addPicture("notes", QByteArray("plain text, no picture")), FormatError);
    EXPECT_THROW(store.addPicture("empty", QByteArray()), OrvantaError); // the required field
    EXPECT_EQ(rows(module.tbPictures), 2);
    // Bytes that fail the check leave the old picture data in place.
    EXPECT_THROW(store.updatePicture(pictureA, "Layout", QString(), "garbage"), FormatError);
    EXPECT_EQ(store.pictureData(pictureA), PictureSamples::wmf(64, 48));
}

TEST_F(PictureStoreTest, NewRowWithoutNameIsUnnamed)
{
    const int id = store.addPicture(QString(), PictureSamples::wmf(8, 8));
    EXPECT_EQ(store.picture(id)->name, "[Unnamed picture]");
}

TEST_F(PictureStoreTest, MarkerRowIsLocatedAndNegativeCoordinatesStoredAsZero)
{
    // A node keeps one marker row: the second call replaces the first, and each negative
    // coordinate is stored as 0.
    store.setAlarmMarker(point, "bearing", -5, 12);
    store.setAlarmMarker(point, "bearing 2", 30, -1);
    EXPECT_EQ(rows(module.tbAlarms), 1);
    const auto m = store.alarmMarker(point);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->position, QPoint(30, 0));
    EXPECT_EQ(m->remark, "bearing 2");
    store.setAlarmMarker(point, "x", -7, -8);
    EXPECT_EQ(store.alarmMarker(point)->position, QPoint(0, 0));
}

TEST_F(PictureStoreTest, NewPictureKeepsTheLinkRemarkAndTheMarker)
{
    store.setPictureLink(point, pictureA);
    store.setLinkRemark(point, "seen from the pump");
    store.setAlarmMarker(point, "hint", 20, 25);
    // Pointing the node at another picture updates its single link row and keeps the remark and
    // the marker.
    store.setPictureLink(point, pictureB);
    EXPECT_EQ(rows(module.tbPictureLinks), 1);
    const auto p = store.nodePicture(point);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pictureId, pictureB);
    EXPECT_EQ(p->linkRemark, "seen from the pump");
    EXPECT_EQ(p->data, PictureSamples::emf(64, 48));
    EXPECT_EQ(store.alarmMarker(point)->position, QPoint(20, 25));
}

TEST_F(PictureStoreTest, DeletingAPictureRemovesItsLinksButKeepsMarkers)
{
    store.setPictureLink(point, pictureA);
    store.setPictureLink(plant, pictureA);
    store.setAlarmMarker(point, "hint", 3, 4);
    const NodeRef other = add(1, plant.id, "Other shop");
    store.setPictureLink(other, pictureB);
    // Deleting a picture removes its links on every node but not other pictures' links or the
    // node's marker. A second delete of the same id returns false.
    EXPECT_TRUE(store.deletePicture(pictureA));
    EXPECT_FALSE(store.nodePicture(point));
    EXPECT_FALSE(store.nodePicture(plant));
    EXPECT_TRUE(store.nodePicture(other));
    EXPECT_EQ(rows(module.tbPictureLinks), 1);
    EXPECT_TRUE(store.alarmMarker(point));
    EXPECT_FALSE(store.deletePicture(pictureA));
}

TEST_F(PictureStoreTest, RemovingANodesPictureRemovesLinkAndMarkerButNotThePicture)
{
    store.setPictureLink(point, pictureA);
    store.setAlarmMarker(point, "hint", 3, 4);
    // Removing a node's picture drops its link and marker but not the picture row; a repeat with
    // nothing left is harmless.
    store.removeNodePicture(point);
    EXPECT_FALSE(store.nodePicture(point));
    EXPECT_FALSE(store.alarmMarker(point));
    EXPECT_TRUE(store.picture(pictureA));
    store.removeNodePicture(point); // nothing left: no error
}

TEST_F(PictureStoreTest, DeletingANodeRemovesItsLinkAndMarker)
{
    store.setPictureLink(point, pictureA);
    store.setAlarmMarker(point, "hint", 3, 4);
    store.setPictureLink(plant, pictureA);
    deleteRow(module.tbLocation, point.id);
    EXPECT_FALSE(store.nodePicture(point));
    EXPECT_FALSE(store.alarmMarker(point));
    EXPECT_TRUE(store.nodePicture(plant));
    // Only the plant remains linked to picture A after the point's row is gone.
    EXPECT_EQ(store.linkedNodes(pictureA), QVector<NodeRef> {plant});
}
