#include "FolderGenerator.h"
#include "InstrumentFixtures.h"
#include "MemoryImageFixture.h"
#include "db/tree/TreeFixture.h"

#include "db/DbColumns.h"
#include "db/UnfinishedOperation.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeNodes.h"
#include "device/DriveInstrument.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/InstrumentImport.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TCluster.h"
#include "meas/TFirstClusterRec.h"

#include <QTemporaryDir>

using namespace InstrumentFixtures;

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
        MemoryImageFixture w;
        const int routeA = w.route(QStringLiteral("Маршрут А"));
        const int point1 = w.point(routeA, QStringLiteral("Точка 1"));
        const int routeB = w.route(QStringLiteral("Route B"));
        const int pointB = w.point(routeB, QStringLiteral("Pt"));
        w.routePath(routeA, QStringLiteral("Завод"), QStringLiteral("Цех 5"));
        MemoryImageFixture::Measurement termo {point1, routeA, 11};
        termo.time = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
        termo.header = QByteArray(74, '\0');
        LeBytes::setU16(termo.header, 0, 3000);
        LeBytes::setU8(termo.header, 2, 4);
        termo.text = QStringLiteral("замечание");
        w.measurement(termo);
        MemoryImageFixture::Measurement fft {point1, routeA, 4};
        fft.time = QDateTime(QDate(2024, 3, 15), QTime(11, 30));
        fft.header = MemoryImageFixture::spectrumHeader(100, 400);
        fft.data = MemoryImageFixture::spectrumRaw(100);
        w.measurement(fft);
        MemoryImageFixture::Measurement bearing {pointB, routeB, 2};
        bearing.time = QDateTime(QDate(2024, 3, 15), QTime(12, 30));
        bearing.header = QByteArray(74, '\0');
        w.measurement(bearing);
        return w.bytes();
    }
};

} // namespace

TEST_F(InstrumentImportTest, MemoryImageTwiceAddsNothing)
{
    const QByteArray img = image();
    QString missing;
    EXPECT_TRUE(InstrumentImport::findRoutesWithoutPath(img, &missing));
    EXPECT_EQ(missing, QStringLiteral("\"Route B\"\n"));

    const auto first = InstrumentImport::applyMemoryImage(ctx, img, "090101000", false, "Shop", "Plant");
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.written, 3);
    const QStringList rows = measurements();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("Plant/Shop/Route B/Pt (2024/03/15 12:30:00 - ")))
        << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("Завод/Цех 5/Маршрут А/Точка 1 (2024/03/15 10:30:00 - ")));
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("FFT Lin (400)"))) << rows.at(2).toStdString();

    const auto again = InstrumentImport::applyMemoryImage(ctx, img, "090101000", false, "Shop", "Plant");
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(measurements(), rows);
}

TEST_F(InstrumentImportTest, RoutesWithoutPathShareOneAutomaticPlantAndWorkshop)
{
    MemoryImageFixture w;
    for (const char *name : {"R1", "R2", "R3"}) {
        const int route = w.route(QString::fromLatin1(name));
        MemoryImageFixture::Measurement m {w.point(route, QStringLiteral("P")), route, 2};
        m.time = QDateTime(QDate(2024, 3, 15), QTime(12, 30));
        m.header = QByteArray(74, '\0');
        w.measurement(m);
    }
    QString factory, workshop;
    InstrumentImport::pathlessPlacement(ctx, &factory, &workshop);
    EXPECT_EQ(factory, QStringLiteral("Untitled plant1"));
    EXPECT_EQ(workshop, QStringLiteral("Untitled workshop1"));

    const auto r = InstrumentImport::applyMemoryImage(ctx, w.bytes(), "090101000", false, QString(), QString());
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 3);
    const QStringList rows = measurements();
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rows.at(i).startsWith(QStringLiteral("Untitled plant1/Untitled workshop1/R%1/P (").arg(i + 1)))
            << rows.at(i).toStdString();
    // A later image gets the next automatic names: the first plant is taken now.
    InstrumentImport::pathlessPlacement(ctx, &(factory = QString()), &(workshop = QStringLiteral("Shop")));
    EXPECT_EQ(factory, QStringLiteral("Untitled plant2"));
    EXPECT_EQ(workshop, QStringLiteral("Shop"));
}

TEST_F(InstrumentImportTest, BrokenImagesNeverCrash)
{
    QByteArray img = image();
    for (int cut : {0, 100, 3900, 32768 + 50, 32768 + 300})
        InstrumentImport::applyMemoryImage(ctx, img.left(cut), QString(), true, "S", "P");
    // Nodes and clusters with numbers no entry has.
    for (int i = 0; i < 3824; ++i)
        img[i] = char(i * 37);
    QString list;
    InstrumentImport::findRoutesWithoutPath(img, &list);
    const auto r = InstrumentImport::applyMemoryImage(ctx, img, QString(), false, "S", "P");
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
}

TEST_F(InstrumentImportTest, FolderImportNamesPlacesAndSkipsTheSecondTime)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/Plant/Shop/Route/Point/m1.fft", twoChannel({.channel2 = false}));
    writeFile(root + "/Plant/Shop/Route/Point/t.tac", tac(1200));
    writeFile(root + "/Zavod/upperlvl.fld", fld(0, {QStringLiteral("Завод Н"), QStringLiteral("Цех 2")}));
    writeFile(root + "/Zavod/Tseh/Route 7/P 1/b.b77", b77({10, 20, 50, 1000, 5}));
    writeFile(root + "/Plant/Shop/Route/Point/bad.bal", QByteArray(3, '\x7f'));
    RouteEntry t;
    t.path = "Plant/Shop/Route/Templ";
    t.name = "Spec";
    writeFile(root + "/routes.src", routesSrc({t}, 2));

    QStringList list;
    ASSERT_GT(InstrumentFileSet::scanInstrumentFolder(root, InstrumentFileSet::MeasurementMask, list), 0);
    InstrumentFileSet::scanInstrumentFolder(root, InstrumentFileSet::RouteMask, list);
    QStringList warnings;
    const auto files = InstrumentFileSet::loadInstrumentFiles(root, list, &warnings);
    const auto first = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef());
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    const QStringList rows = measurements();
    EXPECT_EQ(first.written.size(), rows.size());
    const QStringList want {"Plant/Shop/Route/Point (bad - ", "Plant/Shop/Route/Point (m1 - ",
                            "Plant/Shop/Route/Point (t - ", "Plant/Shop/Route/Templ (Spec)",
                            "Завод Н/Цех 2/Route 7/P 1 (b - "};
    ASSERT_EQ(rows.size(), want.size()) << rows.join('|').toStdString();
    for (int i = 0; i < want.size(); ++i)
        EXPECT_TRUE(rows.at(i).startsWith(want.at(i))) << rows.at(i).toStdString();
    EXPECT_TRUE(rows.at(1).endsWith(" A)")) << rows.at(1).toStdString();

    const auto again = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef());
    EXPECT_TRUE(again.written.isEmpty());
    EXPECT_EQ(again.skipped, rows.size());
    EXPECT_EQ(measurements(), rows);
}

namespace {

// Counts the steps and asks to stop once `stopAfter` of them were made.
class StoppingProgress : public NullProgress
{
public:
    explicit StoppingProgress(int stopAfter) : m_stopAfter(stopAfter) {}
    void setMaximum(int m) override { maximum = m; }
    bool isCancelled() const override { return position() >= m_stopAfter; }
    int maximum = -1;

private:
    int m_stopAfter;
};

QByteArray imageOfMeasurements(int routes, int perRoute)
{
    MemoryImageFixture w;
    int n = 0;
    for (int r = 1; r <= routes; ++r) {
        const int route = w.route(QStringLiteral("R%1").arg(r));
        const int point = w.point(route, QStringLiteral("P"));
        for (int i = 0; i < perRoute; ++i, ++n) {
            MemoryImageFixture::Measurement m {point, route, 1};
            m.time = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(n);
            m.header = QByteArray(74, '\0');
            w.measurement(m);
        }
        w.routePath(route, QStringLiteral("F"), QStringLiteral("W"));
    }
    return w.bytes();
}

} // namespace

TEST_F(InstrumentImportTest, MemoryImageProgressCountsMeasurementsAndStops)
{
    const QByteArray img = imageOfMeasurements(3, 4);
    // Stopped after five measurements: those five stay, nothing else.
    StoppingProgress stop(5);
    ctx.progress = &stop;
    const auto part = InstrumentImport::applyMemoryImage(ctx, img, "090101000", false, "W", "F");
    EXPECT_EQ(stop.maximum, 12);
    EXPECT_TRUE(part.cancelled);
    EXPECT_TRUE(part.error.isEmpty()) << part.error.toStdString();
    EXPECT_EQ(part.written, 5);
    EXPECT_EQ(measurements().size(), 5);

    // Reading the image again completes it: the five are skipped, the rest written.
    StoppingProgress all(1000);
    ctx.progress = &all;
    const auto rest = InstrumentImport::applyMemoryImage(ctx, img, "090101000", false, "W", "F");
    ctx.progress = nullptr;
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(all.maximum, 12);
    EXPECT_EQ(all.position(), 12);
    EXPECT_EQ(rest.written, 7);
    EXPECT_EQ(rest.skipped, 5);
    EXPECT_EQ(measurements().size(), 12);
}

// Numbers out of range, gaps in the cluster sequence, invalid clusters and names that
// are not text: what is valid is placed, the rest is left out, nothing crashes.
TEST_F(InstrumentImportTest, MemoryImageEdgeCases)
{
    MemoryImageFixture w;
    const int route = w.route(QStringLiteral("R"));
    const int point = w.point(route, QStringLiteral("P"));
    w.rawNode(3, 0, 2, QByteArray("\x01\x02\xff\x00Q", 5)); // a route named with control bytes
    w.rawNode(4, 7, 2, QByteArray(14, '\0'));               // its point, an empty name
    w.rawNode(239, 200, 255, "edge");                       // point of a route that has no entry
    // A spectrum whose third data cluster is missing: only the second one is used.
    MemoryImageFixture::Measurement fft {point, route, 4};
    fft.time = QDateTime(QDate(2024, 2, 2), QTime(9, 0));
    fft.header = MemoryImageFixture::spectrumHeader(400, 1000);
    fft.data = MemoryImageFixture::spectrumRaw(400);
    const int first = w.measurement(fft);
    const int third = first + 3 * 128;
    w.raw()[third + 2] = char(0xFF); // sequence 0xFF03: far out of range
    w.raw()[third + 3] = char(0xFF);
    // Invalid first clusters: midnight, measurement number 0, sequence 2 only.
    MemoryImageFixture::Measurement midnight {point, route, 1};
    midnight.time = QDateTime(QDate(2024, 2, 2), QTime(0, 0));
    midnight.header = QByteArray(74, '\0');
    w.measurement(midnight);
    MemoryImageFixture::Measurement unnumbered = midnight;
    unnumbered.time = QDateTime(QDate(2024, 2, 2), QTime(9, 5));
    unnumbered.number = 256; // written as byte 0
    w.measurement(unnumbered);
    MemoryImageFixture::Measurement odd {7, 2, 11};
    odd.time = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59));
    odd.header = QByteArray(74, '\0');
    w.measurement(odd);
    MemoryImageFixture::Measurement lost {200, 255, 1};
    lost.time = odd.time;
    lost.header = QByteArray(74, '\0');
    w.measurement(lost);

    const auto r = InstrumentImport::applyMemoryImage(ctx, w.bytes(), "090101000", false, "W", "F");
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 2);
    const QStringList rows = measurements();
    ASSERT_EQ(rows.size(), 2) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("F/W/\u0001\u0002/"))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("(1999/12/31 23:59:59 - "))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("F/W/R/P (2024/02/02 09:00:00 - FFT")))
        << rows.at(1).toStdString();
}

// A measurement whose date the analyser stored broken (31 February) is left out with a
// warning naming it; the measurements after it are placed.
TEST_F(InstrumentImportTest, MemoryImageLeavesOutAnInvalidDateAndPlacesTheRest)
{
    MemoryImageFixture w;
    const int route = w.route(QStringLiteral("R"));
    const int point = w.point(route, QStringLiteral("P"));
    MemoryImageFixture::Measurement broken {point, route, 11};
    broken.time = QDateTime(QDate(2024, 2, 2), QTime(9, 0));
    broken.header = QByteArray(74, '\0');
    const int first = w.measurement(broken);
    w.raw()[first + TCluster::Offset::Year + 2] = char(31);
    MemoryImageFixture::Measurement good = broken;
    good.time = QDateTime(QDate(2024, 2, 3), QTime(9, 0));
    w.measurement(good);

    const auto r = InstrumentImport::applyMemoryImage(ctx, w.bytes(), "090101000", false, "W", "F");
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 1);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings.first(), QStringLiteral("Measurement 1 of point \"P\" in route \"R\" has an invalid date "
                                                 "(31.02.24 09:00:00) and was not placed."));
    const QStringList rows = measurements();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("F/W/R/P (2024/02/03 09:00:00 - ")))
        << rows.first().toStdString();
}

// A generated drive folder of every kind (seeded, as the benchmark uses it) imports every
// file it wrote: one measurement a file, two for two-channel files, one template a route.
TEST_F(InstrumentImportTest, GeneratedFolderImportsEveryMeasurement)
{
    QTemporaryDir dir;
    FolderParams p;
    p.count = 120;
    p.seed = 11;
    p.mix = {10, 10, 10, 10, 10, 10, 10, 10};
    p.filesPerPoint = 7;
    p.pointsPerRoute = 3;
    p.routeFile = true;
    FolderSummary summary;
    QString error;
    ASSERT_TRUE(writeInstrumentFolder(dir.path(), p, &summary, &error)) << error.toStdString();
    EXPECT_EQ(summary.kinds.size(), 10); // every kind, the folder descriptions and the route file
    const int routes = (p.count + p.filesPerPoint * p.pointsPerRoute - 1) / (p.filesPerPoint * p.pointsPerRoute);

    QStringList list;
    InstrumentFileSet::scanInstrumentFolder(dir.path(),
                                            InstrumentFileSet::MeasurementMask + InstrumentFileSet::RouteMask, list);
    EXPECT_EQ(list.size(), summary.files);
    QStringList warnings;
    const auto files = InstrumentFileSet::loadInstrumentFiles(dir.path(), list, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    const auto r = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef());
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written.size(), summary.measurements + routes);
    EXPECT_EQ(measurements().size(), summary.measurements + routes);
}

// What arrives gets its alarm state without being opened, and the worst state carries up:
// a point stores the worst state of its latest measurement of each kind, plants, workshops
// and routes show the worst of their points; a change of a point's masks updates them.
TEST_F(InstrumentImportTest, ImportedSpectraGetAlarmStatesThatCarryUpTheTree)
{
    namespace M = DbColumns::Measurements;
    QTemporaryDir dir;
    FolderParams p;
    p.count = 40;
    p.seed = 5;
    p.filesPerPoint = 4;
    p.pointsPerRoute = 2;
    FolderSummary summary;
    QString error;
    ASSERT_TRUE(writeInstrumentFolder(dir.path(), p, &summary, &error)) << error.toStdString();
    QStringList list;
    InstrumentFileSet::scanInstrumentFolder(dir.path(), InstrumentFileSet::MeasurementMask, list);
    QStringList warnings;
    const auto placed = InstrumentImport::applyInstrumentFiles(
        ctx, InstrumentFileSet::loadInstrumentFiles(dir.path(), list, &warnings), NodeRef());
    ASSERT_TRUE(placed.error.isEmpty()) << placed.error.toStdString();

    // An FFT spectrum with levels, and its point.
    TreeReader reader(module);
    int fft = 0, point = 0, parameter = 0;
    DecodedMeasurement m;
    for (const NodeRef &written : placed.written) {
        ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, written.id));
        MeasurementRow row;
        row.type = module.tbMeas.value(M::TYPE).toInt();
        if (row.type != MeasurementTypes::code(MeasurementType::Fft) || module.tbMeas.value(M::IS_TEMPLATE).toBool())
            continue;
        row.header = module.tbMeas.blob(M::HEADER);
        row.data = module.tbMeas.blob(M::DATA);
        m = MeasurementDecoder::decode(row);
        computeMeasurementValues(m, false, false);
        parameter = Quantities::index(m.quantity);
        if (!m.y[parameter].isEmpty() && *std::max_element(m.y[parameter].begin(), m.y[parameter].end()) > 0) {
            fft = written.id;
            point = module.tbMeas.value(M::PID).toInt();
            break;
        }
    }
    ASSERT_GT(fft, 0);
    // The newest measurement of its point.
    ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, fft));
    module.tbMeas.edit();
    module.tbMeas.setValue(M::CREATION_DATE, QDateTime(QDate(2099, 1, 1), QTime(8, 0)));
    module.tbMeas.post();
    const auto stored = [&](const NodeRef &node) {
        TreeRow row;
        return reader.read(node, &row) ? row.alarm : -1;
    };
    // No masks: the spectrum is normal, its point stores it.
    EXPECT_EQ(stored(NodeRef(NodeLevel::Measurement, fft)), 1);
    EXPECT_EQ(stored(NodeRef(NodeLevel::Point, point)), 1);

    // A mask 20 % below the spectrum's own levels: the spectrum and its point go to state 3.
    QVector<QPointF> mask;
    for (qsizetype i = 0; i < m.y[parameter].size(); ++i)
        mask << QPointF(m.x.value(i), m.y[parameter][i] > 0 ? m.y[parameter][i] / 1.2 : 1.0);
    MaskStore(module).storeSpectrumMask(mask, m, point, parameter, 0, QStringLiteral("mask"));
    RecordingObserver observer;
    ctx.observer = &observer;
    const AlarmStates::Result r = AlarmStates(ctx).updatePoints({point});
    ctx.observer = nullptr;
    EXPECT_GE(r.changed, 1);
    EXPECT_EQ(r.pointsChanged, 1);
    EXPECT_EQ(stored(NodeRef(NodeLevel::Measurement, fft)), 3);
    EXPECT_TRUE(observer.log.contains(QStringLiteral("state 4:%1 3").arg(fft)))
        << observer.log.join('\n').toStdString();
    const int pointState = stored(NodeRef(NodeLevel::Point, point));
    EXPECT_TRUE(observer.log.contains(QStringLiteral("state 3:%1 %2").arg(point).arg(pointState)));
    EXPECT_EQ(pointState, AlarmStates(ctx).pointState(point));

    // The tree carries the point's state up to its route, workshop and plant; the
    // plant's state is what nodeState (the picture marker's colour) gives.
    const LoadedTree tree = TreeLoader(module).load(TreeScope());
    const int at = tree.indexOf(NodeRef(NodeLevel::Point, point));
    ASSERT_GE(at, 0);
    for (int a = tree.nodes.at(at).parent; a >= 0; a = tree.nodes.at(a).parent) {
        EXPECT_GE(tree.nodes.at(a).row.alarm, pointState) << tree.nodes.at(a).row.name.toStdString();
        EXPECT_EQ(AlarmStates(ctx).nodeState(tree.nodes.at(a).row.ref()), tree.nodes.at(a).row.alarm);
    }

    // The latest measurement of each kind counts at the point: the spectrum normal clears
    // the alarm of an older one of its kind.
    NodeDataReader rows(ctx);
    rows.setMeasurementAlarm(NodeRef(NodeLevel::Measurement, fft), 1);
    for (const TreeRow &c : reader.children(NodeRef(NodeLevel::Point, point)))
        if (c.type == MeasurementType::Fft && c.id != fft)
            rows.setMeasurementAlarm(c.ref(), 3);
    for (const TreeRow &c : reader.children(NodeRef(NodeLevel::Point, point)))
        if (c.type != MeasurementType::Fft)
            rows.setMeasurementAlarm(c.ref(), 1);
    const int older = AlarmStates(ctx).pointState(point);
    rows.setMeasurementAlarm(NodeRef(NodeLevel::Measurement, fft), 3);
    EXPECT_EQ(AlarmStates(ctx).pointState(point), 3);
    // Older FFT spectra of another parameter or carrier are kinds of their own: they may
    // keep the point in alarm, those of the same kind may not.
    int otherKinds = 0;
    for (const TreeRow &c : reader.children(NodeRef(NodeLevel::Point, point)))
        if (c.type == MeasurementType::Fft && c.id != fft) {
            ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, c.id));
            const TFirstClusterRec h = TFirstClusterRec::fromBytes(module.tbMeas.blob(M::HEADER));
            otherKinds += h.quantity() != m.head.quantity() || h.envelopeCarrierCode() != m.head.envelopeCarrierCode();
        }
    EXPECT_EQ(older, otherKinds > 0 ? 3 : 1);
}

namespace {

// A read of a small folder placed batch by batch. Its files in reading order: two
// measurement files of one name under one point (A/ and B/ name the same levels), a file
// that comes before the folder description naming its own levels, and a route file whose
// template is named after its place in the read.
class BatchImportTest : public InstrumentImportTest
{
protected:
    void SetUp() override
    {
        InstrumentImportTest::SetUp();
        root = source.path();
        writeFile(root + "/A/Plant/Shop/Route/Point/m1.tac", tac(1200));
        writeFile(root + "/A/Plant/Shop/Route/Point/m2.b77", b77({10, 20, 50, 1000, 5}));
        writeFile(root + "/B/Plant/Shop/Route/Point/m1.tac", tac(1300));
        writeFile(root + "/Zavod/Tseh/Route 7/P 1/A.b77", b77({11, 21, 51, 1001, 6}));
        writeFile(root + "/Zavod/Tseh/Route 7/P 1/upperlvl.fld",
                  fld(0, {QStringLiteral("Завод Н"), QStringLiteral("Цех 2")}));
        RouteEntry t;
        t.path = "Plant/Shop/Route/Templ";
        writeFile(root + "/routes.src", routesSrc({t}, 2));
    }

    InstrumentFileList read(QStringList *warnings = nullptr)
    {
        return InstrumentFileSet::checkInstrumentFiles(
            DriveInstrument::collectFileList(root, InstrumentFiles::MeasurementsThenRoutes, nullptr), warnings);
    }

    // Every measurement of the database of c as "path (name)".
    static QStringList rowsOf(TreeContext &c)
    {
        QStringList out;
        TreeNodes nodes(c);
        TreeReader reader(c.module);
        std::function<void(const NodeRef &)> walk = [&](const NodeRef &n) {
            for (const TreeRow &r : reader.children(n))
                r.ref().level == NodeLevel::Measurement ? void(out << nodes.descriptorText(r.ref())) : walk(r.ref());
        };
        walk(NodeRef());
        out.sort();
        return out;
    }

    QTemporaryDir source;
    QString root;
};

} // namespace

// However small the batches, the read is placed as one run places it: the same rows under
// the same names, the folder description applied to a file loaded before it, progress
// counting the whole read.
TEST_F(BatchImportTest, BatchesPlaceWhatOneRunPlaces)
{
    const InstrumentFileList files = read();
    ASSERT_EQ(files.size(), 6);
    const auto whole = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef());
    ASSERT_TRUE(whole.error.isEmpty()) << whole.error.toStdString();
    const QStringList want = measurements();
    const QStringList start {"Plant/Shop/Route/Point (m1 - ", "Plant/Shop/Route/Point (m1 - ",
                             "Plant/Shop/Route/Point (m2 - ", "Plant/Shop/Route/Templ (Template_",
                             "Завод Н/Цех 2/Route 7/P 1 (A - "};
    ASSERT_EQ(want.size(), start.size()) << want.join('|').toStdString();
    for (int i = 0; i < start.size(); ++i)
        EXPECT_TRUE(want.at(i).startsWith(start.at(i))) << want.at(i).toStdString();

    const struct {
        int files;
        qint64 bytes;
    } limits[] = {{1, qint64(1) << 30}, {2, qint64(1) << 30}, {1000, 1}, {4, 100000}};
    int n = 0;
    for (const auto &l : limits) {
        SCOPED_TRACE(l.files);
        TdmData other;
        open(other, home.path() + QStringLiteral("Batched%1/").arg(++n));
        TreeContext batched(other);
        StoppingProgress progress(1000);
        batched.progress = &progress;
        QStringList warnings;
        const auto r = InstrumentImport::applyInstrumentFiles(batched, files, NodeRef(), &warnings, {l.files, l.bytes});
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(r.written.size(), whole.written.size());
        EXPECT_EQ(rowsOf(batched), want);
        EXPECT_EQ(progress.maximum, 5);
        EXPECT_EQ(progress.position(), 5);
        EXPECT_FALSE(UnfinishedOperation::pending(other.dataFolder()));
    }
}

// An "all" answer given in the first batch answers the rest of the run; the two rows of
// one name are told apart from batch to batch (each replaced once, not one twice).
TEST_F(BatchImportTest, AnAllAnswerHoldsForTheLaterBatches)
{
    const InstrumentFileList files = read();
    ASSERT_TRUE(InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef()).error.isEmpty());
    const QStringList rows = measurements();
    ScriptedChooser chooser;
    ctx.chooser = &chooser;
    for (int answer : {int(ChooseAction::SkipAll), int(ChooseAction::ReplaceAll)}) {
        SCOPED_TRACE(answer);
        chooser.answers = {answer};
        chooser.texts.clear();
        observer.log.clear();
        const auto r = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef(), nullptr, {1, qint64(1) << 30});
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(chooser.texts.size(), 1);
        const bool replace = answer == ChooseAction::ReplaceAll;
        EXPECT_EQ(r.skipped, replace ? 0 : rows.size());
        QSet<int> replaced;
        for (const NodeRef &w : r.written)
            replaced.insert(w.id);
        EXPECT_EQ(replaced.size(), replace ? rows.size() : 0);
        EXPECT_EQ(observer.log.filter(QStringLiteral("updated 4:")).size(), replace ? rows.size() : 0);
        EXPECT_EQ(measurements(), rows);
    }
}

// Stop between batches: the batches placed stay whole and committed, the run's operation
// on the folder ends, and the next import completes the read. While the run goes on, its
// one operation spans the batches already committed, so that a process killed there
// leaves the folder as it was before the import.
TEST_F(BatchImportTest, StopBetweenBatchesKeepsWholeBatchesAndTheNextImportCompletesThem)
{
    const InstrumentFileList files = read();
    class WatchingProgress : public StoppingProgress
    {
    public:
        WatchingProgress(int stopAfter, QString folder) : StoppingProgress(stopAfter), m_folder(std::move(folder)) {}
        bool isCancelled() const override
        {
            if (position() >= 1)
                markedAfterACommit = markedAfterACommit || UnfinishedOperation::pending(m_folder).has_value();
            return StoppingProgress::isCancelled();
        }
        mutable bool markedAfterACommit = false;

    private:
        QString m_folder;
    } stop(2, module.dataFolder());
    ctx.progress = &stop;
    const auto part = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef(), nullptr, {1, qint64(1) << 30});
    EXPECT_TRUE(part.cancelled);
    EXPECT_TRUE(part.error.isEmpty()) << part.error.toStdString();
    EXPECT_EQ(part.written.size(), 2);
    EXPECT_TRUE(stop.markedAfterACommit);
    EXPECT_FALSE(UnfinishedOperation::pending(module.dataFolder()));
    EXPECT_FALSE(module.tbMeas.inTransaction());
    const QStringList placed = measurements();
    ASSERT_EQ(placed.size(), 2);
    for (const NodeRef &w : part.written) {
        ASSERT_TRUE(TreeNodes::gotoRow(module.tbMeas, w.id));
        EXPECT_FALSE(module.tbMeas.blob(DbColumns::Measurements::HEADER).isEmpty());
    }

    StoppingProgress all(1000);
    ctx.progress = &all;
    ScriptedChooser chooser;
    // Replacing what the stopped run placed: B's m1 is then a second row of its name, as
    // in a run that was not stopped.
    chooser.answers = {ChooseAction::ReplaceAll};
    ctx.chooser = &chooser;
    const auto rest = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef(), nullptr, {1, qint64(1) << 30});
    ctx.progress = nullptr;
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(chooser.texts.size(), 1);
    EXPECT_EQ(rest.written.size(), 5);
    EXPECT_EQ(measurements().size(), 5);
}

// A file that went away between the read and the placing is left out with a warning (and
// counted as done); the files after it are placed.
TEST_F(BatchImportTest, AFileGoneSinceTheReadIsLeftOutWithAWarning)
{
    QStringList warnings;
    const InstrumentFileList files = read(&warnings);
    EXPECT_TRUE(warnings.isEmpty());
    ASSERT_TRUE(QFile::remove(root + "/A/Plant/Shop/Route/Point/m2.b77"));
    StoppingProgress progress(1000);
    ctx.progress = &progress;
    const auto r = InstrumentImport::applyInstrumentFiles(ctx, files, NodeRef(), &warnings, {2, qint64(1) << 30});
    ctx.progress = nullptr;
    EXPECT_EQ(progress.maximum, 5);
    EXPECT_EQ(progress.position(), 5);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("m2.b77: cannot be read"))) << warnings.first().toStdString();
    EXPECT_EQ(r.written.size(), 4);
    EXPECT_EQ(measurements().size(), 4);
}
