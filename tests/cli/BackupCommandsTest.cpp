#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

// A manual backup that backed up nothing (the data folder is missing or holds no database)
// is a failure, not a success with a message.
TEST(BackupCommands, BackupNowOfAMissingDataFolderFails)
{
    TempHome home;
    const QString data = home.file(QStringLiteral("Data"));
    home.write(QStringLiteral("Orvanta.ini"), QStringLiteral("[Settings]\nDataFolder=%1/\nBackupFolder=%2/\n")
                                                  .arg(data, home.file(QStringLiteral("Backups")))
                                                  .toUtf8());
    const QStringList args {QStringLiteral("backup"), QStringLiteral("now"), QStringLiteral("--to"),
                            home.file(QStringLiteral("manual"))};
    ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not exist"))) << r.err.toStdString();

    // A data folder without a database (empty, or other files only) writes no archive:
    // restore would refuse the empty one it used to make.
    for (const char *file : {"", "filters"}) {
        QDir().mkpath(data);
        if (*file)
            home.write(QStringLiteral("Data/") + QLatin1String(file), "x");
        r = runProgram(QStringLiteral("orvanta-cli"), args, home.path());
        EXPECT_EQ(r.exitCode, 1) << file << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("holds no database"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was backed up."))) << r.err.toStdString();
        EXPECT_TRUE(QDir(home.file(QStringLiteral("manual"))).entryList(QDir::Files).isEmpty());
    }

    home.write(QStringLiteral("Data/Factory.DAT"), QByteArray(100, 'x'));
    r = runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(home.file(QStringLiteral("manual"))).entryList({QStringLiteral("Data_n_*.z")}).size(), 1);
}
