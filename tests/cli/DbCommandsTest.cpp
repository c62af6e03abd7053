/*
 * Runs the built orvanta-cli's db and demo commands in a temporary home and checks them against
 * the database layer directly: DbSchema gives the expected file sets and versions, TdmData seeds
 * or counts rows, and SqliteDb counts blobs and finds pages. Each test makes its database through
 * the tool, damages or changes it from the test side (a new row, an overwritten index, zeroed
 * pages, an old version), then runs create, check, repair, upgrade or pack. Both the tool's report
 * and the files it leaves behind are then checked.
 */
#include "db/TestTables.h"

#include "db/DbSchema.h"
#include "db/SqliteDb.h"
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
    // The tool is found beside the test binary's folder, with the shared TempHome as its home.
    ProgramRun cli(const QStringList &args)
    {
        return runProgramAt(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/orvanta-cli"), args,
                            home.path());
    }

    // Sorted names of the plain files in a folder, so two sets compare regardless of the order the
    // directory listing gives.
    QStringList files(const QString &folder)
    {
        QStringList l = QDir(folder).entryList(QDir::Files);
        l.sort();
        return l;
    }

    // Counts the Factory rows by opening the tables through TdmData, independently of the tool.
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
    // The folder must hold exactly the files of version 3.6: none missing and none extra.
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
    // --lang ru is accepted on a first create; the later "--lang de" is refused as a usage error.
    ASSERT_EQ(cli({"db", "create", data, "--lang", "ru"}).exitCode, 0);
    {
        // The block ends m's lifetime before the tool runs on the same files.
        TdmData m;
        m.setDataFolder(data);
        m.openTables();
        m.tbFactory.append();
        m.tbFactory.setValue("NAME", "Plant");
        m.tbFactory.post();
    }
    // Create over an existing database refuses without --yes, names the flag, and keeps the plant
    // row.
    ProgramRun r = cli({"db", "create", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    EXPECT_EQ(plants(data), 1);
    EXPECT_EQ(cli({"db", "create", data, "--yes"}).exitCode, 0);
    // With --yes the database is created anew, so the seeded plant is gone.
    EXPECT_EQ(plants(data), 0);
    EXPECT_EQ(cli({"db", "create", data, "--lang", "de"}).exitCode, 2);
    // create with no folder is a usage error, exit 2.
    EXPECT_EQ(cli({"db", "create"}).exitCode, 2);
}

TEST_F(DbCommandsTest, CheckReportsAndRepairsADamagedTable)
{
    const QString data = home.path() + "d/";
    ASSERT_EQ(cli({"db", "create", data}).exitCode, 0);
    ProgramRun r = cli({"db", "check", data});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);
    // Overwrites the index of a table the template leaves empty, so that repair has no rows to
    // lose.
    QFile idx(data + "MaskLinks.IDX"); // a table the template leaves empty
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.write("damaged");
    idx.close();
    r = cli({"db", "check", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("MaskLinks: damaged")) << qPrintable(r.out);
    r = cli({"db", "check", data, "--repair"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);
    // Repair rebuilds the table; with no rows in it, 0 rows are kept.
    EXPECT_TRUE(r.out.contains("repaired: 0 rows kept")) << qPrintable(r.out);
    EXPECT_EQ(cli({"db", "check", data}).exitCode, 0);
}

// The measurements' blob file of a demo database with zeroed pages: the repair reads what
// the b-tree no longer reaches from the leaf pages, says per table what it could not save,
// keeps both damaged files, and the check afterwards counts the measurements that lost
// their values.
TEST_F(DbCommandsTest, RepairOfZeroedBlobPagesReportsWhatItCouldNotSave)
{
    const QString demo = home.path() + "demo/";
    ASSERT_EQ(cli({"demo", demo}).exitCode, 0);
    auto query = [](const QString &file, const QString &sql) {
        SqliteDb db;
        db.open(file, true);
        return db.scalar(sql);
    };
    const QString blb = demo + "Measurements.BLB";
    const int values = query(blb, "SELECT count(*) FROM DATA").toInt();
    const int headers = query(blb, "SELECT count(*) FROM HEADER").toInt();
    const int rows = query(demo + "Measurements.DAT", "SELECT count(*) FROM Measurements").toInt();
    // DATA's root page, which the first two cases zero.
    const qint64 dataRoot = query(blb, "SELECT rootpage FROM sqlite_master WHERE name = 'DATA'").toLongLong();
    // The leaf with the last values (by key order): alignment records, whose values rows of
    // their type always have.
    const qint64 lastLeaf =
        query(blb, "SELECT pageno FROM dbstat WHERE name = 'DATA' AND pagetype = 'leaf' ORDER BY path DESC LIMIT 1")
            .toLongLong();
    const int onLastLeaf = query(blb, QString("SELECT ncell FROM dbstat WHERE pageno = %1").arg(lastLeaf)).toInt();
    ASSERT_GT(values, onLastLeaf);
    ASSERT_GT(onLastLeaf, 0);
    ASSERT_EQ(dataRoot, 4); // bytes 8192..12287 are page 3, the root of the empty DATA_REMARK

    struct Case {
        const char *name;
        QVector<qint64> zeroed;
        int lost;
    };
    // Zeroing only root pages loses nothing, because repair reads the leaf pages directly; zeroing
    // the last leaf as well loses its onLastLeaf values.
    const Case cases[] = {
        {"empty tree's root page", {3}, 0},
        {"value tree's root page", {dataRoot}, 0},
        {"value tree's root page and last leaf", {dataRoot, lastLeaf}, onLastLeaf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = home.path() + "d/";
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        for (const QString &f : files(demo))
            ASSERT_TRUE(QFile::copy(demo + f, data + f));
        QFile f(data + "Measurements.BLB");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (qint64 page : c.zeroed) {
            // Pages are numbered from 1 and are 4096 bytes long, so page 4 starts at byte 12288.
            ASSERT_TRUE(f.seek((page - 1) * 4096));
            f.write(QByteArray(4096, '\0'));
        }
        f.close();

        ProgramRun r = cli({"db", "check", data, "--repair"});
        // Exit 1 only when something was lost.
        EXPECT_EQ(r.exitCode, c.lost > 0 ? 1 : 0) << qPrintable(r.out);
        // Rows are all kept and blobs counted across DATA and HEADER; in the third case the kept
        // blobs are values + headers − onLastLeaf.
        const QString counts = QString("%1 rows kept, 0 lost; blobs: %2 kept, %3 lost")
                                   .arg(rows)
                                   .arg(values + headers - c.lost)
                                   .arg(c.lost);
        if (c.lost == 0) {
            EXPECT_TRUE(r.out.contains("  repaired: " + counts + "; nothing was lost\n")) << qPrintable(r.out);
        } else {
            EXPECT_TRUE(r.out.contains("  repaired with losses: " + counts + "\n")) << qPrintable(r.out);
            EXPECT_TRUE(r.out.contains(QString("  %1 of the rows kept lost their blobs\n").arg(c.lost)))
                << qPrintable(r.out);
        }
        EXPECT_TRUE(r.out.contains("  the damaged originals are kept as " + data + "Measurements.DAT.damaged and "
                                   + data + "Measurements.BLB.damaged"))
            << qPrintable(r.out);
        QFile kept(data + "Measurements.BLB.damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The .damaged copy still holds the zeroed page, which shows the original was kept as it
        // was.
        EXPECT_EQ(kept.readAll().mid((c.zeroed.first() - 1) * 4096, 4096), QByteArray(4096, '\0'))
            << "the damaged original is not kept";
        EXPECT_EQ(query(data + "Measurements.BLB", "SELECT count(*) FROM DATA").toInt(), values - c.lost);

        // A plain check afterwards counts the measurements whose values repair could not bring
        // back.
        r = cli({"db", "check", data});
        EXPECT_EQ(r.exitCode, c.lost > 0 ? 1 : 0) << qPrintable(r.out);
        if (c.lost == 0)
            EXPECT_TRUE(r.out.contains("Measurements: ok\n")) << qPrintable(r.out);
        else
            EXPECT_TRUE(r.out.contains(QString("Measurements: %1 rows without their blobs (DATA %1)\n").arg(c.lost)))
                << qPrintable(r.out);
    }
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
        // PID 99 names no Factory row in a freshly created database, so this workshop has no
        // parent.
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
    // Made at version 3.4 directly through DbSchema, so that the tool has an upgrade to do.
    DbSchema::createDatabase(data, "3.4");
    ProgramRun r = cli({"db", "version", data});
    EXPECT_TRUE(r.out.contains("Version: 3.4\nComplete: yes\nNeeds upgrade: yes")) << qPrintable(r.out);
    // upgrade refuses without --yes and leaves the version as it was.
    r = cli({"db", "upgrade", data});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.4");
    const QString backup = home.path() + "backup";
    // --backup keeps the database as it was before the upgrade, at version 3.4.
    r = cli({"db", "upgrade", data, "--yes", "--backup", backup});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.6");
    EXPECT_EQ(TdmData::getDatabaseVersion(backup), "3.4");
    // A second upgrade is no error; the tool says the database is already current.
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
    // Every table of a new database is packed: 18 of 18.
    EXPECT_TRUE(r.out.contains("Packed 18 of 18 tables.")) << qPrintable(r.out);
    // A folder with no database fails with exit 1 instead of packing nothing.
    EXPECT_EQ(cli({"db", "pack", home.path() + "nothing"}).exitCode, 1);
}

} // namespace
