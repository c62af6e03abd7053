/*
 * Tests ReadState, which reads a memory image over SerialLink from the simulator and tags where
 * the image came from. It saves the image as a buffer file and loads it back, and it writes log
 * lines to Orvanta.log around each read. A successful read, a failed read and the fixed logLine
 * texts of some result codes are checked.
 */
#include "SimulatorFixture.h"
#include "base/OrvantaError.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(ReadState, SerialReadLogsAndKeepsTheImage)
{
    TempHome home;
    QByteArray memory(64 * 1024, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i % 253);
    home.write(QStringLiteral("mem.bin"), memory);
    {
        SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin"))});
        SerialLink link;
        // Scales the link's pauses down to keep the test short.
        link.setPauseScale(0.01);
        ReadState state;
        DeviceRecord record;
        record.serialNumber = 80215001;
        ASSERT_EQ(state.readSerial(link, 1, 9600, record), 0);
        EXPECT_TRUE(state.imageValid());
        EXPECT_TRUE(state.image() == memory);
        // The record's serial shows zero-padded to nine digits, and the buffer word says the image
        // came from the device.
        EXPECT_EQ(state.serialText(), QStringLiteral("080215001"));
        EXPECT_EQ(state.bufferWord(), QStringLiteral("device"));
        state.saveBuffer(home.file(QStringLiteral("saved.buf")));
        ReadState loaded;
        loaded.loadBuffer(home.file(QStringLiteral("saved.buf")), false);
        EXPECT_TRUE(loaded.image() == memory);
        EXPECT_EQ(loaded.serialText(), QStringLiteral("071231999"));
        EXPECT_EQ(loaded.bufferWord(), QStringLiteral("file"));
    }
    {
        SimulatorFixture sim({QStringLiteral("--silent")});
        SerialLink link;
        link.setPauseScale(0.01);
        ReadState state;
        // A silent simulator leaves no valid image and an Empty buffer.
        EXPECT_NE(state.readSerial(link, 1, 9600, DeviceRecord {}), 0);
        EXPECT_FALSE(state.imageValid());
        EXPECT_EQ(state.bufferState(), ReadState::Empty);
    }
    // The log is read only after both simulators are gone. Each line has " - " before its text and
    // ends with CRLF.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Read device started\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Read device successful\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Read device unsuccessful (General protocol error)\r\n")))
        << log.toStdString();
}

TEST(ReadState, LogLinesByResult)
{
    EXPECT_EQ(ReadState::logLine(-5), QStringLiteral("Read device interrupted by user"));
    EXPECT_EQ(ReadState::logLine(-3), QStringLiteral("Read device unsuccessful (Unable to establish connection - "
                                                     "device does not respond. Check the device connection)"));
    // A code with no known reason still yields a line, with empty parentheses.
    EXPECT_EQ(ReadState::logLine(-7), QStringLiteral("Read device unsuccessful ()"));
    TempHome home;
    ReadState state;
    // With true as the second argument, a missing file throws FileError.
    EXPECT_THROW(state.loadBuffer(home.file(QStringLiteral("missing.buf")), true), FileError);
}
