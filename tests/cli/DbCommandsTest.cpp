#include "db/TestTables.h"

#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "support/TempHome.h"

#include "support/ProgramRun.h"
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DbCommandsTest : public ::testing::Test
{
protected:
    ProgramRun cli(const QStringList &args)
    {
        return runProgramAt(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/orvanta-cli"), args,
                            home.path());
    }

    QStringList files(const QString &folder)
    {
        QStringList l = QDir(folder).entryList(QDir::Files);
        l.sort();
        return l;
    }

    int plants(const QString &folder)
    {
        TdmData m;
        m.setDataFolder(folder);
        m.openTables();
        return m.tbFactory.recordCount();
    }

    TempHome home;
};

TEST_F(DbCommandsTest, CreateMakesExactlyTheCurrentFileSet)
{
    const QString data = home.path() + "d";
    ProgramRun r = cli({"db", "create", data});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    QStringList expected = DbSchema::versionFileList("3.6");
    expected.sort();
    EXPECT_EQ(files(data), expected);
    r = cli({"db", "version", data});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Version: 3.6\nComplete: yes\nNeeds upgrade: no\n")) << qPrintable(r.out);
}

TEST_F(DbCommandsTest, CreateOverADatabaseNeedsYes)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data, "--lang", "ru"}).exitCode, 0);
    {
        TdmData m;
        m.setDataFolder(data);
        m.openTables();
        m.tbFactory.append();
        m.tbFactory.setValue("NAME", "Plant");
        m.tbFactory.post();
    }
    ProgramRun r = cli({"db", "create", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    EXPECT_EQ(plants(data), 1);
    EXPECT_EQ(cli({"db", "create", data, "--yes"}).exitCode, 0);
    EXPECT_EQ(plants(data), 0);
    EXPECT_EQ(cli({"db", "create", data, "--lang", "de"}).exitCode, 2);
    EXPECT_EQ(cli({"db", "create"}).exitCode, 2);
}

TEST_F(DbCommandsTest, CheckReportsAndRepairsADamagedTable)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).exitCode, 0);
    ProgramRun r = cli({"db", "check", data});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);
    QFile idx(data + "MaskLinks.IDX"); // a table the template leaves empty
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.write("damaged");
    idx.close();
    r = cli({"db", "check", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("MaskLinks: damaged")) << qPrintable(r.out);
    r = cli({"db", "check", data, "--repair"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("repaired: 0 rows kept")) << qPrintable(r.out);
    EXPECT_EQ(cli({"db", "check", data}).exitCode, 0);
}

TEST_F(DbCommandsTest, CheckCountsRowsWithoutParent)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).exitCode, 0);
    {
        TdmData m;
        m.setDataFolder(data);
        m.openTables();
        m.tbWorkShop.append();
        m.tbWorkShop.setValue("PID", 99);
        m.tbWorkShop.setValue("NAME", "Lost");
        m.tbWorkShop.post();
    }
    const ProgramRun r = cli({"db", "check", data});
    EXPECT_TRUE(r.out.contains("Workshop: 1 rows without a row in Factory")) << qPrintable(r.out);
}

TEST_F(DbCommandsTest, UpgradeNeedsYesAndKeepsABackup)
{
    const QString data = home.path() + "d/";
    DbSchema::createDatabase(data, "3.4");
    ProgramRun r = cli({"db", "version", data});
    EXPECT_TRUE(r.out.contains("Version: 3.4\nComplete: yes\nNeeds upgrade: yes")) << qPrintable(r.out);
    r = cli({"db", "upgrade", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.4");
    const QString backup = home.path() + "backup";
    r = cli({"db", "upgrade", data, "--yes", "--backup", backup});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.6");
    EXPECT_EQ(TdmData::getDatabaseVersion(backup), "3.4");
    r = cli({"db", "upgrade", data, "--yes"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("already"));
}

TEST_F(DbCommandsTest, PackReportsTheTablesPacked)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).exitCode, 0);
    const ProgramRun r = cli({"db", "pack", data});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Packed 18 of 18 tables.")) << qPrintable(r.out);
    EXPECT_EQ(cli({"db", "pack", home.path() + "nothing"}).exitCode, 1);
}

} // namespace
