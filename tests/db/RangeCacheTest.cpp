// Walks that restrict a table to one parent after another are served from rows read
// ahead; these tests hold such walks to what the database holds at that moment.
#include "TestTables.h"

#include "base/OrvantaError.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fixture with one items table of kParents * 12 = 240 rows. Each test walks it one parent at a
// time and compares the keys it gets with a plain SQL query on the same connection.
class WalkTest : public ::testing::Test
{
protected:
    static constexpr int kParents = 20;

    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        createAndOpen(t, folder, itemsDef());
        // All 240 inserts go into one transaction, so SetUp does one commit rather than 240.
        t.startTransaction();
        // Rows of a parent are spread over the file, some stamps empty.
        for (int i = 0; i < kParents * 12; ++i) {
            t.append();
            // 7 and 20 share no factor, so each parent gets exactly 12 rows, and consecutive rows
            // go to different parents. For example, parent 0 holds rows 0, 20, 40 and so on, so a
            // walk jumps across the file.
            t.setValue("PID", (i * 7) % kParents);
            t.setValue("NAME", QStringLiteral("n%1").arg(i));
            t.setValue("KIND", i % 5);
            // Only rows with i % 3 != 0 get a stamp, offset by (i * 37) % 1000 seconds. Row 3
            // stays empty, while row 4 gets 148 s, so the PID_STAMP order must handle empty stamps
            // and repeated ones.
            if (i % 3)
                t.setValue("STAMP", QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs((i * 37) % 1000));
            t.post();
        }
        t.commit();
    }

    // The keys of a parent's rows in index order, straight from SQLite.
    QVector<qint64> expected(int pid, const QString &order)
    {
        QVector<qint64> keys;
        // The order is pasted into the SQL text because ORDER BY cannot be bound, and only pid is
        // bound. ID is always last, so rows with equal stamps still have one fixed order.
        DbStatement st =
            t.connection().prepareOnce(QStringLiteral("SELECT ID FROM Items WHERE PID = ? ORDER BY %1").arg(order));
        st.bindInt(1, pid);
        while (st.step())
            keys << st.columnInt(0);
        return keys;
    }

    QVector<qint64> walk(DbTable &table, int pid)
    {
        // A range of one value restricts the table to that parent, and the walk collects rowKey in
        // the order that first/next give.
        table.setRange({pid});
        QVector<qint64> keys;
        for (table.first(); !table.eof(); table.next())
            keys << table.rowKey();
        return keys;
    }

    QTemporaryDir dir;
    QString folder;
    DbTable t;
};

TEST_F(WalkTest, EveryParentGivesItsRowsInIndexOrder)
{
    // Each index is paired with the ORDER BY that should reproduce its order. The second round
    // walks the same parents again, so rows already read ahead must give the same result as the
    // first reading.
    for (const auto &[index, order] : {std::pair {"PID_ID", "PID, ID"}, {"PID_STAMP", "PID, STAMP, ID"}}) {
        t.setIndexName(index);
        for (int round = 0; round < 2; ++round)
            for (int pid = 0; pid < kParents; ++pid) {
                EXPECT_EQ(walk(t, pid), expected(pid, order)) << index << " parent " << pid;
                // recordCount inside the range must match the row count of the query, not the
                // table's total of 240.
                EXPECT_EQ(t.recordCount(), expected(pid, order).size());
            }
        // Backwards as well.
        t.setRange({3});
        QVector<qint64> back;
        // Walking back with prepend must rebuild the forward order exactly.
        for (t.last(); !t.bof(); t.prior())
            back.prepend(t.rowKey());
        EXPECT_EQ(back, expected(3, order));
    }
}

// Texts read ahead come back exactly: ASCII, Cyrillic, accented, beyond the 16-bit range,
// ASCII with one character that is not.
TEST_F(WalkTest, TextsReadAheadComeBackExactly)
{
    const QStringList names = {
        QStringLiteral("P"),         QStringLiteral("Pump 1"),       QStringLiteral("Насос №2"),
        QStringLiteral("caf\u00e9"), QStringLiteral("x\U0001F600y"), QStringLiteral("Motor \u00b0C")};
    // SetUp only uses parents 0 to 19, so parent 21 holds just these six names.
    const int parent = kParents + 1;
    for (const QString &name : names) {
        t.append();
        t.setValue("PID", parent);
        t.setValue("NAME", name);
        t.post();
    }
    // A second table object reads what t wrote. It loads only ID and NAME, so the names come back
    // through the read-ahead rows.
    DbTable other;
    other.setFolder(folder);
    other.setDefinition(itemsDef());
    other.setPasswords(testPasswords());
    other.open();
    other.setIndexName("PID_ID");
    other.setLoadedFields({QStringLiteral("ID"), QStringLiteral("NAME")});
    for (int round = 0; round < 2; ++round) {
        other.setRange({parent});
        QStringList read;
        for (other.first(); !other.eof(); other.next())
            read << other.value("NAME").toString();
        EXPECT_EQ(read, names) << round;
    }
}

TEST_F(WalkTest, OwnChangesShowAtOnce)
{
    t.setIndexName("PID_ID");
    // Walking every parent first leaves rows read ahead before the changes below are made.
    for (int pid = 0; pid < kParents; ++pid)
        walk(t, pid);
    // Move a row to another parent, add one, delete one.
    t.setRange({4});
    t.first();
    // The key of the row moved from parent 4 is kept, so the test can check that it shows up under
    // parent 5.
    const qint64 moved = t.rowKey();
    t.edit();
    t.setValue("PID", 5);
    t.post();
    t.append();
    t.setValue("PID", 5);
    t.setValue("NAME", "new");
    t.post();
    t.setRange({6});
    t.first();
    // This deletes the first row of parent 6, which parent 6's walk must no longer return.
    t.remove();
    EXPECT_EQ(walk(t, 4), expected(4, "PID, ID"));
    EXPECT_EQ(walk(t, 5), expected(5, "PID, ID"));
    EXPECT_TRUE(walk(t, 5).contains(moved));
    EXPECT_EQ(walk(t, 6), expected(6, "PID, ID"));
}

TEST_F(WalkTest, ChangesThroughAnotherTableObjectShowAtOnce)
{
    t.setIndexName("PID_ID");
    for (int pid = 0; pid < kParents; ++pid)
        walk(t, pid);
    // This object shares the folder but not t's state; t must still see its insert on the next
    // walk.
    DbTable other;
    other.setFolder(folder);
    other.setDefinition(itemsDef());
    other.setPasswords(testPasswords());
    other.open();
    other.append();
    other.setValue("PID", 7);
    other.setValue("NAME", "other");
    other.post();
    EXPECT_EQ(walk(t, 7), expected(7, "PID, ID"));
}

TEST_F(WalkTest, ChangesByAnotherProgramShowSoon)
{
    t.setIndexName("PID_ID");
    for (int pid = 0; pid < kParents; ++pid)
        walk(t, pid);
    {
        SqliteDb db; // not one of our table objects
        db.open(folder + "Items.DAT", false);
        db.exec("INSERT INTO Items (PID, NAME) VALUES (8, 'outside')");
    }
    // The test waits 150 ms before walking, so a change from outside only has to show after a
    // short delay, not at once.
    QThread::msleep(150);
    EXPECT_EQ(walk(t, 8), expected(8, "PID, ID"));
}

TEST_F(WalkTest, FilterAndDeletesDuringTheWalk)
{
    t.setIndexName("PID_STAMP");
    // KIND is i % 5, so the filter keeps the values 0, 1 and 2 and drops 3 and 4.
    t.setFilter(TableFilter().where("KIND", TableFilter::Op::Less, 3));
    t.setFiltered(true);
    for (int pid = 0; pid < kParents; ++pid) {
        t.setRange({pid});
        QVector<qint64> keys;
        for (t.first(); !t.eof(); t.next())
            keys << t.rowKey();
        QVector<qint64> all = expected(pid, "PID, STAMP, ID");
        QVector<qint64> want;
        for (qint64 k : all)
            if (t.connection().scalar(QStringLiteral("SELECT KIND FROM Items WHERE ID = %1").arg(k)).toInt() < 3)
                want << k;
        EXPECT_EQ(keys, want) << pid;
    }
    // Delete every row of one parent while walking it.
    t.setRange({2});
    t.first();
    // The loop never calls next(). Each remove must leave the table on the following filtered row,
    // or at eof, or the loop never ends.
    while (!t.eof())
        t.remove();
    // With the filter off, only rows with KIND 3 or 4 may remain under parent 2, since the filter
    // let only the others be deleted.
    t.setFiltered(false);
    t.setRange({2});
    for (t.first(); !t.eof(); t.next())
        EXPECT_GE(t.value("KIND").toInt(), 3);
}

TEST_F(WalkTest, FieldsOutsideTheLoadedOnesStayReadableAndIntact)
{
    t.setIndexName("PID_ID");
    // Only NAME is loaded from now on, so KIND and PID must be fetched some other way when asked
    // for.
    t.setLoadedFields({"NAME"});
    for (int pid = 0; pid < kParents; ++pid)
        walk(t, pid);
    t.setRange({1});
    t.first();
    const qint64 key = t.rowKey();
    const int kind = t.connection().scalar(QStringLiteral("SELECT KIND FROM Items WHERE ID = %1").arg(key)).toInt();
    // KIND was not loaded, yet its value must match what the table holds.
    EXPECT_EQ(t.value("KIND").toInt(), kind);
    EXPECT_EQ(t.value("PID").toInt(), 1);
    // Editing one field keeps the ones that were not read.
    t.edit();
    t.setValue("NAME", "renamed");
    t.post();
    // Posting an edit of NAME must not write a blank or stale KIND over the value in the file.
    EXPECT_EQ(t.connection().scalar(QStringLiteral("SELECT KIND FROM Items WHERE ID = %1").arg(key)).toInt(), kind);
    EXPECT_EQ(t.value("NAME").toString(), "renamed");
    // A field name outside the definition makes setLoadedFields throw DatabaseError.
    EXPECT_THROW(t.setLoadedFields({"NO_SUCH"}), DatabaseError);
}

TEST(WalkTextKeys, CaseInsensitiveIndexOrderMatchesSqlite)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The Reports table has no ID column. Its only index has an empty name and covers REP_ID and
    // NODE, and rows are keyed by _RID.
    const TableDef def(
        QStringLiteral("Reports"),
        {{QStringLiteral("REP_ID"), FieldType::String, 15, true}, {QStringLiteral("NODE"), FieldType::Integer}},
        {{QString(), {QStringLiteral("REP_ID"), QStringLiteral("NODE")}, true}});
    DbTable t;
    createAndOpen(t, folder, def);
    // Several ids differ only in case. "_x" sorts on different sides of the letters depending on
    // whether case is folded up or down, so the order must follow SQLite's NOCASE.
    const QStringList ids = {"b", "A", "a", "B", "c", "_x", "Zed", "zed"};
    // 64 rows cycle through the 8 ids, so each id gets 8 rows, with NODE = (i * 13) % 17
    // scattering them.
    for (int i = 0; i < 64; ++i) {
        t.append();
        t.setValue("REP_ID", ids.at(i % ids.size()));
        t.setValue("NODE", (i * 13) % 17);
        t.post();
    }
    for (int round = 0; round < 3; ++round)
        for (const QString &id : ids) {
            // A range on "a" must also return the "A" rows, because the wanted list compares with
            // COLLATE NOCASE and orders ties by NODE and then _RID.
            t.setRange({id});
            QVector<qint64> keys;
            for (t.first(); !t.eof(); t.next())
                keys << t.rowKey();
            QVector<qint64> want;
            DbStatement st = t.connection().prepareOnce(
                "SELECT _RID FROM Reports WHERE REP_ID = ? COLLATE NOCASE ORDER BY REP_ID COLLATE NOCASE, NODE, _RID");
            st.bindText(1, id);
            while (st.step())
                want << st.columnInt(0);
            EXPECT_EQ(keys, want) << qPrintable(id);
        }
}

} // namespace
