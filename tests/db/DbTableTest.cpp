/*
 * Runs one DbTable suite on either backend, chosen by the test parameter: a folder of table files
 * or a schema on a PostgreSQL test cluster. The build instantiates only one of the two suites.
 * SetUp makes the database and opens items on it. On the server the cluster creates the tables and
 * folder holds the server's address, which setFolder takes just as it takes a path. Tests drive
 * the table through append, edit, post, cancel, remove, index walks, bulk methods, filters,
 * events, transactions and change marks. They read back with SQL through connection() where the
 * stored form matters, and use server's own session where they need another program.
 */
#include "TestTables.h"

#include "base/OrvantaError.h"
#include "db/IdxFile.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// The table engine over both of its backends: a database folder (table files) and a
// schema of a PostgreSQL server. The same tests run on each; the few that need SQL of
// their own say so.
enum class Backend { Folder, Server };
// Lets gtest print the parameter as a word in its messages.
void PrintTo(Backend b, std::ostream *os) { *os << (b == Backend::Server ? "server" : "folder"); }

class DbTableTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // With no cluster, the test is skipped when the cluster says so and fails with its reason
        // otherwise.
        if (onServer()) {
            PgTestCluster *cluster = PgTestCluster::shared();
            if (!cluster && PgTestCluster::unavailable().skip)
                GTEST_SKIP() << qPrintable(PgTestCluster::unavailable().reason);
            ASSERT_NE(cluster, nullptr) << qPrintable(PgTestCluster::unavailable().reason);
            // A fresh schema holding both tables. The connection is kept in server for SQL the
            // tests run as a separate session.
            server = cluster->schemaWithTables({itemsDef(), linksDef()});
            // From here on, folder holds the server's address.
            folder = server->uri().text();
        } else {
            ASSERT_TRUE(dir.isValid());
            folder = dir.path() + QLatin1Char('/');
        }
        open(items, itemsDef());
    }

    bool onServer() const { return GetParam() == Backend::Server; }

    // Opens a table of the test's database (made first in a folder).
    void open(DbTable &t, const TableDef &def)
    {
        // On the server the tables exist already, so the table is only opened; in a folder
        // createAndOpen makes the files first.
        if (onServer()) {
            t.setFolder(folder);
            t.setDefinition(def);
            t.open();
        } else {
            createAndOpen(t, folder, def);
        }
    }

    // Posts one row. An invalid stamp makes STAMP null, and empty data leaves DATA unset.
    void add(int pid, const QString &name, const QVariant &stamp = QVariant(), const QByteArray &data = QByteArray())
    {
        items.append();
        items.setValue(QStringLiteral("PID"), pid);
        items.setValue(QStringLiteral("NAME"), name);
        items.setValue(QStringLiteral("STAMP"), stamp);
        if (!data.isEmpty())
            items.setBlob(QStringLiteral("DATA"), data);
        items.post();
    }

    // Walks the current view from first to eof, which moves the cursor; tests that need a position
    // set it again afterwards.
    QStringList walkNames()
    {
        QStringList names;
        for (items.first(); !items.eof(); items.next())
            names << items.value(QStringLiteral("NAME")).toString();
        return names;
    }

    QTemporaryDir dir;
    QString folder; // or the server database's address
    // Set only on the server backend; tests check it to choose between server SQL and SQLite SQL.
    std::unique_ptr<PgConnection> server;
    DbTable items {QStringLiteral("tbItems")};
};

TEST_P(DbTableTest, AppendPostAndWalkInKeyOrder)
{
    add(1, QStringLiteral("a"));
    add(2, QStringLiteral("b"));
    add(1, QStringLiteral("c"));
    // With no index set, rows come back in ID order (a, b, c), not in PID order.
    EXPECT_EQ(walkNames(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(items.recordCount(), 3);
    items.last();
    EXPECT_EQ(items.value("NAME").toString(), "c");
    // After last(), eof already reports true while the cursor still reads the last row; moving
    // back clears it.
    EXPECT_TRUE(items.eof());
    items.prior();
    EXPECT_EQ(items.value("NAME").toString(), "b");
    EXPECT_FALSE(items.eof());
}

TEST_P(DbTableTest, AutoIncIdsAreAssignedAndNeverReused)
{
    add(1, QStringLiteral("a"));
    EXPECT_EQ(items.value("ID").toInt(), 1);
    add(1, QStringLiteral("b"));
    EXPECT_EQ(items.value("ID").toInt(), 2);
    // Removing ID 2 does not free it: the next post gets 3.
    items.remove(); // the last row
    add(1, QStringLiteral("c"));
    EXPECT_EQ(items.value("ID").toInt(), 3);
    // An explicit value is kept (copying tables keeps their IDs).
    items.append();
    items.setValue("ID", 40);
    items.setValue("PID", 1);
    items.setValue("NAME", "d");
    items.post();
    EXPECT_EQ(items.value("ID").toInt(), 40);
    add(1, QStringLiteral("e"));
    // After an explicit 40, the counter goes on from 41.
    EXPECT_EQ(items.value("ID").toInt(), 41);
}

TEST_P(DbTableTest, FieldTypesRoundTrip)
{
    // A leap day with milliseconds, so the date part and the time part are both checked exactly.
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 7, 250));
    items.append();
    items.setValue("PID", 7);
    items.setValue("NAME", QStringLiteral("Насос"));
    items.setValue("KIND", -5);
    items.setValue("STAMP", stamp);
    items.setValue("FLAG", true);
    items.setValue("VAL", 0.125);
    items.setValue("NOTE", QStringLiteral("line 1\r\nline 2"));
    // The length is given, so the zero bytes are kept.
    items.setBlob("DATA", QByteArray("\0\1\2\3", 4));
    items.post();
    items.first();
    EXPECT_EQ(items.value("PID").toInt(), 7);
    EXPECT_EQ(items.value("NAME").toString(), QStringLiteral("Насос"));
    EXPECT_EQ(items.value("KIND").toInt(), -5);
    EXPECT_EQ(items.fieldByName("STAMP").asDateTime(), stamp);
    EXPECT_TRUE(items.fieldByName("FLAG").asBoolean());
    EXPECT_DOUBLE_EQ(items.fieldByName("VAL").asFloat(), 0.125);
    EXPECT_EQ(items.value("NOTE").toString(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(items.blob("DATA"), QByteArray("\0\1\2\3", 4));
    // blobPrefix returns only the first n bytes, here 2 of 4.
    EXPECT_EQ(items.blobPrefix("DATA", 2), QByteArray("\0\1", 2));
    EXPECT_TRUE(items.fieldByName("name").isNull() == false); // names ignore case
}

TEST_P(DbTableTest, EmptyTextIsNullAndLongTextIsCut)
{
    // NAME holds 10 characters: 13 go in and the first 10 are stored.
    add(1, QStringLiteral("0123456789ABC"));
    EXPECT_EQ(items.value("NAME").toString(), "0123456789");
    items.edit();
    // An empty QString counts as null, and NAME is required, so post throws; cancel brings back
    // the stored name.
    items.setValue("NAME", QString());
    EXPECT_THROW(items.post(), DatabaseError); // required
    items.cancel();
    EXPECT_EQ(items.value("NAME").toString(), "0123456789");
}

TEST_P(DbTableTest, RequiredFieldsAndRangesAreChecked)
{
    items.append();
    items.setValue("NAME", "x");
    EXPECT_THROW(items.post(), DatabaseError); // PID missing
    items.cancel();
    items.append();
    // 40000 is outside the smallint range, and setValue already refuses it.
    EXPECT_THROW(items.setValue("KIND", 40000), DatabaseError); // smallint
    // Text that is not a number is refused for the integer PID.
    EXPECT_THROW(items.setValue("PID", QStringLiteral("12; DROP TABLE Items")), DatabaseError);
    items.cancel();
    // Both appends were cancelled, so no row was stored.
    EXPECT_EQ(items.recordCount(), 0);
}

TEST_P(DbTableTest, EditPostCancelAndBlobs)
{
    add(1, QStringLiteral("a"), QVariant(), QByteArray("old"));
    items.edit();
    items.setValue("NAME", "b");
    items.setBlob("DATA", QByteArray("new"));
    EXPECT_EQ(items.blob("DATA"), QByteArray("new")); // the edit buffer
    items.cancel();
    EXPECT_EQ(items.value("NAME").toString(), "a");
    EXPECT_EQ(items.blob("DATA"), QByteArray("old"));
    items.edit();
    items.setValue("NAME", "b");
    // An empty blob clears the field: after post DATA is null and its stored value is gone.
    items.setBlob("DATA", QByteArray());
    items.post();
    items.first();
    EXPECT_EQ(items.value("NAME").toString(), "b");
    EXPECT_TRUE(items.fieldByName("DATA").isNull());
    // Counting through the table's own connection shows that no blob value is left.
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 0);
}

TEST_P(DbTableTest, DeleteMovesToTheNextRowAndRemovesBlobs)
{
    for (const char *n : {"a", "b", "c"})
        add(1, QString::fromLatin1(n), QVariant(), QByteArray(n));
    items.first();
    items.next();
    // Removing b moves the cursor to the next row, c.
    items.remove();
    EXPECT_EQ(items.value("NAME").toString(), "c");
    EXPECT_FALSE(items.eof());
    items.remove();
    EXPECT_TRUE(items.eof()); // the last row went: the cursor is at the end
    EXPECT_EQ(walkNames(), QStringList {"a"});
    // Only a's blob remains; each removed row took its blob with it.
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 1);
    // Deleting every row from the first one on.
    add(1, "d");
    items.first();
    // remove moves to the next row by itself, so looping until eof empties the table.
    while (!items.eof())
        items.remove();
    EXPECT_TRUE(items.isEmpty());
}

TEST_P(DbTableTest, DeleteWhereRemovesRowsAndTheirBlobs)
{
    add(1, "a", QVariant(), QByteArray("x"));
    add(1, "b", QVariant(), QByteArray("y"));
    add(2, "c", QVariant(), QByteArray("z"));
    items.first();
    items.next(); // standing on "b"
    // The value is compared as data, so the quoted OR matches no name and no row goes.
    EXPECT_EQ(items.deleteWhere(TableFilter().equal("NAME", "a' OR '1'='1")), 0);
    // Both PID 1 rows go, b included where the cursor stood; the cursor then reads c and its blob
    // z.
    EXPECT_EQ(items.deleteWhere(TableFilter().equal("PID", 1)), 2);
    EXPECT_EQ(walkNames(), QStringList {"c"});
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 1);
    EXPECT_EQ(items.blob("DATA"), QByteArray("z"));
    // A filter with no condition is refused.
    EXPECT_THROW(items.deleteWhere(TableFilter()), DatabaseError);
}

TEST_P(DbTableTest, DeleteWhereInRemovesTheListedRowsAcrossChunksWithTheirBlobs)
{
    // More values than one statement takes, a value that matches no row, and a condition
    // that spares some of the listed rows.
    items.startTransaction();
    // Odd i get PID 1 and even i get PID 0; IDs run from 1 to 700.
    for (int i = 1; i <= 700; ++i)
        add(i % 2, QString::number(i), QVariant(), QByteArray(1, 'x'));
    items.commit();
    QVector<qint64> ids;
    for (qint64 id = 1; id <= 601; ++id)
        ids << id;
    ids << 9999;
    // Of IDs 1..601, only the even ones 2..600 have PID 0, which makes 300 rows. 9999 matches
    // nothing.
    EXPECT_EQ(items.deleteWhereIn("ID", ids, TableFilter().equal("PID", 0)), 300);
    EXPECT_EQ(items.recordCount(), 400);
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 400);
    // The lowest PID 0 row left is 602, the first even ID past the list.
    EXPECT_EQ(items.connection().scalar("SELECT min(\"ID\") FROM main.\"Items\" WHERE \"PID\" = 0").toInt(), 602);
    // All 350 odd-ID rows have PID 1.
    EXPECT_EQ(items.deleteWhereIn("PID", {1}), 350);
    EXPECT_EQ(items.deleteWhereIn("PID", {}), 0);
    // 700 - 300 - 350 = 50 rows remain, the even IDs 602..700.
    EXPECT_EQ(walkNames().size(), 50);
    // A blob field cannot be the field the list is matched against.
    EXPECT_THROW(items.deleteWhereIn("DATA", {1}), DatabaseError);
}

TEST_P(DbTableTest, UpdateWhereInSetsTheListedRowsAcrossChunks)
{
    // More keys than one statement takes, a key that matches no row; the cursor's row and
    // the rows left out show what is stored afterwards.
    items.startTransaction();
    // 600 rows, all with PID 1, IDs 1..600.
    for (int i = 1; i <= 600; ++i)
        add(1, QString::number(i), QVariant(), QByteArray(1, 'x'));
    items.commit();
    QVector<qint64> ids;
    // Even IDs 2..600 make 300 keys, plus 9999, which matches no row.
    for (qint64 id = 2; id <= 600; id += 2)
        ids << id;
    ids << 9999;
    ASSERT_TRUE(items.gotoKey(2));
    EXPECT_EQ(items.value("PID").toInt(), 1);
    // Sets PID to 7 and KIND to 3 on the 300 listed rows.
    EXPECT_EQ(items.updateWhereIn("ID", ids, {"PID", "KIND"}, {7, 3}), 300);
    EXPECT_EQ(items.value("PID").toInt(), 7); // the cursor reads its row again
    EXPECT_EQ(items.value("KIND").toInt(), 3);
    // The 300 listed rows hold both new values, and the 300 odd rows keep PID 1.
    EXPECT_EQ(items.count(TableFilter().equal("PID", 7).equal("KIND", 3)), 300);
    EXPECT_EQ(items.count(TableFilter().equal("PID", 1)), 300);
    ASSERT_TRUE(items.gotoKey(3));
    // Row 3 was not listed: its KIND stays null and its blob is untouched.
    EXPECT_TRUE(items.value("KIND").isNull());
    EXPECT_EQ(items.blob("DATA"), QByteArray(1, 'x'));
    // Values go in their stored forms.
    const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
    // A date-time goes in its stored form, so reading it back and counting by the same value both
    // find it.
    EXPECT_EQ(items.updateWhereIn("ID", {2}, {"STAMP"}, {stamp}), 1);
    ASSERT_TRUE(items.gotoKey(2));
    EXPECT_EQ(items.value("STAMP").toDateTime(), stamp);
    // An empty key list updates nothing and returns 0.
    EXPECT_EQ(items.updateWhereIn("ID", {}, {"PID"}, {8}), 0);
    // Blobs, keys and unknown fields cannot be set so.
    EXPECT_THROW(items.updateWhereIn("ID", {1}, {"DATA"}, {QByteArray("y")}), DatabaseError);
    EXPECT_THROW(items.updateWhereIn("ID", {1}, {"ID"}, {5}), DatabaseError);
    EXPECT_THROW(items.updateWhereIn("ID", {1}, {"NOSUCH"}, {5}), DatabaseError);
    // Two fields with one value: the two lists must be the same length.
    EXPECT_THROW(items.updateWhereIn("ID", {1}, {"PID", "NAME"}, {5}), DatabaseError);
    // The refused calls changed nothing.
    EXPECT_EQ(items.count(TableFilter().equal("STAMP", stamp)), 1);
    EXPECT_EQ(items.count(TableFilter().equal("PID", 1)), 300);
}

TEST_P(DbTableTest, CopyRowsCopiesFieldsMemosAndBlobsUnderNewKeys)
{
    // More rows than one statement copies, in an order that is not the keys', a key
    // without a row, and a highest key handed out above the highest one stored.
    const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QDateTime later = stamp.addDays(1);
    constexpr int kRows = 250;
    // Each row differs. KIND is i % 7, STAMP is null on even i, NOTE is null when i is a multiple
    // of 3, and the blob is i bytes of value i.
    items.startTransaction();
    for (int i = 1; i <= kRows; ++i) {
        items.append();
        items.setValue("PID", 1);
        items.setValue("NAME", QString("n%1").arg(i));
        items.setValue("KIND", i % 7);
        items.setValue("STAMP", i % 2 ? QVariant(stamp) : QVariant());
        items.setValue("VAL", i + 0.25);
        items.setValue("NOTE", i % 3 ? QVariant(QString("note %1").arg(i)) : QVariant());
        items.setBlob("DATA", QByteArray(i, char(i)));
        items.post();
    }
    add(1, "gone");
    // The gone row takes ID 251 and is removed, so the highest key handed out is above the highest
    // one stored.
    items.remove();
    items.commit();
    QVector<qint64> keys;
    QVariantList names;
    // Keys from 250 down to 1, each with a new NAME, then 9999, which has no row.
    for (int i = kRows; i >= 1; --i) {
        keys << i;
        names << QString("c%1").arg(i);
    }
    keys << 9999;
    names << "none";
    ASSERT_TRUE(items.gotoKey(1));
    // Every copy gets PID 2 and gets STAMP later only where STAMP is empty. Each copy takes its
    // NAME from names, in key-list order.
    DbTable::RowCopies how;
    how.fields = QStringList {"PID"};
    how.values = {2};
    how.fieldsIfEmpty = QStringList {"STAMP"};
    how.valuesIfEmpty = {later};
    how.rowField = "NAME";
    how.rowValues = names;
    const QVector<qint64> made = items.copyRows(keys, how);
    // One new key per listed key, 9999 included.
    ASSERT_EQ(made.size(), keys.size());
    // New keys start above 251, the removed row's ID.
    EXPECT_GT(made.first(), kRows + 1);
    // New keys rise in the order of the list, not in the order of the source keys.
    for (qsizetype i = 1; i < made.size(); ++i)
        ASSERT_GT(made.at(i), made.at(i - 1));
    EXPECT_EQ(items.value("NAME").toString(), "n1"); // the cursor stays on its row
    for (qsizetype c = 0; c < kRows; ++c) {
        const int i = int(keys.at(c));
        ASSERT_TRUE(items.gotoKey(made.at(c))) << i;
        EXPECT_EQ(items.value("PID").toInt(), 2);
        EXPECT_EQ(items.value("NAME").toString(), QString("c%1").arg(i));
        EXPECT_EQ(items.value("KIND").toInt(), i % 7);
        EXPECT_EQ(items.value("STAMP").toDateTime(), i % 2 ? stamp : later);
        EXPECT_DOUBLE_EQ(items.value("VAL").toDouble(), i + 0.25);
        EXPECT_EQ(items.value("NOTE"), i % 3 ? QVariant(QString("note %1").arg(i)) : QVariant()) << i;
        EXPECT_EQ(items.blob("DATA"), QByteArray(i, char(i))) << i;
    }
    // The key made for 9999 has no row behind it.
    EXPECT_FALSE(items.gotoKey(made.last()));
    EXPECT_EQ(items.count(TableFilter().equal("PID", 2)), kRows);
    // The originals keep PID 1.
    EXPECT_EQ(items.count(TableFilter().equal("PID", 1)), kRows);
    // Rows added later come after the copies.
    add(3, "after");
    // A later post gets a key above every copy.
    EXPECT_GT(items.value("ID").toLongLong(), made.at(kRows - 1));
    // Copies taken back with their transaction.
    items.startTransaction();
    // With no settings the copies keep PID 1, so the unchanged count of PID 1 rows shows that the
    // rollback took them away.
    items.copyRows({1, 2}, {});
    items.rollback();
    EXPECT_EQ(items.count(TableFilter().equal("PID", 1)), kRows);
    // What cannot be set so.
    const auto copyingSets = [this](const QString &field, const QVariant &value) {
        // Copies one row with one field set to value; the calls below check which fields copyRows
        // refuses.
        DbTable::RowCopies bad;
        bad.fields = QStringList {field};
        bad.values = {value};
        items.copyRows({1}, bad);
    };
    EXPECT_THROW(copyingSets("DATA", QByteArray("y")), DatabaseError);
    EXPECT_THROW(copyingSets("ID", 5), DatabaseError);
    EXPECT_THROW(copyingSets("NOSUCH", 5), DatabaseError);
    // Per-row values for the float VAL are refused.
    DbTable::RowCopies perRowFloat;
    perRowFloat.rowField = "VAL";
    perRowFloat.rowValues = {1.5};
    EXPECT_THROW(items.copyRows({1}, perRowFloat), DatabaseError);
    // rowField without rowValues gives fewer values than keys and is refused.
    DbTable::RowCopies tooFew;
    tooFew.rowField = "NAME";
    EXPECT_THROW(items.copyRows({1}, tooFew), DatabaseError);
    // links has no AutoInc field, and copyRows refuses it.
    DbTable links;
    open(links, linksDef());
    EXPECT_THROW(links.copyRows({1}, {}), DatabaseError);
    // None of the refused calls added a row.
    EXPECT_EQ(items.count(TableFilter().equal("PID", 1)), kRows);
}

TEST_P(DbTableTest, RangeRestrictsToParentInIndexOrder)
{
    add(2, "b1");
    add(1, "a1");
    add(2, "b2");
    add(1, "a2");
    add(3, "c1");
    // PID_ID orders by PID, then ID. setRange({2}) keeps only PID 2, and setRange({1}, {2}) keeps
    // PID 1 through 2.
    items.setIndexName("PID_ID");
    items.setRange({2});
    EXPECT_EQ(walkNames(), (QStringList {"b1", "b2"}));
    EXPECT_EQ(items.recordCount(), 2);
    items.setRange({1}, {2});
    EXPECT_EQ(walkNames(), (QStringList {"a1", "a2", "b1", "b2"}));
    // A range with no rows leaves the table empty and at eof.
    items.setRange({9});
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(items.eof());
    items.cancelRange();
    EXPECT_EQ(walkNames(), (QStringList {"a1", "a2", "b1", "b2", "c1"}));
    EXPECT_THROW(items.setIndexName("NO_SUCH"), DatabaseError);
}

TEST_P(DbTableTest, WalksAcrossChunksBothWaysWithEmptyKeys)
{
    // More rows than one chunk, half of them with an empty second key, so the walk
    // continues past rows whose key holds nulls.
    items.startTransaction();
    // ID is i + 1. Even i have no stamp, so the odd IDs 1..1499 have null stamps, 750 of them.
    for (int i = 0; i < 1500; ++i)
        add(1, QString::number(i),
            i % 2 ? QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i % 7)) : QVariant());
    items.commit();
    items.setIndexName("PID_STAMP");
    items.setRange({1});
    QVector<qint64> forward;
    for (items.first(); !items.eof(); items.next())
        forward << items.rowKey();
    ASSERT_EQ(forward.size(), 1500);
    QVector<qint64> backward;
    // Walking back from last to bof must give the same rows in reverse.
    for (items.last(); !items.bof(); items.prior())
        backward << items.rowKey();
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    // Null stamps first, each group in key order.
    EXPECT_EQ(forward.first(), 1);
    // The 750 null-stamp rows come first, so the 750th is ID 1499.
    EXPECT_EQ(forward.at(749), 1499);
    // Deleting every other row while walking keeps the walk complete.
    int visited = 0;
    items.first();
    while (!items.eof()) {
        ++visited;
        // Odd keys are removed. remove already moves to the next row, so next is called only after
        // a row is kept.
        if (items.rowKey() % 2)
            items.remove();
        else
            items.next();
    }
    // Each row was seen once, and the 750 odd rows are gone.
    EXPECT_EQ(visited, 1500);
    EXPECT_EQ(items.recordCount(), 750);
}

TEST_P(DbTableTest, FilterAndLocateValuesNeverBecomeSql)
{
    // Strings with quotes, a comment mark, a statement separator and wildcard characters.
    const QStringList hostile = {QStringLiteral("x' OR '1'='1"), QStringLiteral("\") OR 1=1 --"),
                                 QStringLiteral("a; DROP TABLE Items"), QStringLiteral("%_*")};
    // Each value is cut to 10 characters to fit NAME.
    for (const QString &h : hostile)
        add(1, h.left(10));
    add(1, QStringLiteral("plain"));
    for (const QString &h : hostile) {
        items.setFilter(TableFilter().equal("NAME", h.left(10)));
        items.setFiltered(true);
        EXPECT_EQ(items.recordCount(), 1) << qPrintable(h);
        EXPECT_EQ(items.value("NAME").toString(), h.left(10));
        items.setFiltered(false);
        EXPECT_TRUE(items.locate("NAME", h.left(10)));
        EXPECT_EQ(items.value("NAME").toString(), h.left(10));
        // A longer value with quoted text appended matches nothing.
        EXPECT_FALSE(items.locate("NAME", h.left(10) + QStringLiteral("' OR ''='")));
    }
    TableFilter contains;
    contains.where("NAME", TableFilter::Op::Contains, QStringLiteral("%"));
    items.setFilter(contains);
    items.setFiltered(true);
    EXPECT_EQ(items.recordCount(), 1); // % is a character, not a pattern
    // All five rows remain: none of the values acted on the table.
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM main.\"Items\"").toInt(), 5);
    // A field name that is no field of the table is refused.
    EXPECT_THROW(items.setFilter(TableFilter().equal("NAME) OR (1", 1)), DatabaseError);
}

TEST_P(DbTableTest, FilterOperatorsAndCaseInsensitiveLocate)
{
    add(1, QStringLiteral("Pump"));
    add(2, QStringLiteral("pump2"));
    add(3, QStringLiteral("Насос"));
    items.setFilter(TableFilter().where("PID", TableFilter::Op::LessEqual, 2));
    items.setFiltered(true);
    EXPECT_EQ(walkNames(), (QStringList {"Pump", "pump2"}));
    // The last argument makes StartsWith ignore case, so Pump matches pump.
    items.setFilter(TableFilter().where("NAME", TableFilter::Op::StartsWith, "pump", true));
    EXPECT_EQ(walkNames(), (QStringList {"Pump", "pump2"}));
    items.setFiltered(false);
    // The flags per field are ignore case, then partial match. Ignoring case finds НАСОС as Насос
    // and without it there is no match. A partial pu with PID 2 finds pump2.
    EXPECT_TRUE(items.locate({"NAME"}, {QStringLiteral("НАСОС")}, {true, false}));
    EXPECT_EQ(items.value("PID").toInt(), 3);
    EXPECT_FALSE(items.locate({"NAME"}, {QStringLiteral("НАСОС")}, {false, false}));
    EXPECT_TRUE(items.locate({"PID", "NAME"}, {2, QStringLiteral("pu")}, {false, true}));
    EXPECT_EQ(items.value("NAME").toString(), "pump2");
    EXPECT_EQ(items.minValue("PID").toInt(), 1);
    // The maximum over PID < 3 is 2.
    EXPECT_EQ(items.maxValue("PID", TableFilter().where("PID", TableFilter::Op::Less, 3)).toInt(), 2);
}

TEST_P(DbTableTest, EventsRunAndCanStopTheOperation)
{
    QStringList log;
    // onNewRecord runs on append and can set defaults; KIND 9 shows that it ran.
    items.onNewRecord = [&](DbTable &t) {
        log << "new";
        t.setValue("KIND", 9);
    };
    // A throw from beforePost stops the post and reaches the caller; the row stays in edit until
    // cancel.
    items.beforePost = [&](DbTable &t) {
        log << "post";
        if (t.value("NAME").toString() == "veto")
            throw DatabaseError("vetoed");
    };
    items.beforeDelete = [&](DbTable &t) { log << "delete " + t.value("NAME").toString(); };
    add(1, "a");
    EXPECT_EQ(items.value("KIND").toInt(), 9);
    EXPECT_THROW(add(1, "veto"), DatabaseError);
    items.cancel();
    items.first();
    items.remove();
    // The vetoed row logged new and post but was never stored, so only a was deleted.
    EXPECT_EQ(log, (QStringList {"new", "post", "new", "post", "delete a"}));
    EXPECT_TRUE(items.isEmpty());
}

TEST_P(DbTableTest, RollbackDiscardsAndCommitKeeps)
{
    add(1, "kept");
    items.startTransaction();
    // The rolled-back row's blob goes with it.
    add(1, "gone", QVariant(), QByteArray("blob"));
    items.rollback();
    EXPECT_EQ(walkNames(), QStringList {"kept"});
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 0);
}

// A reader's change mark moves with every committed change, whoever made it, and with a
// new opening; reads leave it alone.
TEST_P(DbTableTest, ChangeMarkFollowsCommitsFromEverywhere)
{
    add(1, QStringLiteral("a"), QVariant(), QByteArray("blob"));
    // The key of row a, used below to change its blob directly.
    const qint64 key = items.rowKey();
    // A second table object on the same database, for changes made outside items.
    DbTable other {QStringLiteral("tbOther")};
    other.setFolder(folder);
    other.setDefinition(itemsDef());
    other.setPasswords(testPasswords());
    other.open();
    // Another program: on a server, a session of its own.
    const auto otherProgram = [&](const QString &sql, const QVariantList &params) {
        // On the server, SQL runs in the test's own session. In a folder, a statement runs on
        // other's connection, with ? markers bound from 1.
        if (server) {
            server->exec(sql, params);
            return;
        }
        DbStatement st = other.connection().prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params.at(i));
        st.run();
    };
    struct Case {
        const char *what;
        std::function<void()> change;
        bool same;
    };
    // The cases run in order, each on the state the earlier ones left; same says whether the mark
    // must stay equal.
    const Case cases[] = {
        {"reads only", [&] { walkNames(), items.blob(QStringLiteral("DATA")); }, true},
        {"a post of this table", [&] { add(2, QStringLiteral("b")); }, false},
        {"a post of another table object on the files",
         [&] {
             other.first();
             other.edit();
             other.setValue(QStringLiteral("NAME"), QStringLiteral("c"));
             other.post();
         },
         false},
        {"a row written by another program",
         [&] { otherProgram(QStringLiteral("UPDATE \"Items\" SET \"NAME\" = 'd'"), {}); }, false},
        {"a blob alone written by another program",
         [&] {
             // Only blob storage is changed, which server and folder name differently. The mark
             // must follow that change too.
             otherProgram(server ? QStringLiteral("UPDATE \"Items$DATA\" SET \"V\" = $1 WHERE \"RID\" = $2")
                                 : QStringLiteral("UPDATE blb.\"DATA\" SET \"V\" = ? WHERE \"RID\" = ?"),
                          {QByteArray(1, '\0'), key});
         },
         false},
        {"closed and opened again",
         [&] {
             items.close();
             items.open();
         },
         false},
    };
    for (const Case &c : cases) {
        const DbTable::ChangeMark before = items.changeMark();
        c.change();
        EXPECT_EQ(items.changeMark() == before, c.same) << c.what;
    }
    // Inside a transaction nothing read counts as settled; a closed table has no mark.
    items.startTransaction();
    EXPECT_FALSE(items.changeMark() == items.changeMark());
    items.rollback();
    items.close();
    EXPECT_FALSE(items.changeMark() == items.changeMark());
}

TEST_P(DbTableTest, DateTimesAreStoredAsFixedTextAndReadBack)
{
    // Dates, date-times and ISO text are all stored as text with a four-digit year and
    // milliseconds, so 987 is padded to 0987.
    const struct {
        QVariant in;
        const char *stored;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)), "2024-02-29T23:59:58.007"},
        {QDateTime(QDate(987, 1, 2), QTime(3, 4, 5, 678)), "0987-01-02T03:04:05.678"},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "9999-12-31T00:00:00.000"},
        {QDate(2001, 10, 9), "2001-10-09T00:00:00.000"},
        {QStringLiteral("2019-07-08T10:11:12.345"), "2019-07-08T10:11:12.345"},
        {QStringLiteral("2019-07-08"), "2019-07-08T00:00:00.000"},
    };
    for (const auto &c : cases) {
        add(1, QStringLiteral("d"), c.in);
        const qint64 key = items.rowKey();
        // Reads the raw stored column, without the table's conversion.
        DbStatement st =
            items.connection().prepareOnce(QStringLiteral("SELECT \"STAMP\" FROM main.\"Items\" WHERE \"ID\" = ?"));
        st.bindInt(1, key);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnText(0), QString::fromLatin1(c.stored));
        // Reading through the table gives the same instant back.
        EXPECT_EQ(items.value("STAMP").toDateTime().toString(Qt::ISODateWithMs), QString::fromLatin1(c.stored));
    }
}

// A post that fails part-way leaves nothing of its row behind: neither the row nor a blob
// written before the failing one, inside a transaction or not; the transaction's earlier
// rows stay.
TEST_P(DbTableTest, FailedPostLeavesNoPartOfItsRow)
{
    // A trigger refuses any blob equal to refuse, so writing DATA fails after NOTE was written. On
    // the server it is on the blob table; in the folder it is a temporary trigger on blb.DATA.
    if (server) {
        server->exec(QStringLiteral("CREATE FUNCTION refuse_blob() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF NEW.\"V\" = 'refuse'::bytea THEN RAISE EXCEPTION 'refused'; END IF; "
                                    "RETURN NEW; END $$"));
        server->exec(QStringLiteral("CREATE TRIGGER refuse_blob BEFORE INSERT OR UPDATE ON \"Items$DATA\" "
                                    "FOR EACH ROW EXECUTE FUNCTION refuse_blob()"));
    } else {
        items.connection().exec(
            QStringLiteral("CREATE TEMP TRIGGER refuse_blob BEFORE INSERT ON blb.DATA "
                           "WHEN NEW.V = CAST('refuse' AS BLOB) BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto count = [&](const char *sql) { return items.connection().scalar(QString::fromLatin1(sql)).toInt(); };
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
        // Each pass starts from an empty table.
        items.emptyTable();
        add(1, QStringLiteral("kept"), QVariant(), QByteArray("old"));
        if (inTransaction)
            items.startTransaction();
        add(1, QStringLiteral("sibling"), QVariant(), QByteArray("fine"));
        // A new row: NOTE is written before DATA fails.
        items.append();
        items.setValue("PID", 1);
        items.setValue("NAME", QStringLiteral("refused"));
        items.setValue("NOTE", QStringLiteral("note"));
        items.setBlob("DATA", QByteArray("refuse"));
        EXPECT_THROW(items.post(), DatabaseError);
        items.cancel();
        // Neither the refused row nor its NOTE remains.
        EXPECT_EQ(count("SELECT count(*) FROM main.\"Items\" WHERE \"NAME\" = 'refused'"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM blb.\"NOTE\""), 0);
        // A changed row: the new name and note are undone with the refused blob.
        ASSERT_TRUE(items.locate("NAME", QStringLiteral("kept")));
        items.edit();
        items.setValue("NAME", QStringLiteral("renamed"));
        items.setValue("NOTE", QStringLiteral("note"));
        items.setBlob("DATA", QByteArray("refuse"));
        EXPECT_THROW(items.post(), DatabaseError);
        items.cancel();
        // The table goes on working, and the transaction still commits its other row.
        add(2, QStringLiteral("after"), QVariant(), QByteArray("fine"));
        if (inTransaction)
            items.commit();
        // kept keeps its old name, its old blob and its null NOTE; the refused edit left none of
        // its values.
        EXPECT_EQ(walkNames(), (QStringList {"kept", "sibling", "after"}));
        ASSERT_TRUE(items.locate("NAME", QStringLiteral("kept")));
        EXPECT_EQ(items.blob("DATA"), QByteArray("old"));
        EXPECT_TRUE(items.value("NOTE").isNull());
        // Three blobs: kept's old, sibling's fine and after's fine.
        EXPECT_EQ(count("SELECT count(*) FROM blb.\"DATA\""), 3);
        EXPECT_EQ(count("SELECT count(*) FROM blb.\"NOTE\""), 0);
    }
}

TEST_P(DbTableTest, TableWithoutAutoIncAndUniqueKey)
{
    DbTable links;
    open(links, linksDef());
    links.append();
    links.setValue("PID", 1);
    links.setValue("REF", 2);
    links.post();
    links.append();
    links.setValue("PID", 1);
    links.setValue("REF", 2);
    EXPECT_THROW(links.post(), DatabaseError); // unique primary index
    links.cancel();
    EXPECT_EQ(links.recordCount(), 1);
    links.first();
    // Without an AutoInc field, rows still get a positive row key.
    EXPECT_GT(links.rowKey(), 0);
}

TEST_P(DbTableTest, EmptyTableRestartsIds)
{
    add(1, "a", QVariant(), QByteArray("x"));
    add(1, "b");
    // Emptying also removes the blob values and restarts IDs at 1.
    items.emptyTable();
    EXPECT_TRUE(items.isEmpty());
    add(1, "c");
    EXPECT_EQ(items.value("ID").toInt(), 1);
    EXPECT_EQ(items.connection().scalar("SELECT count(*) FROM blb.\"DATA\"").toInt(), 0);
}

TEST_P(DbTableTest, CalculatedFieldsFollowTheRow)
{
    // Computed from PID on each read, so PID 5 reads #5 and PID 6 reads #6.
    items.addCalculatedField({"PIDTEXT", FieldType::String, 20},
                             [](DbTable &t) { return QVariant(QStringLiteral("#%1").arg(t.value("PID").toInt())); });
    add(5, "a");
    add(6, "b");
    items.first();
    EXPECT_EQ(items.value("PIDTEXT").toString(), "#5");
    items.next();
    EXPECT_EQ(items.value("PIDTEXT").toString(), "#6");
    items.edit();
    // A calculated field cannot be set.
    EXPECT_THROW(items.setValue("PIDTEXT", "x"), DatabaseError);
    items.cancel();
}

// One suite, two backends: the folder's in test_db, the server's in test_db_server (whose
// one process shares a throwaway cluster).
#ifdef ORVANTA_SERVER_BACKEND
INSTANTIATE_TEST_SUITE_P(Server, DbTableTest, ::testing::Values(Backend::Server));
#else
// Without the server backend, the suite runs on folders only.
INSTANTIATE_TEST_SUITE_P(Folder, DbTableTest, ::testing::Values(Backend::Folder));
#endif

} // namespace
