#include "cli/ProgramRun.h"
#include "device/SimulatorFixture.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(DeviceCommands, ListAndReadAgainstTheSimulator)
{
    TempHome home;
    QByteArray memory(96 * 1024, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i % 241);
    home.write(QStringLiteral("mem.bin"), memory);
    SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin")), QStringLiteral("--serial"),
                          QStringLiteral("80215042")});
    ASSERT_FALSE(sim.device().isEmpty());
    home.write(QStringLiteral("Orvanta.ini"), QStringLiteral("[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\n"
                                                             "ComPortDevices=%1\r\n").arg(sim.device()).toUtf8());
    ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device"), QStringLiteral("list")}, home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("1\tQuavermat 512K\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("080215042"))) << r.out.toStdString();
    r = runProgram(QStringLiteral("orvanta-cli"),
                   {QStringLiteral("device"), QStringLiteral("read"), QStringLiteral("--out"), home.file(QStringLiteral("image.buf"))},
                   home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("image.buf")), memory);
    r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device"), QStringLiteral("read")}, home.path());
    EXPECT_EQ(r.exitCode, 2);
}

TEST(DeviceCommands, SilentInstrumentFailsWithTheReason)
{
    TempHome home;
    SimulatorFixture sim({QStringLiteral("--silent")});
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%1\r\n").arg(sim.device()).toUtf8());
    const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"),
                                    {QStringLiteral("device"), QStringLiteral("read"), QStringLiteral("--out"), home.file(QStringLiteral("x"))},
                                    home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("General protocol error"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("x"))));
}
