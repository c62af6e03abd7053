/*
 * Tests SerialLink against the simulator that SimulatorFixture starts on port 1. It covers the
 * CRC, the six-byte command packet and the handshake that fills an InformationBlock. It also
 * covers block-by-block memory reads with retries, cancelling and page skipping, memory writes
 * that survive NAKs, and refusal of a second exchange on a busy port. Timing faults are covered as
 * well: paced, late and stalled replies. Most reads and writes scale their pauses to 0.01. The
 * simulator's --verbose command log on standard error is read only after stop().
 */
#include "SimulatorFixture.h"
#include "base/ProgressReporter.h"
#include "device/SerialLink.h"
#include "support/TempHome.h"

#include <QFile>

#include <functional>
#include <gtest/gtest.h>

#include <limits>

namespace {

// A memory image whose every block says which block it is.
QByteArray makeMemory(int kib)
{
    // Each byte is the block index × 7 plus i % 251, cut to a char. Because 251 does not divide
    // 4096, blocks differ from one another, so a block delivered in the wrong place fails the
    // comparison. For example, byte 4096 is 7 + 4096 % 251 = 7 + 80 = 87.
    QByteArray m(kib * 1024, '\0');
    for (int i = 0; i < m.size(); ++i)
        m[i] = char((i / 4096) * 7 + (i % 251));
    return m;
}

QString writeFile(const TempHome &home, const QString &name, const QByteArray &data)
{
    home.write(name, data);
    return home.file(name);
}

class CancelAfter : public NullProgress
{
public:
    explicit CancelAfter(int bytes) : m_bytes(bytes) {}
    // Cancels once the reported position, counted in bytes, reaches the limit. texts keeps every
    // progress text for later checks.
    bool isCancelled() const override { return position() >= m_bytes; }
    void setText(const QString &t) override { texts << t; }
    QStringList texts;

private:
    int m_bytes;
};

} // namespace

TEST(SerialLink, CrcAndCommandPacket)
{
    // CRC-16/ARC check value.
    EXPECT_EQ(SerialLink::crc16(QByteArray("123456789")), 0xBB3D);
    // Byte 0 is the command and byte 1 the length in 32-byte units (4096 / 32 = 128, 32 / 32 = 1).
    // Bytes 2 and 3 hold the block number, low byte first, and bytes 4 and 5 the CRC of the first
    // four bytes, low byte first.
    const QByteArray p = SerialLink::commandPacket(SerialLink::CmdReadBlock, 4096, 0x0102);
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(quint8(p[0]), 14);
    EXPECT_EQ(quint8(p[1]), 128);
    EXPECT_EQ(quint8(p[2]), 0x02);
    EXPECT_EQ(quint8(p[3]), 0x01);
    const quint16 crc = SerialLink::crc16(p.left(4));
    EXPECT_EQ(quint8(p[4]), crc & 0xFF);
    EXPECT_EQ(quint8(p[5]), crc >> 8);
    EXPECT_EQ(quint8(SerialLink::commandPacket(SerialLink::CmdInformation, 32, 0)[1]), 1);
}

TEST(SerialLink, HandshakeReadsInformationBlock)
{
    // The simulator reports these values; the battery reading of 72 comes without an argument.
    SimulatorFixture sim({QStringLiteral("--serial"), QStringLiteral("201231042"), QStringLiteral("--memory-kib"),
                          QStringLiteral("512"), QStringLiteral("--first-page"), QStringLiteral("3")});
    ASSERT_FALSE(sim.device().isEmpty());
    InformationBlock info;
    SerialLink link;
    ASSERT_EQ(link.handshake(1, 9600, info), SerialLink::Success);
    EXPECT_EQ(info.serialNumber(), 201231042u);
    EXPECT_EQ(info.memoryKib(), 512);
    EXPECT_EQ(info.firstDataPage(), 3);
    EXPECT_EQ(info.batteryDeciVolts(), 72);
    // After the handshake, port 1 is no longer held.
    EXPECT_FALSE(SerialLink::isBusy(1));
}

TEST(SerialLink, HandshakeFailures)
{
    struct Case {
        QStringList simArgs;
        int port;
        int baud;
        int expected;
    } cases[] = {
        {{QStringLiteral("--baud"), QStringLiteral("19200")}, 1, 9600, SerialLink::ProtocolError},
        {{QStringLiteral("--silent")}, 1, 9600, SerialLink::ProtocolError},
        {{}, 5, 9600, SerialLink::PortBusy},
        {{}, 2, 9600, SerialLink::PortBusy}, // device file that cannot be opened
    };
    for (const Case &c : cases) {
        SimulatorFixture sim(c.simArgs);
        InformationBlock info;
        SerialLink link;
        EXPECT_EQ(link.handshake(c.port, c.baud, info), c.expected) << c.simArgs.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(info.serialNumber(), 0u);
    }
    // The right speed is answered.
    SimulatorFixture sim({QStringLiteral("--baud"), QStringLiteral("19200")});
    InformationBlock info;
    EXPECT_EQ(SerialLink().handshake(1, 19200, info), SerialLink::Success);
}

TEST(SerialLink, ReadMemorySkipsPagesBeforeFirstDataPage)
{
    TempHome home;
    const QByteArray memory = makeMemory(192); // six pages
    const QString file = writeFile(home, QStringLiteral("mem.bin"), memory);
    struct Case {
        int p;
        QByteArray expected;
    } cases[] = {
        {1, memory},
        {3, memory.left(32768) + memory.mid(3 * 32768)},
    };
    // With first page 3, the image is page 0 followed by pages 3 to 5. Pages 1 and 2 are neither
    // read nor kept, so the image is 4 × 32768 = 131072 bytes, which the last progress text also
    // reports.
    for (const Case &c : cases) {
        SimulatorFixture sim({QStringLiteral("--serve"), file, QStringLiteral("--first-page"), QString::number(c.p)});
        // A limit of INT_MAX never cancels; the object only collects the progress texts.
        CancelAfter progress(std::numeric_limits<int>::max());
        SerialLink link(&progress);
        link.setPauseScale(0.01);
        QByteArray image;
        ASSERT_EQ(link.readMemory(1, 9600, image), SerialLink::Success) << c.p;
        EXPECT_EQ(image.size(), c.expected.size()) << c.p;
        EXPECT_TRUE(image == c.expected) << c.p;
        // The progress runs against the bytes transferred, so it ends at its total.
        ASSERT_FALSE(progress.texts.isEmpty());
        EXPECT_EQ(progress.texts.last(), QStringLiteral("Received %1 of %1 bytes.").arg(c.expected.size())) << c.p;
    }
}

TEST(SerialLink, BadBlocksAreRetriedThenFail)
{
    TempHome home;
    const QString file = writeFile(home, QStringLiteral("mem.bin"), makeMemory(64));
    {
        // Two bad CRCs and one short reply on block 3: retried, the image is complete.
        SimulatorFixture sim({QStringLiteral("--serve"), file, QStringLiteral("--crc-error"), QStringLiteral("3:2"),
                              QStringLiteral("--drop"), QStringLiteral("5:1")});
        SerialLink link;
        link.setPauseScale(0.01);
        QByteArray image;
        ASSERT_EQ(link.readMemory(1, 9600, image), SerialLink::Success);
        EXPECT_TRUE(image == makeMemory(64));
    }
    {
        // Block 2 is never right: after the retries the read fails, and still takes the
        // analyser out of transfer mode with the end of transfer (command 23).
        SimulatorFixture sim({QStringLiteral("--serve"), file, QStringLiteral("--crc-error"), QStringLiteral("2"),
                              QStringLiteral("--verbose")});
        SerialLink link;
        link.setPauseScale(0.01);
        QByteArray image;
        // Block 2 fails its CRC on every attempt, so the read ends with CrcError.
        EXPECT_EQ(link.readMemory(1, 9600, image), SerialLink::CrcError);
        EXPECT_FALSE(SerialLink::isBusy(1));
        // Stopping first lets the whole command log reach standard error before it is read.
        sim.stop();
        const QStringList commands = sim.errors().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_TRUE(commands.last().contains(QStringLiteral("command 23"))) << commands.last().toStdString();
        // The request for block 2 appears MaxAttempts times MaxAttempts in the log before the read
        // gives up.
        EXPECT_EQ(commands.filter(QStringLiteral("command 14 length 4096 block 2")).size(),
                  SerialLink::MaxAttempts * SerialLink::MaxAttempts);
    }
}

TEST(SerialLink, CancelDuringReadEndsWithCancelled)
{
    TempHome home;
    const QString file = writeFile(home, QStringLiteral("mem.bin"), makeMemory(128));
    SimulatorFixture sim({QStringLiteral("--serve"), file, QStringLiteral("--verbose")});
    // Cancels once 3 × 4096 = 12288 bytes are reported, well before 128 KiB. The first text
    // already comes after one block.
    CancelAfter progress(3 * 4096);
    SerialLink link(&progress);
    link.setPauseScale(0.01);
    QByteArray image;
    EXPECT_EQ(link.readMemory(1, 9600, image), SerialLink::Cancelled);
    EXPECT_LT(image.size(), 128 * 1024);
    // Stopped, the read still ends the analyser's transfer mode.
    sim.stop();
    const QStringList commands = sim.errors().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_TRUE(commands.last().contains(QStringLiteral("command 23"))) << commands.last().toStdString();
    ASSERT_FALSE(progress.texts.isEmpty());
    EXPECT_EQ(progress.texts.first(), QStringLiteral("Received 4096 of %1 bytes.").arg(128 * 1024));
}

TEST(SerialLink, WriteMemoryDeliversImageAndSurvivesNak)
{
    TempHome home;
    // 40 KiB less 100 bytes leaves the tenth block with 3996 bytes.
    const QByteArray image = makeMemory(40).left(40 * 1024 - 100); // last block partly filled
    const QString received = home.file(QStringLiteral("received.bin"));
    {
        // Block 1 is refused twice and then accepted. stop() lets the simulator finish
        // received.bin before it is read.
        SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--nak"), QStringLiteral("1:2")});
        SerialLink link;
        link.setPauseScale(0.01);
        EXPECT_EQ(link.writeMemory(1, 9600, image), SerialLink::Success);
        sim.stop();
    }
    QFile f(received);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    // Only the first image.size() bytes are compared; the file may hold more after the short last
    // block.
    EXPECT_TRUE(got.left(image.size()) == image);
    {
        SimulatorFixture sim({QStringLiteral("--nak"), QStringLiteral("0")});
        SerialLink link;
        link.setPauseScale(0.01);
        // Both here and with a silent simulator, the write ends in TimeOut.
        EXPECT_EQ(link.writeMemory(1, 9600, image), SerialLink::TimeOut);
    }
    {
        SimulatorFixture sim({QStringLiteral("--silent")});
        EXPECT_EQ(SerialLink().writeMemory(1, 9600, image), SerialLink::TimeOut);
    }
}

TEST(SerialLink, SecondExchangeOnABusyPortIsRefused)
{
    TempHome home;
    const QString file = writeFile(home, QStringLiteral("mem.bin"), makeMemory(64));
    SimulatorFixture sim({QStringLiteral("--serve"), file});
    // Each starts at 1, a value that neither PortBusy nor Success has, so an assignment that never
    // happened would show.
    int busyRead = 1, busyWrite = 1;
    InformationBlock info;
    int handshake = 1;
    // While the first read owns port 1, a second read or write gets -7 and a handshake
    // takes the port to be in use (0) without touching the line.
    class Probe : public NullProgress
    {
    public:
        std::function<void()> act;
        // The first progress update comes while the first read holds port 1. act runs then, once,
        // and is cleared so that later updates do not repeat it.
        void setPosition(int p) override
        {
            NullProgress::setPosition(p);
            if (act) {
                act();
                act = nullptr;
            }
        }
    } probe;
    probe.act = [&] {
        SerialLink other;
        QByteArray image;
        busyRead = other.readMemory(1, 9600, image);
        busyWrite = other.writeMemory(1, 9600, QByteArray(4096, 'x'));
        handshake = other.handshake(1, 9600, info);
    };
    SerialLink link(&probe);
    link.setPauseScale(0.01);
    QByteArray image;
    EXPECT_EQ(link.readMemory(1, 9600, image), SerialLink::Success);
    EXPECT_EQ(busyRead, SerialLink::PortBusy);
    EXPECT_EQ(busyWrite, SerialLink::PortBusy);
    // The handshake reports success yet leaves serial 0, because it does not use the line while
    // port 1 is held.
    EXPECT_EQ(handshake, SerialLink::Success);
    EXPECT_EQ(info.serialNumber(), 0u);
}

TEST(SerialLink, HandshakeAtEverySpeedOnALinePacedAtItsRate)
{
    // 32 bytes take 33 ms at 9600 baud: longer than the 30 ms the instrument is given
    // after STX on its own.
    for (const int baud : {9600, 19200, 115200}) {
        // Each speed gets a fresh paced simulator, and the information block must arrive whole
        // with its serial.
        SimulatorFixture sim({QStringLiteral("--pace"), QStringLiteral("--serial"), QStringLiteral("201231042")});
        InformationBlock info;
        EXPECT_EQ(SerialLink().handshake(1, baud, info), SerialLink::Success) << baud;
        EXPECT_EQ(info.serialNumber(), 201231042u) << baud;
    }
}

TEST(SerialLink, LateRepliesGiveTheExactImageNeverAShiftedOne)
{
    // A reply that comes after the one-tick wait is still on its way when the block is
    // asked for again; taken for the next request's reply it shifts every later block.
    TempHome home;
    const QByteArray memory = makeMemory(64);
    const QString file = writeFile(home, QStringLiteral("mem.bin"), memory);
    const QStringList faults[] = {
        {QStringLiteral("--late"), QStringLiteral("2:1"), QStringLiteral("--late-ms"), QStringLiteral("60"),
         QStringLiteral("--slow-ms"), QStringLiteral("30")},
        {QStringLiteral("--late"), QStringLiteral("2:2"), QStringLiteral("--late-ms"), QStringLiteral("50"),
         QStringLiteral("--slow-ms"), QStringLiteral("30")},
        {QStringLiteral("--late"), QStringLiteral("2:1")},
        {QStringLiteral("--late"), QStringLiteral("4:2"), QStringLiteral("--late-ms"), QStringLiteral("300")},
    };
    // Each fault set makes the simulator answer some block late. Since every block of makeMemory
    // differs, a reply taken for the wrong request would break the equality check.
    for (const QStringList &fault : faults) {
        SimulatorFixture sim(QStringList {QStringLiteral("--serve"), file} + fault);
        SerialLink link;
        link.setPauseScale(0.01);
        QByteArray image;
        const std::string what = fault.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(link.readMemory(1, 9600, image), SerialLink::Success) << what;
        EXPECT_TRUE(image == memory) << what;
    }
}

TEST(SerialLink, PausesInsideRepliesAreWaitedFor)
{
    // A loaded machine delivers a reply in parts: the checksum can come well after the
    // data. Neither the handshake nor a block read may give up on it.
    TempHome home;
    const QByteArray memory = makeMemory(16);
    const QString file = writeFile(home, QStringLiteral("mem.bin"), memory);
    // Runs once unpaced and once paced at the line rate. With --stall 80, both the handshake and
    // the block reads at 115200 must still succeed.
    for (const QStringList &extra : {QStringList {}, QStringList {QStringLiteral("--pace")}}) {
        SimulatorFixture sim(QStringList {QStringLiteral("--serve"), file, QStringLiteral("--serial"),
                                          QStringLiteral("201231042"), QStringLiteral("--stall"), QStringLiteral("80")}
                             + extra);
        InformationBlock info;
        EXPECT_EQ(SerialLink().handshake(1, 115200, info), SerialLink::Success);
        EXPECT_EQ(info.serialNumber(), 201231042u);
        SerialLink link;
        link.setPauseScale(0.01);
        QByteArray image;
        EXPECT_EQ(link.readMemory(1, 115200, image), SerialLink::Success);
        EXPECT_TRUE(image == memory);
    }
}
