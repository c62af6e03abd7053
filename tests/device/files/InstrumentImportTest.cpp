#include "InstrumentFixtures.h"
#include "db/tree/TreeFixture.h"

#include "db/tree/TreeNodes.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/InstrumentImport.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"

#include <QTemporaryDir>

using namespace Fixtures;

namespace {

class InstrumentImportTest : public TreeFixture
{
protected:
    // Every measurement as "path (name)".
    QStringList measurements()
    {
        QStringList out;
        TreeNodes nodes(ctx);
        TreeReader reader(module);
        std::function<void(const NodeRef &)> walk = [&](const NodeRef &n) {
            for (const TreeRow &r : reader.children(n)) {
                if (r.ref().level == NodeLevel::Measurement)
                    out << nodes.descriptorText(r.ref());
                else
                    walk(r.ref());
            }
        };
        walk(NodeRef());
        out.sort();
        return out;
    }

    QByteArray image()
    {
        ImageWriter w;
        w.node(1, 0, 1, QStringLiteral("Маршрут А"));
        w.node(2, 1, 1, QStringLiteral("Точка 1"));
        w.node(3, 0, 2, QStringLiteral("Route B"));
        w.node(4, 1, 2, QStringLiteral("Pt"));
        w.routePath(1, QStringLiteral("Завод"), QStringLiteral("Цех 5"));
        const int t = w.first(1, 1, 1, 11, 10);
        LeBytes::setU16(w.image, t + 12, 3000);
        LeBytes::setU8(w.image, t + 14, 4);
        QByteArray remark;
        Cp866::fromUnicode(QStringLiteral("замечание"), &remark);
        w.image.replace(t + 86, remark.size(), remark);
        const int f = w.first(1, 1, 2, 4, 11);
        LeBytes::setU16(w.image, f + 12 + 20, 100); // ValueCount
        LeBytes::setU16(w.image, f + 12 + 64, 400); // MaxFrequency
        w.cluster(1, 1, 2, 2, 4);
        w.cluster(1, 1, 3, 2, 4);
        w.first(1, 2, 3, 2, 12);
        return w.image;
    }
};

} // namespace

TEST_F(InstrumentImportTest, MemoryImageTwiceAddsNothing)
{
    const QByteArray img = image();
    QString missing;
    EXPECT_TRUE(InstrumentImport::FindRoutesWithoutPath(img, &missing));
    EXPECT_EQ(missing, QStringLiteral("\"Route B\"\n"));

    const auto first = InstrumentImport::ApplyMemoryImage(ctx, img, "090101000", false, "Shop", "Plant");
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.written, 3);
    const QStringList rows = measurements();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("Plant/Shop/Route B/Pt (2024/03/15 12:30:00 - "))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("Завод/Цех 5/Маршрут А/Точка 1 (2024/03/15 10:30:00 - ")));
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("FFT Lin (400)"))) << rows.at(2).toStdString();

    const auto again = InstrumentImport::ApplyMemoryImage(ctx, img, "090101000", false, "Shop", "Plant");
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(measurements(), rows);
}

TEST_F(InstrumentImportTest, BrokenImagesNeverCrash)
{
    QByteArray img = image();
    for (int cut : {0, 100, 3900, 32768 + 50, 32768 + 300})
        InstrumentImport::ApplyMemoryImage(ctx, img.left(cut), QString(), true, "S", "P");
    // Nodes and clusters with numbers no entry has.
    for (int i = 0; i < 3824; ++i)
        img[i] = char(i * 37);
    QString list;
    InstrumentImport::FindRoutesWithoutPath(img, &list);
    const auto r = InstrumentImport::ApplyMemoryImage(ctx, img, QString(), false, "S", "P");
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
}

TEST_F(InstrumentImportTest, FolderImportNamesPlacesAndSkipsTheSecondTime)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/Plant/Shop/Route/Point/m1.fft", twoChannel(8, 1, false));
    writeFile(root + "/Plant/Shop/Route/Point/t.tac", tac(1200));
    writeFile(root + "/Zavod/upperlvl.fld", fld(0, {QStringLiteral("Завод Н"), QStringLiteral("Цех 2")}));
    writeFile(root + "/Zavod/Tseh/Route 7/P 1/b.b77", b77(10, 20, 50, 1000, 5));
    writeFile(root + "/Plant/Shop/Route/Point/bad.bal", QByteArray(3, '\x7f'));
    RouteTemplate t;
    t.pointPath = "Plant/Shop/Route/Templ";
    t.type = 4;
    t.header = QByteArray(74, '\0');
    t.name = "Spec";
    writeFile(root + "/routes.src", WriteRouteFile({*TemplateToRouteEntry(t, "Plant/Shop/Route/Templ (Spec)", 2)}, 2));

    QStringList list;
    ASSERT_GT(InstrumentFileSet::ScanInstrumentFolder(root, InstrumentFileSet::MeasurementMask, list), 0);
    InstrumentFileSet::ScanInstrumentFolder(root, InstrumentFileSet::RouteMask, list);
    QStringList warnings;
    const auto files = InstrumentFileSet::LoadInstrumentFiles(root, list, &warnings);
    const auto first = InstrumentImport::ApplyInstrumentFiles(ctx, files, NodeRef());
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    const QStringList rows = measurements();
    EXPECT_EQ(first.written.size(), rows.size());
    const QStringList want{"Plant/Shop/Route/Point (bad - ", "Plant/Shop/Route/Point (m1 - ", "Plant/Shop/Route/Point (t - ",
                           "Plant/Shop/Route/Templ (Spec)", "Завод Н/Цех 2/Route 7/P 1 (b - "};
    ASSERT_EQ(rows.size(), want.size()) << rows.join('|').toStdString();
    for (int i = 0; i < want.size(); ++i)
        EXPECT_TRUE(rows.at(i).startsWith(want.at(i))) << rows.at(i).toStdString();
    EXPECT_TRUE(rows.at(1).endsWith(" A)")) << rows.at(1).toStdString();

    const auto again = InstrumentImport::ApplyInstrumentFiles(ctx, files, NodeRef());
    EXPECT_TRUE(again.written.isEmpty());
    EXPECT_EQ(again.skipped, rows.size());
    EXPECT_EQ(measurements(), rows);
}
