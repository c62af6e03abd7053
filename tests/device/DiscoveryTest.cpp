/*
 * Tests how instruments are found. DriveProbe reads a drive's sysinfo.sys in its binary or text
 * form and matches volumes by identifier or label. DeviceDiscovery probes the serial line of the
 * simulator, and it scans port and speed pairs while reporting progress. Settings are global, so
 * each test sets the ComPortDevices or DriveRoots it relies on; SimulatorFixture also rewrites the
 * port list when it starts.
 */
#include "SimulatorFixture.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "device/DeviceDiscovery.h"
#include "device/DriveProbe.h"
#include "device/SerialLink.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Builds a volume directory under the temporary home. With sysinfo it holds sysinfo.sys; without
// it, it holds only an empty .keep, so the directory still exists. The size of 4096 * 1024 bytes
// is what later reads back as sizeKib 4096.
DriveProbe::Volume volume(const TempHome &home, const QString &name, const QString &label,
                          const QByteArray &sysinfo = QByteArray())
{
    if (!sysinfo.isNull())
        home.write(name + QStringLiteral("/sysinfo.sys"), sysinfo);
    else
        home.write(name + QStringLiteral("/.keep"), "");
    return {home.file(name), label, 4096 * 1024, 1024 * 1024};
}

QByteArray binarySysInfo(const QByteArray &id, quint32 serial, bool bigEndian)
{
    // The identifier is padded with spaces to 8 bytes, followed by four serial bytes, then zeros
    // up to 32 bytes in all. leftJustified does not cut, so an identifier longer than 8 bytes
    // would push the serial further along.
    QByteArray b = id.leftJustified(8, ' ');
    // Big-endian takes the shifts 24, 16, 8, 0, highest byte first; little-endian takes 0, 8, 16,
    // 24, lowest byte first.
    for (int i = 0; i < 4; ++i)
        b += char(bigEndian ? (serial >> (24 - 8 * i)) & 0xFF : (serial >> (8 * i)) & 0xFF);
    return b.leftJustified(32, '\0');
}

} // namespace

TEST(DriveProbe, SysInfoBinaryAndText)
{
    // Exactly 32 bytes: binary, big-endian serial.
    DriveProbe::SysInfo a = DriveProbe::parseSysInfo(binarySysInfo("512K204B", 201231042, true));
    EXPECT_EQ(a.identifier, QStringLiteral("512K204B"));
    EXPECT_EQ(a.serial, 201231042u);
    // KRN411 stores the serial little-endian.
    EXPECT_EQ(DriveProbe::parseSysInfo(binarySysInfo("KRN411", 123456789, false)).serial, 123456789u);
    // 33 bytes and more: text, serial from offset 17 to the first zero.
    QByteArray text = QByteArray("R622   B").leftJustified(17, ' ') + "  210101007" + QByteArray(1, '\0') + "junk";
    DriveProbe::SysInfo t = DriveProbe::parseSysInfo(text);
    EXPECT_EQ(t.identifier, QStringLiteral("TqLite"));
    EXPECT_EQ(t.serial, 210101007u);
    // The serial field holds letters, so the parse gives 0 rather than a partial number. The
    // 3-byte "abc" below also gives 0.
    QByteArray bad = QByteArray("Tq411").leftJustified(17, ' ') + "12ab" + QByteArray(20, '\0');
    EXPECT_EQ(DriveProbe::parseSysInfo(bad).serial, 0u);
    EXPECT_EQ(DriveProbe::parseSysInfo(QByteArray("abc")).serial, 0u);
}

TEST(DriveProbe, FindsByIdentifierOrLabelFirstVolumeWins)
{
    TempHome home;
    const QList<DriveProbe::Volume> vols = {
        volume(home, QStringLiteral("a"), QStringLiteral("BACKUP")),
        volume(home, QStringLiteral("b"), QStringLiteral("krn-401 disk")), // label match for 2
        volume(home, QStringLiteral("c"), QString(), binarySysInfo("512K204B", 42, true)),
        volume(home, QStringLiteral("d"), QString(), binarySysInfo("512K204B", 43, true)),
    };
    DeviceRecord r;
    // No sysinfo names instrument 2, so volume b is taken by its label, and the record keeps its
    // path and found flag.
    EXPECT_EQ(DriveProbe::findDriveInstrument(2, r, vols), 0);
    EXPECT_EQ(r.path, home.file(QStringLiteral("b")));
    EXPECT_TRUE(r.found);
    // Volumes c and d both carry 512K204B. c comes first, so its serial 42 wins, shown zero-padded
    // to nine digits.
    EXPECT_EQ(DriveProbe::findDriveInstrument(3, r, vols), 0);
    EXPECT_EQ(r.serialNumber, 42u);
    EXPECT_EQ(r.serialText(), QStringLiteral("000000042"));
    EXPECT_EQ(r.sizeKib, 4096u);
    // A miss returns -8 and clears the record left from the earlier hit, so found and path do not
    // linger.
    EXPECT_EQ(DriveProbe::findDriveInstrument(5, r, vols), -8);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.path.isEmpty());
    // A volume without a size (no medium) is skipped.
    QList<DriveProbe::Volume> empty = vols;
    empty[1].sizeBytes = 0;
    EXPECT_EQ(DriveProbe::findDriveInstrument(2, r, empty), -8);
}

TEST(DeviceDiscovery, SerialAnalyserAppearsTwiceAndMaskDecides)
{
    TempHome home;
    // Resets settings so that the drive scan only sees a directory that does not exist and finds
    // no drive instrument.
    settings() = SettingsRecord {};
    settings().DriveRoots = {home.file(QStringLiteral("nothing-here"))};
    SimulatorFixture sim({});
    SerialLink link;
    QVector<DeviceRecord> records = DeviceDiscovery::probe(deviceKindMaskFor(true, true, true), link, 1, 9600);
    // With all three kinds enabled, the one simulated line yields numbers 1, 11 and 12. With only
    // the second kind enabled it yields none, so the mask alone decides what is reported.
    EXPECT_EQ(DeviceDiscovery::foundNumbers(records), (QList<int> {1, 11, 12}));
    EXPECT_EQ(records[11].serialNumber, 210315001u);
    records = DeviceDiscovery::probe(deviceKindMaskFor(false, true, false), link, 1, 9600);
    EXPECT_TRUE(DeviceDiscovery::foundNumbers(records).isEmpty());
}

TEST(DeviceDiscovery, AutoDetectFindsPortAndBaud)
{
    TempHome home;
    // The simulator answers only at 38400. The list below replaces the fixture's port list and
    // puts the simulator second, so only that port at that speed can succeed.
    SimulatorFixture sim({QStringLiteral("--baud"), QStringLiteral("38400")});
    settings().ComPortDevices = {QStringLiteral("/nonexistent/tty0"), sim.device(), QStringLiteral("/nonexistent/tty2"),
                                 QStringLiteral("/nonexistent/tty3")};
    SerialLink link;
    NullProgress progress;
    const DeviceDiscovery::PortAndBaud r = DeviceDiscovery::autoDetectPort(link, &progress);
    EXPECT_TRUE(r.found);
    // Ports are numbered from 1, so the second list entry is port 2.
    EXPECT_EQ(r.port, 2);
    EXPECT_EQ(r.baud, 38400);
    EXPECT_EQ(progress.position(), 5 + 3); // the eighth pair tried: port 2 at the third speed
}

// Twenty port/speed pairs are tried; the progress counts them 1..20 of 20.
TEST(DeviceDiscovery, AutoDetectProgressCountsOneToTwenty)
{
    // Keeps the maximum and every position it is given, and still forwards to NullProgress so that
    // position() stays current.
    class Recorder : public NullProgress
    {
    public:
        void setMaximum(int m) override { maximum = m; }
        void setPosition(int p) override
        {
            positions << p;
            NullProgress::setPosition(p);
        }
        int maximum = 0;
        QList<int> positions;
    };
    TempHome home;
    // No simulator runs here and no listed path exists, so all 4 ports × 5 speeds fail and the
    // scan runs to its end.
    settings().ComPortDevices = {QStringLiteral("/nonexistent/tty0"), QStringLiteral("/nonexistent/tty1"),
                                 QStringLiteral("/nonexistent/tty2"), QStringLiteral("/nonexistent/tty3")};
    SerialLink link;
    Recorder progress;
    EXPECT_FALSE(DeviceDiscovery::autoDetectPort(link, &progress).found);
    EXPECT_EQ(progress.maximum, 20);
    QList<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected << i;
    EXPECT_EQ(progress.positions, expected);
}
