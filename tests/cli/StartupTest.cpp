/*
 * Starts the orvanta program with `--quit-after-start`, and orvanta-cli with a few commands, in
 * throwaway homes, then inspects what they leave on disk. Checks cover the log, RecSizes.txt in
 * the working directory, the settings file, the first-start database, help and version output, and
 * startup with a spoiled or missing data folder. Other checks cover an unwritable working
 * directory, CLI usage errors and due backup plans. Most tests run the program more than once, to
 * show that a second start behaves the same or differently.
 */
#include "base/IniFile.h"
#include "cli/ProgramRun.h"
#include "db/TdmData.h"
#include "meas/RecSizes.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>

TEST(Startup, QuitAfterStartLeavesLogRecSizesAndSettings)
{
    TempHome home;
    QDir().mkpath(home.file(QStringLiteral("work")));
    // Two starts, so the log must hold at least two started/stopped pairs, and the second start is
    // no longer a first start.
    for (int run = 0; run < 2; ++run) {
        const ProgramRun r = runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(),
                                        home.file(QStringLiteral("work")));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QStringList lines =
        QString::fromUtf8(home.read(QStringLiteral("Orvanta.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Each run logs a start and a stop, so two runs give at least 4 lines, and the newest pair
    // comes last.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral(" - Orvanta started.")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" - Orvanta stopped.")));
    // RecSizes.txt goes into the working directory passed to runProgram ("work"), not into the
    // home.
    QFile rec(home.file(QStringLiteral("work/RecSizes.txt")));
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    EXPECT_EQ(rec.readAll(), recSizesText());
    const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
    // After a start, IsFirstStart reads 0; the default -1 would show that the key was never
    // written.
    EXPECT_EQ(ini.readInt(QStringLiteral("Settings"), QStringLiteral("IsFirstStart"), -1), 0);
    EXPECT_EQ(ini.value(QStringLiteral("Settings"), QStringLiteral("DataFolder")),
              home.path() + QStringLiteral("Data/"));
}

// Help and version are output on stdout with exit 0; the program does not start (no
// settings, no log).
TEST(Startup, HelpAndVersionPrintAndDoNotStart)
{
    const struct {
        QString option;
        QString expected;
    } cases[] = {
        {QStringLiteral("--help"), QStringLiteral("--quit-after-start")},
        {QStringLiteral("-h"), QStringLiteral("--version")},
        {QStringLiteral("--version"), QStringLiteral("Orvanta " ORVANTA_VERSION)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        TempHome home;
        const ProgramRun r = runProgram(QStringLiteral("orvanta"), {c.option}, home.path(), home.path());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
        // No log and no settings file prove the program stopped before starting up.
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Orvanta.log"))));
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Orvanta.ini"))));
    }
}

TEST(Startup, FirstStartCreatesDatabaseLaterStartsReportMissingFolder)
{
    TempHome home;
    ProgramRun r =
        runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(), home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A first start creates the database in both Data/ and Temp/.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("Data/Measurements.DAT"))));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("Temp/Measurements.DAT"))));
    QDir(home.file(QStringLiteral("Data"))).removeRecursively();
    // The second start is no longer a first start, so it must only log the missing folder, in the
    // program's own wording.
    r = runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(), home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QDir(home.file(QStringLiteral("Data"))).exists()) << "only the first start creates the folder";
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Choosen folder does not exists! (%1)").arg(home.file(QStringLiteral("Data/")))));
}

// A working folder the program cannot take (unknown version, unreadable Config table)
// abandons the opening, not the program: it starts with no working database, says why,
// leaves the files alone and starts the same way the next time.
TEST(Startup, UnusableWorkingDatabaseStartsWithTheDatabaseClosed)
{
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> spoil;
        QString logged;
    } cases[] = {
        {"unknown version", [](const QString &folder) { TdmData::writeConfig(folder, QStringLiteral("3.7"), 0, 1, 1); },
         QStringLiteral("Unknown database version (3.7)!")},
        {"truncated Config table",
         [](const QString &folder) {
             // Cutting Config.DAT to a third leaves no readable version, so the logged message
             // shows an empty version.
             QFile config(folder + QStringLiteral("Config.DAT"));
             ASSERT_TRUE(config.open(QIODevice::ReadWrite));
             ASSERT_TRUE(config.resize(config.size() / 3));
         },
         QStringLiteral("Unknown database version ()!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString folder = home.file(QStringLiteral("Data/"));
        // The demo command fills the data folder with a usable database before it is spoiled.
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
        c.spoil(folder);
        QFile measurements(folder + QStringLiteral("Measurements.DAT"));
        ASSERT_TRUE(measurements.open(QIODevice::ReadOnly));
        // Snapshot of Measurements.DAT, compared after both starts to show the files were left
        // alone.
        const QByteArray before = measurements.readAll();
        measurements.close();
        // Two starts show the second behaves like the first: the spoiled folder is not repaired or
        // recreated.
        for (int run = 0; run < 2; ++run) {
            const ProgramRun r =
                runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(), home.path());
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
        const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
        // Exactly two starts logged: the unusable database did not stop or restart the program.
        EXPECT_EQ(log.count(QStringLiteral("Orvanta started.")), 2) << log.toStdString();
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("No usable working database in ") + folder)) << log.toStdString();
        EXPECT_TRUE(log.endsWith(QStringLiteral("Orvanta stopped.\r\n")));
        ASSERT_TRUE(measurements.open(QIODevice::ReadOnly));
        EXPECT_EQ(measurements.readAll(), before);
    }
}

TEST(Startup, UnwritableWorkingDirectoryStillStarts)
{
    TempHome home;
    // A working directory that does not exist cannot take RecSizes.txt either.
    const ProgramRun r = runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(),
                                    QStringLiteral("/proc"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("RecSizes.txt could not be written")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("Orvanta stopped.\r\n")));
}

TEST(Cli, InfoVersionAndUsageErrors)
{
    TempHome home;
    // `exit` is 0 for commands that succeed and 2 for usage errors. `needle` is searched in stdout
    // and stderr together, so the test does not depend on which stream carries it.
    struct Case {
        QStringList args;
        int exit;
        const char *needle;
    } cases[] = {
        {{QStringLiteral("info")}, 0, "Settings file:"},
        {{QStringLiteral("--version")}, 0, "orvanta-cli"},
        {{QStringLiteral("--help")}, 0, "Commands:"},
        {{}, 2, "Usage"},
        {{QStringLiteral("no-such-command")}, 2, "unknown command"},
        {{QStringLiteral("info"), QStringLiteral("extra")}, 2, "too many arguments"},
    };
    for (const Case &c : cases) {
        const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), c.args, home.path());
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE((r.out + r.err).contains(QString::fromLatin1(c.needle))) << (r.out + r.err).toStdString();
    }
}

TEST(Startup, DueBackupPlansRunAtStart)
{
    TempHome home;
    // A 5000-byte file gives Data something to archive.
    home.write(QStringLiteral("Data/Factory.DAT"), QByteArray(5000, 'x'));
    // One backup plan, with NumberOfFiles1=2.
    home.write(QStringLiteral("Orvanta.ini"),
               "[Backup]\r\nPlanCount=1\r\nMethod1=0\r\nFolders1_0=1\r\nNumberOfFiles1=2\r\n");
    for (int run = 0; run < 3; ++run) {
        // Archive names carry the time to the second.
        if (run > 0)
            QThread::msleep(1100);
        const ProgramRun r =
            runProgram(QStringLiteral("orvanta"), {QStringLiteral("--quit-after-start")}, home.path(), home.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QStringList archives = QDir(home.file(QStringLiteral("Backups"))).entryList({QStringLiteral("Data_*.z")});
    // Three due runs leave only two archives, the number NumberOfFiles1 allows.
    EXPECT_EQ(archives.size(), 2) << archives.join(QLatin1Char(' ')).toStdString();
}
