/*
 * Tests copying a folder database to a server schema and back: push fills an empty schema from a
 * folder, pull writes a schema out into a new or empty folder. awkwardDatabase builds the source
 * folder, and the tests compare folder listings before and after, check the pushed schema, and
 * read the next keys the server hands out. StopAt and ActAt hook into the progress reporter's Stop
 * check, so a transfer can be stopped, or the server shut down, at a chosen moment. After every
 * refusal or stop the tests check that no transaction, schema or folder is left behind. SetUp
 * gives each test a connection to a fresh schema.
 */
#include "db/TestTables.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/SqliteDb.h"
#include "db/TablePasswords.h"
#include "db/TdmData.h"
#include "db/server/FolderContents.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/PgTransaction.h"
#include "db/server/ServerError.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerTransfer.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

using Values = QList<QPair<const char *, QVariant>>;

// Opens the table with the session's passwords and deletes the row with this key; if the key is
// not found, the ASSERT returns from this helper and the row stays.
void removeRow(const QString &folder, const QString &table, qint64 key)
{
    DbTable t;
    t.setFolder(folder);
    t.setDefinition(DbSchema::table(table));
    t.setPasswords(TablePasswords::sessionPasswords());
    t.open();
    ASSERT_TRUE(t.gotoKey(key));
    t.remove();
}

// A folder database with the values that are easy to get wrong on the way to a server and
// back: text with COPY's special characters, every byte value in a blob, milliseconds (one
// at a time the clocks skip in spring), extreme floats, nulls, and a counter beyond the
// last key.
QString awkwardDatabase(const QString &folder)
{
    QDir().mkpath(folder);
    // The database must exist at the current version before addDatabaseRow can fill its tables.
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    // Each value from 0 to 255 exactly once, so the push test can check for a 256-byte blob and
    // the pull comparison catches any dropped or changed byte.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    // The name holds a tab, a literal backslash-N, a backslash, a non-ASCII letter and both kinds
    // of quote; the remark holds CRLF and a line of backslash-dot.
    addDatabaseRow(folder, DbSchema::Tables::Factory,
                   {{"NAME", QString::fromUtf8("tab\there \\N back\\slash \xd0\x96 'q' \"d\"")},
                    {"CREATION_DATE", QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15, 123))},
                    {"MODIFICATION_DATE", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999))},
                    {"REMARK", QStringLiteral("line 1\r\nline 2\n\\.\n")},
                    {"ISFOLDER", true}});
    addDatabaseRow(folder, DbSchema::Tables::Factory, {{"NAME", QStringLiteral("bare")}});
    addDatabaseRow(folder, DbSchema::Tables::Factory, {{"NAME", QStringLiteral("off")}, {"ISFOLDER", false}});
    addDatabaseRow(folder, DbSchema::Tables::Pictures, {{"NAME", QStringLiteral("all bytes")}, {"DATA", bytes}});
    addDatabaseRow(folder, DbSchema::Tables::Attributes,
                   {{"ID", 5}, {"RECTYPE", 65535}, {"VERID", 0}, {"DATA", bytes}});
    addDatabaseRow(folder, DbSchema::Tables::InfoLevel,
                   {{"ID", 1},
                    {"Name", QStringLiteral("x")},
                    {"DBM1", 0.1},
                    {"DBM2", 1e308},
                    {"DBC1", -2.5e-300},
                    {"DBC2", -0.0},
                    {"DATE", QDateTime(QDate(2020, 2, 29), QTime(0, 0))}});
    addDatabaseRow(folder, DbSchema::Tables::ElVozWorkOut,
                   {{"ID", 1}, {"DATE", QDate(2021, 1, 2)}, {"WorkOut", 12.75}});
    // Three measurements with 70000-byte blobs get keys 1 to 3. With 3 removed, the folder keeps 3
    // Factory, 1 Pictures, 1 Attributes, 1 InfoLevel, 1 ElVozWorkOut and 2 Measurements rows: the
    // 9 rows that, with the Config row, make the 10 the push counts.
    for (int i = 0; i < 3; ++i)
        addDatabaseRow(folder, DbSchema::Tables::Measurements,
                       {{"PID", 1},
                        {"TYPE", 4},
                        {"Name", QStringLiteral("m%1").arg(i)},
                        {"DATA", QByteArray(70000, char(i))},
                        {"HEADER", QByteArray("h")},
                        {"REMARK", QString()}});
    // Keys are never given twice: the folder's next measurement is 4, not 3.
    removeRow(folder, DbSchema::Tables::Measurements, 3);
    return folder;
}

// Presses Stop at the nth look at the button.
class StopAt : public NullProgress
{
public:
    // isCancelled counts every call; with look 2 the first call answers false and every later one
    // true, so INT_MAX in practice never stops.
    explicit StopAt(int look) : m_stopAt(look) {}
    bool isCancelled() const override { return ++m_looks >= m_stopAt; }

private:
    int m_stopAt;
    // Mutable because isCancelled is const yet must count the looks.
    mutable int m_looks = 0;
};

// Runs an action at the nth look at the Stop button, and never stops.
class ActAt : public NullProgress
{
public:
    ActAt(int look, std::function<void()> action) : m_actAt(look), m_action(std::move(action)) {}
    // The action runs once, on the call whose count equals m_actAt; the answer is always false, so
    // the transfer goes on and meets whatever the action did.
    bool isCancelled() const override
    {
        if (++m_looks == m_actAt)
            m_action();
        return false;
    }

private:
    int m_actAt;
    std::function<void()> m_action;
    mutable int m_looks = 0;
};

class ServerTransferTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (!cluster)
            return;
        connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
    }

    QVariant scalar(const QString &sql) { return connection->exec(sql).value(0, 0); }
    // Counts the tables in the connection's own schema, looked up by name in pg_tables.
    qlonglong tablesInSchema()
    {
        return connection
            ->exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = $1"), {connection->uri().schema()})
            .value(0, 0)
            .toLongLong();
    }

    QTemporaryDir dir;
    std::unique_ptr<PgConnection> connection;
};

TEST_F(ServerTransferTest, PushThenPullGivesTheSameFolderRowForRow)
{
    const QString original = awkwardDatabase(dir.path() + QStringLiteral("/original/"));
    NullProgress progress;
    const ServerTransfer::Result pushed = ServerTransfer::push(original, *connection, progress);
    EXPECT_EQ(pushed.tables, DbSchema::tables(DbSchema::currentVersion()).size());
    // 9 rows from awkwardDatabase plus the Config row.
    EXPECT_EQ(pushed.rows, 10); // the rows added and the Config row
    const ServerSchema::Check check = ServerSchema::check(*connection);
    EXPECT_EQ(int(check.state), int(ServerSchema::State::Ok)) << qPrintable(check.problems.join(QLatin1Char('\n')));

    // Typed columns hold the values, not their text.
    connection->useSchema();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"CREATION_DATE\"::text FROM \"Factory\" WHERE \"ID\" = 1")).toString(),
              QStringLiteral("2024-03-31 02:30:15.123"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"DATE\"::text FROM \"ElVozWorkOut\"")).toString(),
              QStringLiteral("2021-01-02"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"Factory\" WHERE \"ISFOLDER\"")).toInt(), 1);
    // Blobs and remarks live in side tables named Table$COLUMN with the value in V; the 256 bytes
    // show none was lost.
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"V\" FROM \"Pictures$DATA\"")).toByteArray().size(), 256);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"V\" FROM \"Factory$REMARK\"")).toString(),
              QStringLiteral("line 1\r\nline 2\n\\.\n"));
    const QString copy = dir.path() + QStringLiteral("/copy");
    const ServerTransfer::Result pulled = ServerTransfer::pull(*connection, copy, progress);
    EXPECT_EQ(pulled.rows, pushed.rows);
    // A slash is appended to the copy so both listings are taken from the same form of path.
    EXPECT_EQ(folderContents(copy + QLatin1Char('/')).join(QLatin1Char('\n')).toStdString(),
              folderContents(original).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(TdmData::getDatabaseVersion(copy), DbSchema::currentVersion());
    // The next keys are the folder's: past the deleted measurement, after the last row (taken
    // last: a key once given is never given again, even when its row was not kept).
    {
        PgTransaction transaction(*connection);
        // Measurements gives 4, not 3, because the folder's counter passed the deleted row;
        // Factory gives 4 after its three rows, and InfoLevel and Config give _RID 2 after their
        // single row.
        EXPECT_EQ(scalar(QStringLiteral("INSERT INTO \"Measurements\" (\"PID\", \"TYPE\") VALUES (1, 1) RETURNING "
                                        "\"ID\""))
                      .toInt(),
                  4);
        EXPECT_EQ(scalar(QStringLiteral("INSERT INTO \"Factory\" (\"NAME\") VALUES ('n') RETURNING \"ID\"")).toInt(),
                  4);
        EXPECT_EQ(scalar(QStringLiteral("INSERT INTO \"InfoLevel\" (\"ID\") VALUES (2) RETURNING \"_RID\"")).toInt(),
                  2);
        EXPECT_EQ(
            scalar(QStringLiteral("INSERT INTO \"Config\" (\"device_id\") VALUES ('1') RETURNING \"_RID\"")).toInt(),
            2);
    }

    // Nothing is left beside the new folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList {QStringLiteral("copy"), QStringLiteral("original")}));
}

TEST_F(ServerTransferTest, RefusedOrStoppedCopiesWriteNothing)
{
    const QString original = awkwardDatabase(dir.path() + QStringLiteral("/original/"));
    const QString older = dir.path() + QStringLiteral("/older/");
    QDir().mkpath(older);
    // A database at version 3.5, which the push must refuse by naming that version.
    DbSchema::createDatabase(older, QStringLiteral("3.5"));

    struct Case {
        const char *what;
        QString folder;
        int stopAt; // -1: never
        const char *named;
    };
    const Case cases[] = {
        {"older version", older, -1, "version 3.5"},
        {"no database", dir.path() + QStringLiteral("/none/"), -1, "no database"},
        {"stopped half way", original, 2, nullptr},
    };
    for (const Case &c : cases) {
        // A fresh schema for every case, so schemaExists below reports on this case alone.
        connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
        // A stopAt of -1 becomes INT_MAX looks, which are never reached.
        StopAt progress(c.stopAt < 0 ? INT_MAX : c.stopAt);
        try {
            ServerTransfer::push(c.folder, *connection, progress);
            ADD_FAILURE() << c.what << ": pushed";
        } catch (const OperationCancelled &) {
            // A stop throws OperationCancelled and has no expected message; a refusal throws
            // DatabaseError, whose message must contain the case's named text.
            EXPECT_EQ(c.named, nullptr) << c.what;
        } catch (const DatabaseError &e) {
            ASSERT_NE(c.named, nullptr) << c.what << ": " << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << qPrintable(e.message());
        }
        EXPECT_FALSE(connection->inTransaction());
        // Neither a refusal nor a stop may leave the schema it would have made.
        EXPECT_FALSE(connection->schemaExists()) << c.what;
    }

    // A schema holding a table keeps it and gets nothing more.
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(connection->uri().quotedSchema()));
    connection->exec(QStringLiteral("CREATE TABLE %1.parts (id integer)").arg(connection->uri().quotedSchema()));
    NullProgress progress;
    try {
        ServerTransfer::push(original, *connection, progress);
        ADD_FAILURE() << "pushed into a schema with tables";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("already holds tables"))) << qPrintable(e.message());
    }
    EXPECT_EQ(tablesInSchema(), 1);

    // A pull goes into a new or empty folder only, and leaves nothing behind when refused.
    connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
    ServerTransfer::push(original, *connection, progress);
    const QStringList before = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    try {
        // The older folder already holds a database, so the pull is refused, and its version is
        // still 3.5 afterwards.
        ServerTransfer::pull(*connection, older, progress);
        ADD_FAILURE() << "pulled into a folder with a database";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not an empty folder"))) << qPrintable(e.message());
    }
    // Stopped at the second look, the pull must not leave a stopped folder: the listing equals the
    // one taken before.
    StopAt stop(2);
    EXPECT_THROW(ServerTransfer::pull(*connection, dir.path() + QStringLiteral("/stopped"), stop), OperationCancelled);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(TdmData::getDatabaseVersion(older), QStringLiteral("3.5"));

    // An empty folder is taken.
    const QString empty = dir.path() + QStringLiteral("/empty");
    QDir().mkpath(empty);
    // An existing but empty folder is accepted and receives the same contents as the source.
    ServerTransfer::pull(*connection, empty, progress);
    EXPECT_EQ(folderContents(empty + QLatin1Char('/')), folderContents(original));
}

TEST_F(ServerTransferTest, AServerStoppedHalfWayKeepsNothingAndATryAfterItIsBackWorks)
{
    const QString original = awkwardDatabase(dir.path() + QStringLiteral("/original/"));
    // The server is stopped both ways its stopServer argument allows.
    for (const bool immediately : {false, true}) {
        // The schema name is kept so that the connection made after the restart looks at the same
        // schema.
        const QString schema = PgTestCluster::freshSchema();
        // Stopped after the rows went over, before the comparison.
        ActAt stop(2, [&] { cluster->stopServer(immediately); });
        {
            PgConnection connection(cluster->serverUri(schema));
            try {
                ServerTransfer::push(original, connection, stop);
                ADD_FAILURE() << "pushed to a stopped server";
            } catch (const ServerError &e) {
                // A lost connection surfaces as ServerError with reason ConnectionLost and a
                // message asking to try again.
                EXPECT_EQ(int(e.reason()), int(ServerError::Reason::ConnectionLost)) << qPrintable(e.message());
                EXPECT_TRUE(e.message().contains(QLatin1String("try again"))) << qPrintable(e.message());
            }
            EXPECT_FALSE(connection.inTransaction());
        }
        cluster->startServer();
        PgConnection again(cluster->serverUri(schema));
        // The half-done push kept nothing: its schema does not exist after the restart.
        EXPECT_FALSE(again.schemaExists()) << "immediately " << immediately;
        NullProgress progress;
        // A new push into that same schema then works in full and passes the schema check.
        ServerTransfer::push(original, again, progress);
        EXPECT_EQ(int(ServerSchema::check(again).state), int(ServerSchema::State::Ok));
    }
}

TEST_F(ServerTransferTest, TimesWithoutMillisecondsArriveInTheFullForm)
{
    // Older programs wrote times without milliseconds, or dates alone: the same moments.
    const QString folder = dir.path() + QStringLiteral("/older-forms/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    {
        // The row is written straight into the SQLite file, bypassing the table engine, so its
        // times keep the older text forms.
        SqliteDb db;
        db.open(folder + DbSchema::table(DbSchema::Tables::Routes).fileBase() + QStringLiteral(".DAT"), false);
        db.exec(QStringLiteral("INSERT INTO \"Routes\" (\"PID\", \"NAME\", \"CREATION_DATE\", \"MODIFICATION_DATE\") "
                               "VALUES (1, 'old', '2001-02-03T04:05:06', '2001-02-03')"));
    }
    NullProgress progress;
    ServerTransfer::push(folder, *connection, progress);
    const QString copy = dir.path() + QStringLiteral("/copy");
    ServerTransfer::pull(*connection, copy, progress);
    SqliteDb db;
    db.open(copy + QLatin1Char('/') + DbSchema::table(DbSchema::Tables::Routes).fileBase() + QStringLiteral(".DAT"),
            true);
    // The time without milliseconds gains .000, and the date alone becomes midnight with
    // milliseconds.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"CREATION_DATE\" || ' ' || \"MODIFICATION_DATE\" FROM \"Routes\""))
                  .toString()
                  .toStdString(),
              "2001-02-03T04:05:06.000 2001-02-03T00:00:00.000");
}

} // namespace
