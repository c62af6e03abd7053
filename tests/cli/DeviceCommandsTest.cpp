/*
 * Drives the device subcommands of the command-line program against a simulated serial instrument
 * or a folder standing in for a drive instrument. Each test writes an Orvanta.ini into a temporary
 * home to choose which sources are searched, then runs list, read, write or info. It checks exit
 * codes, standard output and error, the log, and the bytes or database rows that result. Helpers
 * build a small four-point database and a two-route memory image. Across these tests, exit code 2
 * marks a bad command line, rejected before any device work, and 1 marks an operation that failed.
 */
#include "cli/ProgramRun.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "device/SerialLink.h"
#include "device/SimulatorFixture.h"
#include "device/TemplateRow.h"
#include "meas/LeBytes.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"
#include "support/TempHome.h"

#include "MemoryImageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(DeviceCommands, ListAndReadAgainstTheSimulator)
{
    TempHome home;
    // 96 KiB filled with a 241-byte repeating pattern. 32768 is not a multiple of 241, so no two
    // pages match, and a page that was dropped, repeated or moved would make the read image
    // differ.
    QByteArray memory(96 * 1024, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i % 241);
    home.write(QStringLiteral("mem.bin"), memory);
    // The simulator serves this file as its memory and reports the given serial number.
    SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin")), QStringLiteral("--serial"),
                          QStringLiteral("80215042")});
    // Without a device path the ini below would name no port.
    ASSERT_FALSE(sim.device().isEmpty());
    // Only COM ports are searched, and the only one listed is the simulator's device.
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\n"
                              "ComPortDevices=%1\r\n")
                   .arg(sim.device())
                   .toUtf8());
    ProgramRun r =
        runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device"), QStringLiteral("list")}, home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The list line starts with the entry number 1 and a tab, then the instrument model.
    EXPECT_TRUE(r.out.contains(QStringLiteral("1\tQuavermat 512K\t"))) << r.out.toStdString();
    // The serial number is printed zero-padded to nine digits.
    EXPECT_TRUE(r.out.contains(QStringLiteral("080215042"))) << r.out.toStdString();
    r = runProgram(QStringLiteral("orvanta-cli"),
                   {QStringLiteral("device"), QStringLiteral("read"), QStringLiteral("--out"),
                    home.file(QStringLiteral("image.buf"))},
                   home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The saved image must equal the served memory byte for byte.
    EXPECT_EQ(home.read(QStringLiteral("image.buf")), memory);
    // read with no destination is a usage error.
    r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device"), QStringLiteral("read")}, home.path());
    EXPECT_EQ(r.exitCode, 2);
}

TEST(DeviceCommands, SilentInstrumentFailsWithTheReason)
{
    TempHome home;
    // A simulator that never answers.
    SimulatorFixture sim({QStringLiteral("--silent")});
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%1\r\n")
                   .arg(sim.device())
                   .toUtf8());
    const ProgramRun r = runProgram(
        QStringLiteral("orvanta-cli"),
        {QStringLiteral("device"), QStringLiteral("read"), QStringLiteral("--out"), home.file(QStringLiteral("x"))},
        home.path());
    // The read fails with the protocol error as its reason, and no output file is left behind.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("General protocol error"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("x"))));
    // The device list says why the analyser is missing.
    const ProgramRun list =
        runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device"), QStringLiteral("list")}, home.path());
    EXPECT_EQ(list.exitCode, 1);
    // With no BaudRate in the ini, the message names 9600 baud.
    EXPECT_TRUE(list.err.contains(QStringLiteral("Serial analyser: no answer on %1 at 9600 baud\n").arg(sim.device())))
        << list.err.toStdString();
}

namespace {

// A database with Plant/Shop/Route/{P1,P2} and Plant/Shop/Other/P3, closed again so that
// the program opens it alone. Returns the folder.
QString writeDatabase(const TempHome &home)
{
    // The folder name ends with a slash, matching what the tests pass as the database argument.
    const QString folder = home.path() + QStringLiteral("Data/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    // Opened only to fill the tables, then closed at the end so that the command-line program is
    // the only one holding the database.
    TdmData m;
    m.setDataFolder(folder);
    EXPECT_TRUE(m.openTablesChecked());
    // Appends a row to the table of the given level and returns the new row's ID. Only levels
    // above 0 get a parent, so the top-level plant row has no PID.
    auto add = [&m](int level, int pid, const QString &name) {
        DbTable *t = m.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue("PID", pid);
        t->setValue("NAME", name);
        t->post();
        return t->value("ID").toInt();
    };
    // Builds from the inside out: Plant (level 0), then Shop (level 1) under it, then Route (level
    // 2) under Shop.
    const int shop = add(1, add(0, 0, QStringLiteral("Plant")), QStringLiteral("Shop"));
    const int route = add(2, shop, QStringLiteral("Route"));
    // P1 is the only point that gets a template row, which is what gives later writes one
    // measurement file to send.
    addTemplateRow(m, NodeRef(NodeLevel::Point, add(3, route, QStringLiteral("P1"))), QStringLiteral("Spectrum"), 13);
    add(3, route, QStringLiteral("P2"));
    add(3, add(2, shop, QStringLiteral("Other")), QStringLiteral("P3"));
    // Closing here flushes the tables and releases them for the program under test.
    m.closeTables();
    return folder;
}

void writeIni(const TempHome &home, const QString &extra)
{
    home.write(QStringLiteral("Orvanta.ini"), (QStringLiteral("[Settings]\r\n") + extra).toUtf8());
}

ProgramRun cli(const TempHome &home, const QStringList &args)
{
    return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
}

} // namespace

TEST(DeviceCommands, WriteOfAMarkedRouteReachesTheSimulator)
{
    TempHome home;
    const QString db = writeDatabase(home);
    const QString received = home.file(QStringLiteral("received.bin"));
    // The simulator stores whatever it receives in received.bin. It reports page 1 as its first
    // data page and 128 KiB of memory.
    SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--first-page"), QStringLiteral("1"),
                          QStringLiteral("--memory-kib"), QStringLiteral("128")});
    writeIni(home,
             QStringLiteral("UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nBaudRate=57600\r\nComPortDevices=%1\r\n")
                 .arg(sim.device()));
    // --port 1 selects the first listed serial device directly, without a search.
    ProgramRun r = cli(home, {"device", "write", db, "Plant/Shop/Route", "--port", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Data transferring cumpleted successfully"))) << r.out.toStdString();
    // 36864 bytes is one 32768-byte page plus 4096 bytes.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Sent 36864 of 36864 bytes."))) << r.err.toStdString();

    const QByteArray image = home.read(QStringLiteral("received.bin"));
    ASSERT_EQ(image.size(), 36864);
    // The node table of the received image: a route entry with no parent, its points after it, and
    // entry 4 no longer part of a route.
    const TNodes nodes(image);
    EXPECT_EQ(nodes.entry(1).route, 1);
    EXPECT_EQ(nodes.entry(1).parent, 0);
    // Names are space-padded to 14 bytes.
    EXPECT_EQ(nodes.entry(1).name, QByteArray("Route         "));
    EXPECT_EQ(nodes.entry(2).name, QByteArray("P1            "));
    EXPECT_EQ(nodes.entry(3).parent, 2);
    EXPECT_EQ(nodes.entry(4).route, 0);
    // The ini asked for BaudRate=57600, and this byte holds the code the image uses for it.
    EXPECT_EQ(quint8(image[3839]), 3); // 57600 baud
    // The cluster at the start of the second page carries the route path: the route's two points
    // and the plant and shop names, each padded to 20 bytes.
    const TCluster path = TCluster::fromImage(image, 32768);
    EXPECT_TRUE(path.isRoutePath());
    EXPECT_EQ(path.pointNo, 2);
    EXPECT_EQ(path.text(), QByteArray("Plant").leftJustified(20, ' ') + QByteArray("Shop").leftJustified(20, ' '));
    // The checksum is stored little-endian at offset 126 and covers the 120 bytes from offset 6.
    EXPECT_EQ(LeBytes::u16(path.raw, 126), SerialLink::crc16(path.raw.mid(6, 120)));
    // The next 128-byte cluster is empty, so exactly one path cluster was written.
    EXPECT_EQ(TCluster::fromImage(image, 32768 + 128).type, 0);

    // Data on the instrument: refused unless --yes.
    SimulatorFixture full(
        {QStringLiteral("--free"), QStringLiteral("0"), QStringLiteral("--memory-kib"), QStringLiteral("128")});
    writeIni(
        home,
        QStringLiteral("UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%1\r\n").arg(full.device()));
    // Without --yes the write is refused, and the message names the option that would allow it.
    r = cli(home, {"device", "write", db, "Plant/Shop/Route", "--port", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--yes"))) << r.err.toStdString();
    // The same write with --yes goes through.
    r = cli(home, {"device", "write", db, "Plant/Shop/Route", "--port", "1", "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(DeviceCommands, WriteAndInfoOfADriveInstrument)
{
    TempHome home;
    const QString db = writeDatabase(home);
    const QString drive = home.file(QStringLiteral("stick"));
    // A zero-padded 32-byte sysinfo.sys is what makes this folder answer as a drive instrument;
    // the home folder itself has none and is not detected below.
    home.write(QStringLiteral("stick/sysinfo.sys"), QByteArray("TqLite  \x00\x00\x30\x39", 12).leftJustified(32, '\0'));
    // Serial ports are off, so only the drive roots are searched.
    writeIni(home, QStringLiteral("UseCOMPorts=0\r\nUseUSBPorts=1\r\nUseFolders=1\r\nDriveRoots=%1\r\n").arg(drive));

    // Only one point is named, yet the whole tree is laid out as folders: Plant, Shop, Route, P1,
    // P2, Other and P3 make the 7 reported. P1's single template becomes the one .fft file.
    ProgramRun r = cli(home, {"device", "write", db, "Plant/Shop/Route/P1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(drive + QStringLiteral("/Plant/Shop/Other/P3")).isDir());
    EXPECT_EQ(
        QDir(drive + QStringLiteral("/Plant/Shop/Route/P1")).entryList({QStringLiteral("*.fft")}, QDir::Files).size(),
        1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("7 folders created, 1 files written"))) << r.out.toStdString();
    // The log records both the instrument found at the drive root and the end of the upload.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - WriteData:Found Quavermat ZMR-VA 20 at %1\r\n").arg(drive)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" - WriteData: Uploading finished\r\n")));

    // info reads the same folder through --drive.
    r = cli(home, {"device", "info", "--drive", drive});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ZMR-VA 20 (")) && r.out.contains(QStringLiteral("№ 000012345")))
        << r.out.toStdString();
    // The 512K model is reported as not detected because no serial source is enabled.
    EXPECT_TRUE(r.out.contains(QStringLiteral("512K: 512K not detected"))) << r.out.toStdString();

    // A folder that is no instrument, and paths that name nothing.
    r = cli(home, {"device", "write", db, "Plant", "--to", home.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Device not detected"))) << r.err.toStdString();
    // A path that names no node fails, and the message repeats the path.
    r = cli(home, {"device", "write", db, "Plant/Nowhere", "--to", drive});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Plant/Nowhere"))) << r.err.toStdString();
    // write without a node path is a usage error.
    r = cli(home, {"device", "write", db});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(DeviceCommands, NothingAttachedIsReported)
{
    TempHome home;
    const QString db = writeDatabase(home);
    SimulatorFixture sim({QStringLiteral("--silent")});
    // All three sources are enabled, but the serial device never answers and the drive root folder
    // does not exist.
    writeIni(home,
             QStringLiteral("UseCOMPorts=1\r\nUseUSBPorts=1\r\nUseFolders=1\r\nComPortDevices=%1\r\nDriveRoots=%2\r\n")
                 .arg(sim.device(), home.file(QStringLiteral("empty"))));
    ProgramRun r = cli(home, {"device", "write", db, "Plant"});
    EXPECT_EQ(r.exitCode, 1);
    // With nothing found the write fails, and the log records that no device was found.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Any device is not detected!"))) << r.err.toStdString();
    EXPECT_TRUE(home.read(QStringLiteral("Orvanta.log")).contains(" - WriteData:No device\r\n"));
    r = cli(home, {"device", "info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Device not detected"))) << r.err.toStdString();
    // Forcing the port skips the search, so the failure becomes a protocol error on that port
    // instead.
    r = cli(home, {"device", "write", db, "Plant", "--port", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Data transfer error: [General protocol error]"))) << r.err.toStdString();
}

TEST(DeviceCommands, InfoOfTheSerialAnalyser)
{
    TempHome home;
    // A simulator with 512 KiB of memory, first data page 2, a set amount of free memory and a
    // serial number; info must print these together with the simulator's battery and clock values.
    SimulatorFixture sim({QStringLiteral("--memory-kib"), QStringLiteral("512"), QStringLiteral("--first-page"),
                          QStringLiteral("2"), QStringLiteral("--free"), QStringLiteral("896"),
                          QStringLiteral("--serial"), QStringLiteral("80215042")});
    writeIni(home, QStringLiteral("UseCOMPorts=1\r\nComPortDevices=%1\r\n").arg(sim.device()));
    const ProgramRun r = cli(home, {"device", "info", "--port", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *line : {"512K (", "№ 080215042", "  Memory size: 512 Kb", "  Memory free: 25.0 %",
                             "  Battery (V): 7.20 V", "  Lithium battery (V): 3.10 V", "  Time: 26/12/12 10:30:0"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
}

namespace {

// An image with route "Ohne Pfad" (no route-path cluster, point "PX") and route "Mit Pfad"
// (placed by its path under "Werk"/"Halle", point "PY"), one spectrum on each point.
QByteArray twoRouteImage()
{
    using InstrumentFixtures::MemoryImageFixture;
    // The fixture builds a memory image in code, one route, point and measurement at a time.
    MemoryImageFixture img;
    const int a = img.route(QStringLiteral("Ohne Pfad"));
    const int pa = img.point(a, QStringLiteral("PX"));
    const int b = img.route(QStringLiteral("Mit Pfad"));
    const int pb = img.point(b, QStringLiteral("PY"));
    // Only the second route gets a route-path cluster; the first has no plant or workshop of its
    // own.
    img.routePath(b, QStringLiteral("Werk"), QStringLiteral("Halle"));
    // Both points get the same spectrum and time, one on each route.
    for (const auto &[point, route] : {std::pair {pa, a}, std::pair {pb, b}}) {
        MemoryImageFixture::Measurement m;
        m.point = point;
        m.route = route;
        m.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        m.header = MemoryImageFixture::spectrumHeader(400, 1000);
        m.data = MemoryImageFixture::spectrumRaw(400);
        img.measurement(m);
    }
    return img.bytes();
}

} // namespace

TEST(DeviceCommands, ReadPlacesTheImageUnderTheGivenNode)
{
    TempHome home;
    const QString db = writeDatabase(home);
    home.write(QStringLiteral("mem.bin"), twoRouteImage());
    SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin")), QStringLiteral("--serial"),
                          QStringLiteral("80215042")});
    writeIni(home, QStringLiteral(
                       "UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nBaudRate=115200\r\nComPortDevices=%1\r\n")
                       .arg(sim.device()));

    // Bad node or missing --into: refused before the instrument is asked anything.
    ProgramRun r = cli(home, {"device", "read", "--into", db, "--under", "Plant/Nowhere"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Plant/Nowhere"))) << r.err.toStdString();
    // --under needs --into, so with only --out it is a usage error, and the log shows that no
    // device read started.
    r = cli(home, {"device", "read", "--out", home.file(QStringLiteral("x")), "--under", "Plant/Shop"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(home.read(QStringLiteral("Orvanta.log")).contains("Read device started"));

    // --under names a point. The route without a path takes that point's plant and workshop, here
    // Plant/Shop.
    r = cli(home, {"device", "read", "--into", db, "--under", "Plant/Shop/Route/P2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One spectrum from each route is written, and standard error lists the routes placed under
    // the given node.
    EXPECT_TRUE(r.out.contains(QStringLiteral("written 2, skipped 0"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Received "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("placed under Plant/Shop:\n\"Ohne Pfad\"\n"))) << r.err.toStdString();
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Read device successful\r\n"))) << log.toStdString();
    // The log names the database folder in cleaned form with one trailing slash.
    EXPECT_TRUE(
        log.contains(QStringLiteral(" - Applying buffer to %1\r\n").arg(QDir::cleanPath(db) + QLatin1Char('/'))))
        << log.toStdString();

    r = cli(home, {"tree", db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The route without a path joins the given node's plant and workshop; the other keeps its own.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("    Other\n      P3\n    Ohne Pfad\n      PX\n        2024/05/06 07:08:09")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Werk\n  Halle\n    Mit Pfad\n      PY\n"))) << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("Ohne Pfad")), 1) << r.out.toStdString();

    // LEVEL:ID works as well; the same data twice adds nothing.
    r = cli(home, {"device", "read", "--into", db, "--under", "1:1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("written 0, skipped 2"))) << r.out.toStdString();

    // With no node given, the routes without a path go under the automatic names, and the
    // message names them.
    r = cli(home, {"device", "read", "--into", db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("placed under Untitled plant1/Untitled workshop1:\n\"Ohne Pfad\"\n")))
        << r.err.toStdString();
}

TEST(DeviceCommands, ReadKeepsPageZeroAndThePagesFromTheFirstDataPage)
{
    TempHome home;
    // Four 32768-byte pages, 131072 bytes in all. The value changes every 7 bytes and repeats
    // every 253 values.
    QByteArray memory(4 * 32768, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char((i / 7) % 253);
    home.write(QStringLiteral("mem.bin"), memory);
    const struct {
        int firstPage;
        QByteArray expected;
    } cases[] = {{1, memory}, {3, memory.left(32768) + memory.mid(3 * 32768)}};
    for (const auto &c : cases) {
        SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin")),
                              QStringLiteral("--first-page"), QString::number(c.firstPage)});
        writeIni(home, QStringLiteral("UseCOMPorts=1\r\nBaudRate=115200\r\nComPortDevices=%1\r\n").arg(sim.device()));
        const ProgramRun r = cli(home, {"device", "read", "--out", home.file(QStringLiteral("image.buf"))});
        ASSERT_EQ(r.exitCode, 0) << c.firstPage << r.err.toStdString();
        // A plain bool comparison rather than EXPECT_EQ, so a mismatch does not print two 64 KiB
        // arrays.
        EXPECT_TRUE(home.read(QStringLiteral("image.buf")) == c.expected) << c.firstPage;
    }
}

TEST(DeviceCommands, TheSimulatorServesItsDemoMemoryAndAnEmptyInstrumentIsSaidSo)
{
    const struct {
        QStringList simArgs;
        QString message; // on standard error
        QStringList inTree;
    } cases[] = {
        {{},
         QString(),
         {"North plant\n  Pump house\n    Pumps weekly\n      P1 motor DE\n        ", " - FFT Int1 (400)\n"}},
        {{QStringLiteral("--empty")}, QStringLiteral("The instrument holds no data.\n"), {}},
    };
    for (const auto &c : cases) {
        TempHome home;
        const QString db = writeDatabase(home);
        SimulatorFixture sim(c.simArgs);
        writeIni(home, QStringLiteral("UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%1\r\n")
                           .arg(sim.device()));
        ProgramRun r = cli(home, {"device", "read", "--into", db});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The two cases are told apart by whether a message is expected: only the empty instrument
        // prints it, and only the demo memory reports a written count.
        EXPECT_EQ(r.err.contains(QStringLiteral("The instrument holds no data.")), !c.message.isEmpty())
            << r.err.toStdString();
        EXPECT_EQ(r.out.contains(QStringLiteral("written ")), c.message.isEmpty()) << r.out.toStdString();
        r = cli(home, {"tree", db});
        for (const QString &part : c.inTree)
            EXPECT_TRUE(r.out.contains(part)) << r.out.toStdString();
        EXPECT_EQ(r.out.count(QStringLiteral(" - FFT ")), c.message.isEmpty() ? 15 : 0) << r.out.toStdString();
    }
}
