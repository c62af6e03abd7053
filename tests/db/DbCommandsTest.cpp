/*
 * Runs orvanta-cli as a child process on database folders under a temporary home and checks its db
 * subcommands: create, version, check, upgrade and pack. A test builds a folder with the program,
 * sometimes changes it directly through TdmData or by overwriting a file, then runs the program
 * again. It then checks the exit code and the text on stdout or stderr. The tests expect exit code
 * 1 when a step needs --yes, a table is damaged or a folder is missing, and 2 when the arguments
 * are wrong.
 */
#include "TestTables.h"

#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// code stays -1 when the program timed out or ended abnormally, so a crash never passes for exit
// code 0.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

class DbCommandsTest : public ::testing::Test
{
protected:
    // Starts the program found relative to the test binary's folder with ORVANTA_HOME set to the
    // temporary home. It waits up to 120 seconds; on timeout it kills the process and returns an
    // empty result with code -1. Output is read only after the process ends and is decoded as
    // UTF-8.
    CliRun cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANTA_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/orvanta-cli"), args);
        CliRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // After a crash exitCode has no meaning, so -1 is kept instead.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Plain file names only, sorted, so comparing with a schema's file list does not depend on
    // directory order.
    QStringList files(const QString &folder)
    {
        QStringList l = QDir(folder).entryList(QDir::Files);
        l.sort();
        return l;
    }

    // Counts Factory rows by opening the folder's tables directly, without the program.
    int plants(const QString &folder)
    {
        TdmData m;
        m.SetDataFolder(folder);
        m.OpenTables();
        return m.tbFactory.recordCount();
    }

    TempHome home;
};

TEST_F(DbCommandsTest, CreateMakesExactlyTheCurrentFileSet)
{
    const QString data = home.path() + "d";
    CliRun r = cli({"db", "create", data});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Sorted the same way as files(), so only the set of names is compared.
    QStringList expected = DbSchema::versionFileList("3.6");
    expected.sort();
    EXPECT_EQ(files(data), expected);
    r = cli({"db", "version", data});
    EXPECT_EQ(r.code, 0);
    // startsWith lets the program print more lines after these three.
    EXPECT_TRUE(r.out.startsWith("Version: 3.6\nComplete: yes\nNeeds upgrade: no\n")) << qPrintable(r.out);
}

TEST_F(DbCommandsTest, CreateOverADatabaseNeedsYes)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data, "--lang", "ru"}).code, 0);
    {
        TdmData m;
        m.SetDataFolder(data);
        m.OpenTables();
        // A row written through the library, so the next create meets a database that is not
        // empty.
        m.tbFactory.append();
        m.tbFactory.setValue("NAME", "Plant");
        m.tbFactory.post();
    }
    CliRun r = cli({"db", "create", data});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    // The refused create kept the row; with --yes the database is made afresh and the row is gone.
    EXPECT_EQ(plants(data), 1);
    EXPECT_EQ(cli({"db", "create", data, "--yes"}).code, 0);
    EXPECT_EQ(plants(data), 0);
    // An unknown language and a missing folder are usage errors with code 2, unlike the refusal's
    // code 1.
    EXPECT_EQ(cli({"db", "create", data, "--lang", "de"}).code, 2);
    EXPECT_EQ(cli({"db", "create"}).code, 2);
}

TEST_F(DbCommandsTest, CheckReportsAndRepairsADamagedTable)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).code, 0);
    CliRun r = cli({"db", "check", data});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    // Overwriting the Masks index with a few bytes makes check report the table as damaged and
    // exit with 1.
    QFile idx(data + "Masks.IDX");
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.write("damaged");
    idx.close();
    r = cli({"db", "check", data});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Masks: damaged")) << qPrintable(r.out);
    r = cli({"db", "check", data, "--repair"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    // The table is empty after create, so the repair keeps 0 rows.
    EXPECT_TRUE(r.out.contains("repaired: 0 rows kept")) << qPrintable(r.out);
    EXPECT_EQ(cli({"db", "check", data}).code, 0);
}

TEST_F(DbCommandsTest, CheckCountsRowsWithoutParent)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).code, 0);
    {
        TdmData m;
        m.SetDataFolder(data);
        m.OpenTables();
        m.tbWorkShop.append();
        // Factory is empty after create, so PID 99 points at no parent row.
        m.tbWorkShop.setValue("PID", 99);
        m.tbWorkShop.setValue("NAME", "Lost");
        m.tbWorkShop.post();
    }
    const CliRun r = cli({"db", "check", data});
    EXPECT_TRUE(r.out.contains("Workshop: 1 rows without a row in Factory")) << qPrintable(r.out);
}

TEST_F(DbCommandsTest, UpgradeNeedsYesAndKeepsABackup)
{
    const QString data = home.path() + "d/";
    // Made by the library at 3.4, so version reports that it needs an upgrade.
    DbSchema::createDatabase(data, "3.4");
    CliRun r = cli({"db", "version", data});
    EXPECT_TRUE(r.out.contains("Version: 3.4\nComplete: yes\nNeeds upgrade: yes")) << qPrintable(r.out);
    r = cli({"db", "upgrade", data});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    // Without --yes the files on disk stay at 3.4.
    EXPECT_EQ(TdmData::GetDatabaseVersion(data), "3.4");
    const QString backup = home.path() + "backup";
    r = cli({"db", "upgrade", data, "--yes", "--backup", backup});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(TdmData::GetDatabaseVersion(data), "3.6");
    // The backup folder keeps the 3.4 files while the data folder moves to 3.6.
    EXPECT_EQ(TdmData::GetDatabaseVersion(backup), "3.4");
    // A second upgrade succeeds and only reports that the database is already current.
    r = cli({"db", "upgrade", data, "--yes"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("already"));
}

TEST_F(DbCommandsTest, PackReportsTheTablesPacked)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).code, 0);
    const CliRun r = cli({"db", "pack", data});
    EXPECT_EQ(r.code, 0);
    // Every table of a fresh database is packed, 18 of 18. A folder that does not exist gives code
    // 1.
    EXPECT_TRUE(r.out.contains("Packed 18 of 18 tables.")) << qPrintable(r.out);
    EXPECT_EQ(cli({"db", "pack", home.path() + "nothing"}).code, 1);
}

} // namespace
