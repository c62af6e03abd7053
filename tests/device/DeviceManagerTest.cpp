/*
 * Tests DeviceManager against real folders in a TempHome and a serial simulator. It covers
 * collecting an instrument folder's files in reading order and reading a folder or the analyser
 * into a ReadState, with the buffer state that results. It also covers discovery by scan, by
 * handshake and by a drive's sysinfo.sys, and the place and memory text that describe() gives for
 * each instrument number. writeInstrumentFolder lays out the folder shared by the first two tests,
 * with one empty measurement file that a read must report.
 */
#include "InstrumentFixtures.h"

#include "SimulatorFixture.h"
#include "base/Settings.h"
#include "device/BufferFile.h"
#include "device/DeviceManager.h"
#include "device/DriveInstrument.h"
#include "device/FolderInstrument.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace InstrumentFixtures;

namespace {

// Three measurement files (one of them empty), the route file and another .src file.
void writeInstrumentFolder(const TempHome &home, const QString &folder)
{
    writeFile(home.file(folder + QStringLiteral("/Plant/Shop/Route/Pt/a.fft")), fft800());
    writeFile(home.file(folder + QStringLiteral("/Plant/Shop/Route/Pt/b.tac")), tac(1500));
    // The empty c.irt counts as found, but it cannot be placed and is reported in a warning.
    writeFile(home.file(folder + QStringLiteral("/Plant/Shop/Route/Pt/c.irt")), QByteArray());
    RouteEntry entry;
    entry.path = QStringLiteral("Plant/Shop/Route/Pt");
    entry.description = QStringLiteral("Motor");
    entry.name = QStringLiteral("Spectrum");
    writeFile(home.file(folder + QStringLiteral("/routes.src")), routesSrc({entry}));
    // other.src sits in another folder and is not a route list. It shows up only when all .src
    // files are collected, not for RouteList.
    writeFile(home.file(folder + QStringLiteral("/Plant/other.src")), "not a route file");
}

QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

TEST(DeviceManager, FileChoicesCollectTheirFilesInReadingOrder)
{
    TempHome home;
    writeInstrumentFolder(home, QStringLiteral("dev"));
    const struct {
        InstrumentFiles files;
        QStringList expected;
    } cases[] = {
        {InstrumentFiles::Measurements, {"a.fft", "b.tac", "c.irt"}},
        {InstrumentFiles::Routes, {"routes.src", "other.src"}},
        {InstrumentFiles::MeasurementsThenRoutes, {"a.fft", "b.tac", "c.irt", "routes.src", "other.src"}},
        {InstrumentFiles::RouteList, {"routes.src"}},
    };
    for (const auto &c : cases) {
        // The trace names the file choice, so a failure shows which case it came from.
        SCOPED_TRACE(int(c.files));
        EXPECT_EQ(names(DriveInstrument::collectFiles(home.file(QStringLiteral("dev")), c.files, nullptr)), c.expected);
    }
}

TEST(DeviceManager, ReadingAFolderReplacesTheImageAndReportsUnreadableFiles)
{
    TempHome home;
    writeInstrumentFolder(home, QStringLiteral("dev"));
    home.write(QStringLiteral("saved.buf"), QByteArray(4096, '\x22'));
    ReadState state;
    // A buffer is loaded first so the test can show that reading the folder discards it. The state
    // starts as an image from a file.
    BufferFile(home.file(QStringLiteral("saved.buf")), true).read(state, {});
    ASSERT_TRUE(state.imageValid());
    ASSERT_EQ(state.bufferState(), ReadState::FromFile);

    FolderInstrument folder(home.file(QStringLiteral("dev")));
    EXPECT_EQ(folder.kind(), InstrumentKind::Folder);
    int announced = -1;
    bool loadedBeforeAnnounced = false;
    ReadRequest request;
    // The callback checks that the found count is announced before any file is placed in the
    // state.
    request.filesFound = [&](int files) {
        announced = files;
        loadedBeforeAnnounced = state.filesValid();
    };
    const ReadOutcome read = DeviceManager::read(folder, state, request);
    EXPECT_FALSE(read.nothingFound);
    EXPECT_EQ(read.result, SerialLink::Success);
    EXPECT_EQ(announced, 3);
    EXPECT_FALSE(loadedBeforeAnnounced);
    EXPECT_EQ(read.filesFound, 3);
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings.at(0).contains(QStringLiteral("c.irt"))) << read.warnings.at(0).toStdString();
    // The read command drops the buffer read before: only the folder's files are placed.
    EXPECT_FALSE(state.imageValid());
    ASSERT_TRUE(state.filesValid());
    // Three files are found, but the empty one is not placed, which leaves two. The folder has no
    // serial, so nine zeros are shown.
    EXPECT_EQ(state.files().size(), 2);
    EXPECT_EQ(state.serialText(), QStringLiteral("000000000"));
    EXPECT_EQ(state.bufferState(), ReadState::FromDevice);

    // Loading a buffer afterwards keeps the files: both are placed.
    BufferFile(home.file(QStringLiteral("saved.buf")), false).read(state, {});
    EXPECT_TRUE(state.filesValid());
    EXPECT_EQ(state.serialText(), QStringLiteral("071231999"));
}

TEST(DeviceManager, AFolderWithoutTheFilesAskedForReadsNothing)
{
    TempHome home;
    writeFile(home.file(QStringLiteral("dev/Plant/a.fft")), fft800());
    ReadState state;
    FolderInstrument folder(home.file(QStringLiteral("dev")));
    int announced = -1;
    ReadRequest request;
    request.files = InstrumentFiles::RouteList;
    request.filesFound = [&](int files) { announced = files; };
    const ReadOutcome read = DeviceManager::read(folder, state, request);
    EXPECT_TRUE(read.nothingFound);
    // When none of the requested route list exists, the callback is still called with 0 and the
    // state stays empty.
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(state.filesValid());
    EXPECT_EQ(state.bufferState(), ReadState::Empty);
}

TEST(DeviceManager, ScanMakesAnInstrumentPerTransportAndReadsTheAnalyser)
{
    TempHome home;
    settings() = SettingsRecord {};
    // Pointing the drive roots at a folder that does not exist keeps drives out of the scan, so
    // only the serial entries and the folder entry are found.
    settings().DriveRoots = {home.file(QStringLiteral("no-drive"))};
    QByteArray memory(64 * 1024, '\0');
    // Taking each offset modulo 251 gives a pattern that does not repeat with the 64 KiB length,
    // so a shifted or truncated image would not compare equal.
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i % 251);
    home.write(QStringLiteral("mem.bin"), memory);
    SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin")), QStringLiteral("--serial"),
                          QStringLiteral("80215042")});
    SerialLink link;
    link.setPauseScale(0.01);
    DeviceManager devices(link, 1, 9600);
    devices.scan(deviceKindMaskFor(true, true, true));
    ASSERT_EQ(devices.foundNumbers(), (QList<int> {1, 11, 12}));

    // The second entry of the analyser does not read; the folder entry reads the folder chosen.
    EXPECT_EQ(devices.instrument(11), nullptr);
    EXPECT_EQ(devices.instrument(0), nullptr);
    // The folder entry reads the folder passed here, which its record then holds as its path.
    const std::unique_ptr<Instrument> folder = devices.instrument(12, home.file(QStringLiteral("dev")));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->transport(), InstrumentTransport::Folder);
    EXPECT_EQ(folder->record().path, home.file(QStringLiteral("dev")));

    const std::unique_ptr<Instrument> analyser = devices.instrument(1);
    ASSERT_NE(analyser, nullptr);
    EXPECT_EQ(analyser->kind(), InstrumentKind::SerialAnalyser);
    ReadState state;
    const ReadOutcome read = DeviceManager::read(*analyser, state, {});
    ASSERT_EQ(read.result, SerialLink::Success);
    EXPECT_TRUE(state.image() == memory);
    // The simulator's serial is shown padded to nine digits.
    EXPECT_EQ(state.serialText(), QStringLiteral("080215042"));
    EXPECT_EQ(state.bufferState(), ReadState::FromDevice);

    // The command line's --port: one handshake fills both entries.
    DeviceManager direct(link, 1, 9600);
    // A single handshake fills both analyser entries, 1 and 11, with the same serial.
    EXPECT_EQ(direct.scanSerialAnalyser(), SerialLink::Success);
    EXPECT_EQ(direct.foundNumbers(), (QList<int> {1, 11}));
    EXPECT_EQ(direct.record(11).serialNumber, 80215042u);
    EXPECT_EQ(direct.record(11).number, 11);
}

TEST(DeviceManager, AFailedSerialReadLeavesAnEmptyBuffer)
{
    TempHome home;
    SimulatorFixture sim({QStringLiteral("--silent")});
    SerialLink link;
    link.setPauseScale(0.01);
    ReadState state;
    home.write(QStringLiteral("saved.buf"), QByteArray(4096, '\x22'));
    // A buffer is loaded before the failed read, so the test shows that the failure discards it
    // rather than keeping it.
    BufferFile(home.file(QStringLiteral("saved.buf")), true).read(state, {});
    const ReadOutcome read = DeviceManager::read(*DeviceManager(link, 1, 9600).serialAnalyser(), state, {});
    EXPECT_NE(read.result, SerialLink::Success);
    EXPECT_FALSE(state.imageValid());
    EXPECT_EQ(state.bufferState(), ReadState::Empty);
}

TEST(DeviceManager, ADriveIsFoundByItsSysInfoAtTheFolderGiven)
{
    TempHome home;
    // The name is followed by four bytes and padded to 32. The serial expected, 42, is their value
    // taken high byte first.
    QByteArray sysinfo = QByteArray("R622V2 A") + QByteArray("\x00\x00\x00\x2A", 4);
    home.write(QStringLiteral("drive/sysinfo.sys"), sysinfo.leftJustified(32, '\0'));
    SerialLink link;
    DeviceManager devices(link, 1, 9600);
    const DeviceRecord r = devices.scanDriveAt(home.file(QStringLiteral("drive")));
    ASSERT_TRUE(r.found);
    EXPECT_EQ(InstrumentKinds::kindOf(r.number), InstrumentKind::R622V2DiskA);
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(r.serialNumber, 42u);
    // The drive found is also listed among the found numbers. A folder without sysinfo.sys is not
    // found.
    EXPECT_EQ(devices.foundNumbers(), QList<int> {r.number});
    EXPECT_FALSE(devices.scanDriveAt(home.file(QStringLiteral("nothing"))).found);
}

TEST(DeviceManager, DescribedInstrumentsTellWhereTheyAreAndTheirMemory)
{
    // What the device list shows of each instrument discovery found.
    InformationBlock info;
    info.setWord(0, 512); // memory, KiB
    info.setWord(14, 2);  // first data page
    const struct {
        int number;
        QString path;
        quint64 sizeKib, freeKib;
        QString place, memory;
    } cases[] = {
        {1, QStringLiteral("/dev/ttyS0"), 0, 0, QStringLiteral("/dev/ttyS0"),
         QStringLiteral("memory 512 KiB, first page 2")},
        {11, QStringLiteral("/dev/ttyS0"), 0, 0, QStringLiteral("/dev/ttyS0"),
         QStringLiteral("memory 512 KiB, first page 2")},
        {5, QStringLiteral("/media/r622"), 2048, 100, QStringLiteral("/media/r622"),
         QStringLiteral("2048 KiB, 100 KiB free")},
        {13, QStringLiteral("/media/va20"), 0, 0, QStringLiteral("/media/va20"), QString()},
        {12, QString(), 0, 0, QStringLiteral("(any folder)"), QString()},
        {12, QStringLiteral("/data/copy"), 0, 0, QStringLiteral("/data/copy"), QString()},
    };
    for (const auto &c : cases) {
        DeviceRecord r;
        r.number = c.number;
        r.path = c.path;
        r.information = info;
        r.sizeKib = c.sizeKib;
        r.freeKib = c.freeKib;
        r.found = true;
        const std::unique_ptr<Instrument> instrument = DeviceManager::describe(r);
        ASSERT_NE(instrument, nullptr) << c.number;
        EXPECT_EQ(instrument->place(), c.place) << c.number;
        EXPECT_EQ(instrument->memorySummary(), c.memory) << c.number;
    }
    DeviceRecord none;
    none.number = 15;
    // Number 15 has no instrument, so describe() returns null.
    EXPECT_EQ(DeviceManager::describe(none), nullptr);
}
