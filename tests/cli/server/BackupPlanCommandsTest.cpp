#include "cli/ProgramRun.h"
#include "db/server/FolderContents.h"
#include "db/server/PgTestCluster.h"
#include "support/TempHome.h"

#include <QDir>
#include <QScopeGuard>

namespace {

class BackupPlanCommandsTest : public ServerTest
{
protected:
    ProgramRun cli(const QStringList &args) { return runProgram(QStringLiteral("orvanta-cli"), args, home.path()); }
    QStringList backupEntries() const
    {
        return QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempHome home;
    QString backups = home.file(QStringLiteral("Backups"));
};

// The start-up plans of the settings over a working database on the server and an
// additional one in a folder: both archived alike, and a server that is down is named
// while the folder is still backed up.
TEST_F(BackupPlanCommandsTest, StartupPlansBackUpAServerDatabaseLikeAFolder)
{
    const QString demo = home.file(QStringLiteral("demo/"));
    ASSERT_EQ(cli({"demo", "--db", demo}).exitCode, 0);
    const QString schema = PgTestCluster::freshSchema();
    const QString address = cluster->uri(schema);
    ASSERT_EQ(cli({"db", "push", demo, address}).exitCode, 0);
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\nDataFolder=%1\nAnotherFolder=%2\nBackupFolder=%3/\n"
                              "[Backup]\nPlanCount=1\nMethod1=0\nFolders1_0=1\nFolders1_2=1\nNumberOfFiles1=2\n")
                   .arg(address, demo, backups)
                   .toUtf8());
    // Two older archives of the server database: the older goes, as for a folder.
    QDir().mkpath(backups);
    for (const char *stamp : {"20200101000000", "20200102000000"})
        home.write(QStringLiteral("Backups/%1_s_%2.z").arg(schema, QLatin1String(stamp)), "old");

    ProgramRun r = cli({"backup", "run"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("deleted %1/%2_s_20200101000000.z").arg(backups, schema)))
        << qPrintable(r.out);
    const QStringList made = QDir(backups).entryList({schema + QStringLiteral("_s_2*.z")}, QDir::Files, QDir::Name);
    ASSERT_EQ(made.size(), 2) << qPrintable(backupEntries().join(QLatin1Char(' ')));
    EXPECT_EQ(made.first(), schema + QStringLiteral("_s_20200102000000.z"));
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("demo_s_*.z")}, QDir::Files).size(), 1);
    EXPECT_EQ(backupEntries().size(), 3) << qPrintable(backupEntries().join(QLatin1Char(' ')));
    const QString restored = home.file(QStringLiteral("restored/"));
    r = cli({"restore", QDir(backups).filePath(made.last()), "--db", restored, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    EXPECT_EQ(folderContents(restored), folderContents(demo));

    // The server down: named, and the folder still backed up; no copy is left behind.
    QDir(backups).removeRecursively();
    cluster->stopServer();
    const auto restart = qScopeGuard([&] { cluster->startServer(); });
    r = cli({"backup", "run"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(address + QStringLiteral(" cannot be reached"))) << qPrintable(r.err);
    const QStringList left = backupEntries();
    ASSERT_EQ(left.size(), 1) << qPrintable(left.join(QLatin1Char(' ')));
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("demo_s_"))) << qPrintable(left.first());
    // A manual backup of the server database alone has backed up nothing.
    r = cli({"backup", "now", "--to", backups, "--db", address});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was backed up."))) << qPrintable(r.err);
    EXPECT_EQ(backupEntries(), left);
}

} // namespace
