/*
 * Tests of TdmData over a database made from the template in a temporary home, with its tables
 * opened through the checked path and every question answered by a ScriptedPrompt. The fixture's
 * helpers add tree rows by level, attach one linked row per side table to a node, and count rows
 * with any filter cleared. The tests cover table and index setup, connecting on first use, undoing
 * an operation whose process died (via fork), row dates and defaults, cascading deletes, the
 * result codes of checkAndOpenTable, the repair question, and posting pending edits.
 */
#include "ScriptedPrompt.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class ModuleTest : public ::testing::Test
{
protected:
    // The prompt is set before creating and opening, so any question raised there goes to the
    // script; a failed ASSERT stops the test before its body runs.
    void SetUp() override
    {
        data = home.path() + QStringLiteral("Data/");
        module.setPrompt(&prompt);
        ASSERT_TRUE(module.createFromTemplate(data, 2, true));
        module.setDataFolder(data);
        ASSERT_TRUE(module.openTablesChecked());
    }

    // Levels 1 to 4 link to their parent through PID; level 4 rows also get TYPE 4 and name their
    // field "Name" instead of "NAME". Returns the ID the table gave the posted row.
    int add(int level, int pid, const QString &name)
    {
        DbTable *t = module.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue("PID", pid);
        if (level == 4)
            t->setValue("TYPE", 4);
        t->setValue(level == 4 ? "Name" : "NAME", name);
        t->post();
        return t->value("ID").toInt();
    }

    // Adds one row tied to (id, level) in each side table, plus an info-level row for levels 2 and
    // 3 only, so the cascade tests can count what a delete removes and what it keeps.
    void attach(int id, int level)
    {
        auto row = [](DbTable &t, const QStringList &fields, const QVariantList &values) {
            t.append();
            for (int i = 0; i < fields.size(); ++i)
                t.setValue(fields.at(i), values.at(i));
            t.post();
        };
        row(module.tbPictureLinks, {"SX", "SY", "EX", "EY", "PID", "PTYPE", "ID"}, {0, 0, 1, 1, id, level, 1});
        row(module.tbAlarms, {"PID", "PTYPE"}, {id, level});
        row(module.tbReportsData, {"REP_ID", "NODE_TYPE", "NODE_ID"}, {"R1", level, id});
        row(module.tbDeletedNodes, {"ID", "TYPE"}, {id, level});
        row(module.tbAttributes, {"ID", "RECTYPE"}, {id, level});
        if (level == 2 || level == 3)
            row(module.tbInfoLevel, {"ID", "PID", "TYPE"}, {1, id, level});
    }

    // Clears any filter first, so the count covers rows that a filter left by an earlier operation
    // would hide.
    int rows(DbTable &t)
    {
        t.setFiltered(false);
        return t.recordCount();
    }

    TempHome home;
    QString data;
    ScriptedPrompt prompt;
    TdmData module {QStringLiteral("Session_1"), QStringLiteral("ORVNT_DATA")};
};

TEST_F(ModuleTest, OpensEveryTableWithItsIndex)
{
    EXPECT_TRUE(module.tablesOpen());
    EXPECT_FALSE(module.readOnly());
    // Factory carries no index name, the middle tree levels use PID_ID, and measurements use
    // PID_ID_DATE.
    EXPECT_EQ(module.tables().size(), 18);
    EXPECT_EQ(module.tbFactory.indexName(), "");
    EXPECT_EQ(module.tbWorkShop.indexName(), "PID_ID");
    EXPECT_EQ(module.tbRoute.indexName(), "PID_ID");
    EXPECT_EQ(module.tbLocation.indexName(), "PID_ID");
    EXPECT_EQ(module.tbMeas.indexName(), "PID_ID_DATE");
    EXPECT_EQ(module.levelTable(3), &module.tbLocation);
    EXPECT_EQ(module.findTable("tbMeas"), &module.tbMeas);
    EXPECT_EQ(module.tbConfig.tableName(), "config");
    // The template's config row with device_id "0" holds the database version.
    EXPECT_TRUE(module.tbConfig.locate("device_id", "0"));
    EXPECT_EQ(module.tbConfig.value("db_ver").toString(), "3.6");
    module.closeTables();
    EXPECT_FALSE(module.tablesOpen());
}

TEST_F(ModuleTest, TablesConnectAtTheirFirstUse)
{
    // Verified at opening; the tree tables were read (unfinished copies), the others not yet.
    EXPECT_TRUE(module.tbMeas.connection().isConnected());
    // Open but not yet connected; the first write below must connect it.
    EXPECT_FALSE(module.tbAlarms.connection().isConnected());
    EXPECT_TRUE(module.tbAlarms.isOpen());
    attach(7, 3); // writes into tables that were not connected
    EXPECT_TRUE(module.tbAlarms.connection().isConnected());
    EXPECT_EQ(rows(module.tbAlarms), 1);

    // A file that disappears before the first use fails that use with its name, and the
    // next use tries again.
    const QString file = data + "ElVozWorkOut.DAT";
    ASSERT_FALSE(module.tbElVozWorkOut.connection().isConnected());
    // With the file renamed away, the first read must throw an OrvantaError naming the file; once
    // it is renamed back, the retry connects and reads an empty table.
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    try {
        module.tbElVozWorkOut.recordCount();
        ADD_FAILURE() << "a missing file was read";
    } catch (const OrvantaError &e) {
        EXPECT_TRUE(e.message().contains("ElVozWorkOut.DAT")) << e.message().toStdString();
    }
    ASSERT_TRUE(QFile::rename(file + ".away", file));
    EXPECT_EQ(module.tbElVozWorkOut.recordCount(), 0);
    EXPECT_TRUE(module.tbElVozWorkOut.connection().isConnected());

    // Closing a table that was never used leaves it closed.
    ASSERT_FALSE(module.tbWMBSetup.connection().isConnected());
    // Closing a table that was never connected must not connect it.
    module.tbWMBSetup.close();
    EXPECT_FALSE(module.tbWMBSetup.isOpen());
    EXPECT_FALSE(module.tbWMBSetup.connection().isOpen());
}

TEST_F(ModuleTest, UnfinishedOperationIsUndoneOnlyWhenItsProcessIsGone)
{
    // Reopening through the checked path is what looks at an operation mark left in the folder;
    // the count is then taken over all Factory rows.
    const auto plants = [this] {
        module.closeTables();
        EXPECT_TRUE(module.openTablesChecked());
        return rows(module.tbFactory);
    };
    {
        // The operation's process still runs (this one): its writing is left alone.
        UnfinishedOperation operation(data, QStringLiteral("import"));
        add(0, 0, QStringLiteral("Written by the operation"));
        EXPECT_EQ(plants(), 1);
        EXPECT_TRUE(QFile::exists(UnfinishedOperation::markFile(data)));
        EXPECT_TRUE(module.recoveryNotice().isEmpty());
        // finish removes both the mark file and the undo folder, as checked just below.
        operation.finish();
    }
    EXPECT_FALSE(QFile::exists(UnfinishedOperation::markFile(data)));
    EXPECT_FALSE(QFile::exists(UnfinishedOperation::undoFolder(data)));
    EXPECT_EQ(plants(), 1);

    // Its process is gone: what it committed is undone once and the mark removed.
    module.closeTables();
    // The child writes a plant and a workshop inside an operation and leaves through _exit, which
    // runs no destructors, so the mark stays behind with a process that is gone. Any exception
    // exits with 3, which the status check below turns into a failure.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            UnfinishedOperation operation(data, QStringLiteral("import"));
            module.openTables();
            add(0, 0, QStringLiteral("Lost with its process"));
            add(1, 1, QStringLiteral("Workshop"));
            ::_exit(0);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(UnfinishedOperation::markFile(data)));
    // pending reports the mark as not running because its process has ended, and keeps the
    // operation's kind.
    const auto left = UnfinishedOperation::pending(data);
    ASSERT_TRUE(left.has_value());
    EXPECT_FALSE(left->running);
    EXPECT_EQ(left->kind, QStringLiteral("import"));

    // The child's plant and workshop are undone and the plant committed before stays, so one plant
    // and no workshop remain. The notice names the operation only on this first reopen and is
    // empty after the next one.
    EXPECT_EQ(plants(), 1);
    EXPECT_EQ(rows(module.tbWorkShop), 0);
    EXPECT_TRUE(module.recoveryNotice().contains(QStringLiteral("import"))) << qPrintable(module.recoveryNotice());
    EXPECT_FALSE(QFile::exists(UnfinishedOperation::markFile(data)));
    EXPECT_FALSE(QFile::exists(UnfinishedOperation::undoFolder(data)));
    add(0, 0, QStringLiteral("Later"));
    EXPECT_EQ(plants(), 2);
    EXPECT_TRUE(module.recoveryNotice().isEmpty());
}

TEST_F(ModuleTest, TreeRowsGetTheirDates)
{
    // One millisecond back keeps the check valid when the stored date equals the current time.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    add(0, 0, "Plant");
    EXPECT_GE(module.tbFactory.value("CREATION_DATE").toDateTime(), before);
    EXPECT_GE(module.tbFactory.value("MODIFICATION_DATE").toDateTime(), before);
    const QDateTime created = module.tbFactory.value("CREATION_DATE").toDateTime();
    // The pause makes the new modification date strictly later than the creation date, which
    // editing must leave as it was.
    QThread::msleep(5);
    module.tbFactory.edit();
    module.tbFactory.setValue("NAME", "Plant 2");
    module.tbFactory.post();
    EXPECT_EQ(module.tbFactory.value("CREATION_DATE").toDateTime(), created);
    EXPECT_GT(module.tbFactory.value("MODIFICATION_DATE").toDateTime(), created);
}

TEST_F(ModuleTest, NewRowDefaultsOfMasksPicturesAndLevels)
{
    module.tbMasks.append();
    EXPECT_EQ(module.tbMasks.value("Name").toString(), "(Noname)");
    EXPECT_EQ(module.tbMasks.value("MaxFrq").toInt(), 0);
    module.tbMasks.setValue("Type", 1);
    module.tbMasks.setValue("LinesCount", 10);
    module.tbMasks.setValue("DataType", 4);
    module.tbMasks.setValue("DataSubType", 1);
    module.tbMasks.post();
    // Posting fills Date and the two name fields from DataType and DataSubType; clearing
    // DataSubType leaves DataTypeName null.
    EXPECT_FALSE(module.tbMasks.value("Date").isNull());
    EXPECT_EQ(module.tbMasks.value("DataTypeName").toString(), Texts::dataTypeName(4));
    EXPECT_EQ(module.tbMasks.value("DataSubTypeName").toString(), Texts::modeUnit(1));
    module.tbMasks.edit();
    module.tbMasks.setValue("DataSubType", QVariant());
    module.tbMasks.post();
    EXPECT_TRUE(module.tbMasks.value("DataTypeName").isNull());

    module.tbPictures.append();
    EXPECT_EQ(module.tbPictures.value("NAME").toString(), "[Unnamed picture]");
    module.tbPictures.cancel();

    // After these defaults, a new info-level row takes the third value in DBM3 and the fifth in
    // DBC2.
    module.setInfoLevelDefaults({1, 2, 3, 4, 5, 0});
    module.tbInfoLevel.append();
    EXPECT_EQ(module.tbInfoLevel.value("DBM3").toDouble(), 3);
    EXPECT_EQ(module.tbInfoLevel.value("DBC2").toDouble(), 5);
    EXPECT_EQ(module.tbInfoLevel.value("POINTS_TO_ROUND").toInt(), 1);
    module.tbInfoLevel.post();
    EXPECT_FALSE(module.tbInfoLevel.value("DATE").isNull());
}

TEST_F(ModuleTest, DeletingAPlantRemovesItsWholeSubtree)
{
    const int plant = add(0, 0, "Plant");
    const int shop = add(1, plant, "Shop");
    const int route = add(2, shop, "Route");
    const int point = add(3, route, "Point");
    const int meas = add(4, point, "M1");
    add(4, point, "M2");
    // Another plant that must survive.
    const int other = add(0, 0, "Other");
    const int otherShop = add(1, other, "Other shop");
    attach(otherShop, 1);
    // Each level of the deleted plant gets its own linked rows, so the expected counts below are
    // what is left of the other plant: its workshop and that workshop's side rows.
    for (auto [id, level] : {std::pair {plant, 0}, {shop, 1}, {route, 2}, {point, 3}, {meas, 4}})
        attach(id, level);
    module.tbMaskLinks.append();
    module.tbMaskLinks.setValue("PID", point);
    module.tbMaskLinks.setValue("MID", 1);
    module.tbMaskLinks.post();
    // A walk left a range on the child table; the cascade must not miss rows outside it.
    module.tbWorkShop.setRange({other});

    ASSERT_TRUE(module.tbFactory.locate("ID", plant));
    module.tbFactory.remove();

    EXPECT_EQ(rows(module.tbFactory), 1);
    EXPECT_EQ(rows(module.tbWorkShop), 1);
    EXPECT_EQ(rows(module.tbRoute), 0);
    EXPECT_EQ(rows(module.tbLocation), 0);
    EXPECT_EQ(rows(module.tbMeas), 0);
    EXPECT_EQ(rows(module.tbPictureLinks), 1);
    EXPECT_EQ(rows(module.tbAlarms), 1);
    EXPECT_EQ(rows(module.tbReportsData), 1);
    EXPECT_EQ(rows(module.tbDeletedNodes), 1);
    EXPECT_EQ(rows(module.tbInfoLevel), 0);
    // Attributes and the mask links of a deleted point stay.
    EXPECT_EQ(rows(module.tbAttributes), 6);
    EXPECT_EQ(rows(module.tbMaskLinks), 1);
    // The helper filters are gone again.
    EXPECT_FALSE(module.tbPictureLinks.filtered());
}

// Deleting a mask removes only the link whose MID is that mask, so the link to mask + 1 stays.
// Then the picture link made by attach is pointed at the new picture, so removing the picture must
// remove that link.
TEST_F(ModuleTest, DeletingMasksAndPicturesRemovesTheirLinks)
{
    module.tbMasks.append();
    module.tbMasks.setValue("Type", 1);
    module.tbMasks.setValue("LinesCount", 1);
    module.tbMasks.post();
    const int mask = module.tbMasks.value("ID").toInt();
    for (int pid : {5, 6}) {
        module.tbMaskLinks.append();
        module.tbMaskLinks.setValue("PID", pid);
        module.tbMaskLinks.setValue("MID", pid == 5 ? mask : mask + 1);
        module.tbMaskLinks.post();
    }
    module.tbMasks.remove();
    EXPECT_EQ(rows(module.tbMaskLinks), 1);

    module.tbPictures.append();
    module.tbPictures.setBlob("DATA", QByteArray("png"));
    module.tbPictures.post();
    const int picture = module.tbPictures.value("ID").toInt();
    attach(10, 0);
    module.tbPictureLinks.edit();
    module.tbPictureLinks.setValue("ID", picture);
    module.tbPictureLinks.post();
    module.tbPictures.remove();
    EXPECT_EQ(rows(module.tbPictureLinks), 0);
}

// An empty field list must delete nothing, not match every row; a PTYPE that differs deletes
// nothing, and an exact match deletes the row.
TEST_F(ModuleTest, DeleteMatchingWithoutFieldsDoesNothing)
{
    attach(1, 4);
    module.deleteMatching(module.tbAlarms, {}, {});
    EXPECT_EQ(rows(module.tbAlarms), 1);
    module.deleteMatching(module.tbAlarms, {"PID", "PTYPE"}, {1, 3});
    EXPECT_EQ(rows(module.tbAlarms), 1);
    module.deleteMatching(module.tbAlarms, {"PID", "PTYPE"}, {1, 4});
    EXPECT_EQ(rows(module.tbAlarms), 0);
}

// 0 means opened, 1 means opening failed, and 2 means verification (second argument true) found
// the table unsound. With the last two flags set, a missing data file is replaced by a fresh empty
// table.
TEST_F(ModuleTest, CheckAndOpenTableResults)
{
    module.closeTables();
    EXPECT_EQ(module.checkAndOpenTable(module.tbRoute, true, false, false), 0);
    EXPECT_EQ(module.tbRoute.indexName(), "PID_ID");
    module.closeTables();
    // A missing data file: opening fails.
    QFile::rename(data + "Routes.DAT", data + "Routes.DAT.away");
    EXPECT_EQ(module.checkAndOpenTable(module.tbRoute, false, false, false), 1);
    // ... and verification finds it unsound.
    EXPECT_EQ(module.checkAndOpenTable(module.tbRoute, true, false, false), 2);
    // Repair makes a fresh table.
    EXPECT_EQ(module.checkAndOpenTable(module.tbRoute, false, true, true), 0);
    EXPECT_TRUE(module.tbRoute.isEmpty());
}

TEST_F(ModuleTest, RepairQuestionOnOpening)
{
    add(0, 0, "Plant");
    module.closeTables();
    QFile idx(data + "Factory.IDX");
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.write("not a definition");
    idx.close();

    // Ok acknowledges the error and No refuses the repair, so opening fails and Factory stays
    // closed. In the second round Yes repairs it, and a third text reports the outcome, keeping
    // the one plant.
    prompt.answers = {UserPrompt::Ok, UserPrompt::No};
    EXPECT_FALSE(module.openTablesChecked());
    EXPECT_EQ(prompt.texts, (QStringList {"Error while opening table 'Factory'!\r\n",
                                          "Do you want to repair it and to try open again?"}));
    EXPECT_FALSE(module.tbFactory.isOpen());

    prompt.texts.clear();
    prompt.answers = {UserPrompt::Ok, UserPrompt::Yes};
    EXPECT_TRUE(module.openTablesChecked());
    // After the question, what the repair kept and lost.
    ASSERT_EQ(prompt.texts.size(), 3);
    EXPECT_TRUE(prompt.texts.at(2).startsWith("Table 'Factory' was repaired:\r\n")) << qPrintable(prompt.texts.at(2));
    EXPECT_TRUE(prompt.texts.at(2).contains("nothing was lost")) << qPrintable(prompt.texts.at(2));
    EXPECT_EQ(module.tbFactory.recordCount(), 1);
}

TEST_F(ModuleTest, PostPendingEditsPostsOpenEdits)
{
    module.tbFactory.append();
    module.tbFactory.setValue("NAME", "Pending");
    module.tbWorkShop.append(); // invalid (no PID): ignored
    // Factory's open append is posted and back in Browse state; the workshop append without PID
    // stays pending and is cancelled at the end.
    TdmData::postPendingEdits({&module});
    EXPECT_EQ(module.tbFactory.state(), DbTable::State::Browse);
    EXPECT_EQ(rows(module.tbFactory), 1);
    module.tbWorkShop.cancel();
}

} // namespace
