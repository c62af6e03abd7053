/*
 * Tests ServerSchema against the test PostgreSQL cluster. They cover creating the folder
 * database's tables in a schema and checking a schema and telling its state apart. They also cover
 * how the created tables behave: identity keys, side tables for blobs, collations and change
 * notifications. Each test opens a connection on a fresh schema that does not yet exist on the
 * server. contents() lists every relation and column of that schema, so a test can prove that a
 * refused or failed create wrote nothing. The last test only parses addresses and needs no server.
 */
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/PgTransaction.h"
#include "db/server/ServerError.h"
#include "db/server/ServerSchema.h"

#include <QThread>

#include <mutex>
#include <thread>

namespace {

using State = ServerSchema::State;

class ServerSchemaTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (!cluster)
            return;
        // The fresh schema is only a name until create or CREATE SCHEMA makes it, so check first
        // reports SchemaMissing.
        connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
    }

    // The quoted form is for pasting into SQL text. uri().schema() is the bare name, used as a $1
    // parameter compared with catalog names.
    QString schema() const { return connection->uri().quotedSchema(); }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        // Takes the first column of the first row.
        return connection->exec(sql, params).value(0, 0);
    }
    // Every table, column and index of the schema, for telling whether anything was written.
    QStringList contents()
    {
        // pg_class takes in tables, indexes and sequences alike. The LEFT JOIN keeps a relation
        // even when it has no user column, with an empty column name after the dot. Columns with
        // attnum of 0 or less are system columns and are left out. ORDER BY 1 makes two listings
        // comparable with ==.
        const PgResult r = connection->exec(
            QStringLiteral("SELECT c.relname || '.' || coalesce(a.attname, '') FROM pg_class c "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_attribute a ON a.attrelid = "
                           "c.oid AND a.attnum > 0 WHERE n.nspname = $1 ORDER BY 1"),
            {connection->uri().schema()});
        QStringList out;
        for (int i = 0; i < r.rows(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }
    // create must throw a DatabaseError whose message contains named, and the schema must be
    // exactly as before.
    void expectCreateRefused(const char *named)
    {
        const QStringList before = contents();
        try {
            ServerSchema::create(*connection);
            ADD_FAILURE() << "created over " << qPrintable(before.join(QLatin1Char(' ')));
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(named))) << qPrintable(e.message());
        }
        EXPECT_EQ(contents(), before);
    }

    std::unique_ptr<PgConnection> connection;
};

TEST_F(ServerSchemaTest, CreatesTheFolderTablesWithTheirVersion)
{
    // Before create, the schema is missing and contents() finds nothing.
    const ServerSchema::Check missing = ServerSchema::check(*connection);
    EXPECT_EQ(int(missing.state), int(State::SchemaMissing));
    EXPECT_TRUE(contents().isEmpty());

    ServerSchema::create(*connection);
    const ServerSchema::Check check = ServerSchema::check(*connection);
    // On failure this prints the message and every problem found.
    EXPECT_EQ(int(check.state), int(State::Ok)) << qPrintable(check.message + check.problems.join(QLatin1Char('\n')));
    EXPECT_EQ(check.version, DbSchema::currentVersion());
    EXPECT_TRUE(check.problems.isEmpty());

    // The tables and fields of the folder database, no more; memo and blob fields each in
    // a side table of their own, as in the folder's .BLB.
    QStringList expected;
    // Builds the expected columns. Each blob field becomes a side table with the columns RID and V
    // instead of a column of its own. A table with no AutoInc field (autoIncField() below 0) gets
    // the hidden key column _RID.
    for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion())) {
        for (const FieldDef &f : def.fields())
            if (f.isBlob())
                expected << ServerSchema::sideTableName(def, f) + QStringLiteral(".RID")
                         << ServerSchema::sideTableName(def, f) + QStringLiteral(".V");
            else
                expected << def.name() + QLatin1Char('.') + f.name;
        if (def.autoIncField() < 0)
            expected << def.name() + QStringLiteral("._RID");
    }
    expected.sort();
    const PgResult r =
        connection->exec(QStringLiteral("SELECT table_name || '.' || column_name FROM information_schema.columns "
                                        "WHERE table_schema = $1 ORDER BY 1"),
                         {connection->uri().schema()});
    QStringList columns;
    for (int i = 0; i < r.rows(); ++i)
        columns << r.value(i, 0).toString();
    columns.sort();
    // Comparing joined strings prints the whole difference on failure.
    EXPECT_EQ(columns.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));

    // The Config row a folder made from the template holds.
    using namespace DbColumns::Config;
    const PgResult config =
        connection->exec(QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", \"%4\", \"%5\" FROM %6.\"Config\"")
                             .arg(device_id, db_ver, db_crc, db_type, db_state, schema()));
    // create writes exactly one Config row. Its device id is "0", its version is the current one,
    // its checksum is 0, and its type and state are both 1.
    ASSERT_EQ(config.rows(), 1);
    EXPECT_EQ(config.value(0, 0).toString(), QStringLiteral("0"));
    EXPECT_EQ(config.value(0, 1).toString(), DbSchema::currentVersion());
    EXPECT_EQ(config.value(0, 2).toInt(), 0);
    EXPECT_EQ(config.value(0, 3).toInt(), 1);
    EXPECT_EQ(config.value(0, 4).toInt(), 1);

    // IDs come from identity columns; blobs are bytea in their side table; required fields
    // refuse NULL.
    const QString insert =
        QStringLiteral("INSERT INTO %1.\"Pictures\" (\"NAME\") VALUES ($1) RETURNING \"ID\"").arg(schema());
    const QString insertBlob =
        QStringLiteral("INSERT INTO %1.\"Pictures$DATA\" (\"RID\", \"V\") VALUES ($1, $2)").arg(schema());
    // The identity column numbers rows from 1, so the inserts of "a" and "b" return 1 and 2.
    EXPECT_EQ(scalar(insert, {QStringLiteral("a")}).toInt(), 1);
    EXPECT_EQ(scalar(insert, {QStringLiteral("b")}).toInt(), 2);
    connection->exec(insertBlob, {1, QByteArray("\0\1", 2)});
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT \"V\" FROM %1.\"Pictures$DATA\" WHERE \"RID\" = 1").arg(schema())).toByteArray(),
        QByteArray("\0\1", 2));
    // RID is unique in the side table, so a second blob for row 1 is refused.
    EXPECT_THROW(connection->exec(insertBlob, {1, QByteArray("x")}), ServerError);
    // NAME is required, so NULL is refused.
    EXPECT_THROW(connection->exec(insert, {QVariant()}), ServerError);
    // A table without an AutoInc field is keyed by its hidden row key; a Word holds 16 bits unsigned.
    const QString attribute =
        QStringLiteral("INSERT INTO %1.\"Attributes\" (\"ID\", \"RECTYPE\") VALUES ($1, $2) RETURNING \"_RID\"")
            .arg(schema());
    // 65535 is the largest Word and is accepted, while 65536 is refused. The hidden _RID starts at
    // 1.
    EXPECT_EQ(scalar(attribute, {7, 65535}).toInt(), 1);
    EXPECT_THROW(connection->exec(attribute, {8, 65536}), ServerError);
    // Unique indexes hold as in the folder.
    EXPECT_THROW(connection->exec(attribute, {7, 65535}), ServerError);
}

TEST_F(ServerSchemaTest, CreateIsRefusedOverAnythingButAnEmptySchema)
{
    // An empty schema that exists is taken.
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema()));
    EXPECT_EQ(int(ServerSchema::check(*connection).state), int(State::Empty));
    ServerSchema::create(*connection);
    expectCreateRefused("already holds an Orvanta database (version 3.6)");

    // Another program's tables stay as they are.
    connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema()));
    // A single table of another program makes the state NotOrvanta, and create refuses, counting
    // the tables it found.
    connection->exec(QStringLiteral("CREATE TABLE %1.parts (id integer)").arg(schema()));
    const ServerSchema::Check foreign = ServerSchema::check(*connection);
    EXPECT_EQ(int(foreign.state), int(State::NotOrvanta));
    EXPECT_TRUE(foreign.message.contains(QLatin1String("not an Orvanta database"))) << qPrintable(foreign.message);
    expectCreateRefused("already holds tables (1)");
}

TEST_F(ServerSchemaTest, AnotherVersionIsToldApartAndLeftAsItIs)
{
    ServerSchema::create(*connection);
    // Only the version in Config is changed. check and the refused create must both leave the
    // schema, and that version, untouched.
    connection->exec(QStringLiteral("UPDATE %1.\"Config\" SET \"db_ver\" = $1").arg(schema()), {QStringLiteral("3.5")});
    const QStringList before = contents();
    const ServerSchema::Check check = ServerSchema::check(*connection);
    EXPECT_EQ(int(check.state), int(State::OtherVersion));
    EXPECT_EQ(check.version, QStringLiteral("3.5"));
    EXPECT_TRUE(check.message.contains(QLatin1String("version 3.5"))) << qPrintable(check.message);
    EXPECT_TRUE(check.message.contains(QLatin1String("version 3.6"))) << qPrintable(check.message);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"db_ver\" FROM %1.\"Config\"").arg(schema())).toString(),
              QStringLiteral("3.5"));
    expectCreateRefused("version 3.5");
}

TEST_F(ServerSchemaTest, CheckNamesWhatIsMissing)
{
    ServerSchema::create(*connection);
    // Each statement damages one thing, and each damage must show up as one problem in the
    // expected list.
    connection->exec(QStringLiteral("DROP INDEX %1.\"Measurements_PID_TYPE_DATE\"").arg(schema()));
    connection->exec(QStringLiteral("ALTER TABLE %1.\"Routes\" DROP COLUMN \"ISFOLDER\"").arg(schema()));
    connection->exec(QStringLiteral("ALTER TABLE %1.\"Factory\" ALTER COLUMN \"NAME\" TYPE varchar(40)").arg(schema()));
    connection->exec(QStringLiteral("DROP TABLE %1.\"ElVozWorkOut\"").arg(schema()));
    connection->exec(QStringLiteral("DROP TABLE %1.\"Routes$REMARK\"").arg(schema()));
    connection->exec(QStringLiteral("ALTER TABLE %1.\"Pictures$DATA\" ALTER COLUMN \"V\" TYPE text").arg(schema()));
    connection->exec(
        QStringLiteral("ALTER TABLE %1.\"Factory\" ALTER COLUMN \"UPPERPATH\" TYPE varchar(200) COLLATE \"default\"")
            .arg(schema()));
    connection->exec(QStringLiteral("DROP TRIGGER orvanta_changed ON %1.\"Alarms\"").arg(schema()));
    // The indexes that use the collation go with it.
    connection->exec(QStringLiteral("DROP COLLATION %1.nocase CASCADE").arg(schema()));
    const QStringList before = contents();
    const ServerSchema::Check check = ServerSchema::check(*connection);
    // check reports Incomplete but repairs nothing: contents() is the same afterwards.
    EXPECT_EQ(int(check.state), int(State::Incomplete));
    EXPECT_EQ(contents(), before);
    const QStringList expected {QStringLiteral("field NAME of table Factory has another type or required flag"),
                                QStringLiteral("field UPPERPATH of table Factory has another collation"),
                                QStringLiteral("table Routes has no field ISFOLDER"),
                                QStringLiteral("table Routes$REMARK is missing"),
                                QStringLiteral("field V of table Pictures$DATA has another type or required flag"),
                                QStringLiteral("table Alarms has no change trigger"),
                                QStringLiteral("the collation nocase is missing"),
                                QStringLiteral("index (primary) of table ReportsData is missing"),
                                QStringLiteral("index PID_TYPE_DATE of table Measurements is missing"),
                                QStringLiteral("table ElVozWorkOut is missing")};
    // Both lists are sorted, because the order in which check reports problems is not part of what
    // is tested.
    QStringList sortedExpected = expected, sortedFound = check.problems;
    sortedExpected.sort();
    sortedFound.sort();
    EXPECT_EQ(sortedFound, sortedExpected);
}

TEST_F(ServerSchemaTest, TextComparesAndSortsAsInTheFolder)
{
    ServerSchema::create(*connection);
    // After useSchema the statements can name tables without the schema.
    connection->useSchema();
    // Text sorts by its bytes, as SQLite's BINARY collation does, whatever the database's locale.
    for (const char *name : {"b", "a", "B", "\xc3\x84", "A"})
        connection->exec(QStringLiteral("INSERT INTO \"Factory\" (\"NAME\") VALUES ($1)"), {QString::fromUtf8(name)});
    const PgResult sorted = connection->exec(QStringLiteral("SELECT \"NAME\" FROM \"Factory\" ORDER BY \"NAME\""));
    QStringList names;
    for (int r = 0; r < sorted.rows(); ++r)
        names << sorted.value(r, 0).toString();
    // In byte order the upper-case letters come before the lower-case ones. The two-byte UTF-8
    // name begins with a byte above every ASCII byte, so it sorts last.
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), "A B a b \xc3\x84");

    // The engine's COLLATE NOCASE finds the schema's case-insensitive collation, which the
    // case-insensitive indexes use; every index column puts nulls first.
    connection->exec(QStringLiteral("INSERT INTO \"ReportsData\" (\"REP_ID\", \"NODE_TYPE\", \"NODE_ID\") "
                                    "VALUES ('Weekly', 1, 2)"));
    // COLLATE NOCASE matches 'Weekly' with 'WEEKLY'; without it, the same comparison finds no row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"ReportsData\" WHERE \"REP_ID\" = 'WEEKLY' COLLATE NOCASE"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"ReportsData\" WHERE \"REP_ID\" = 'WEEKLY'")).toInt(), 0);
    // (The server names the schema's own collation without the schema while it is on the search path.)
    EXPECT_EQ(scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = $1 AND indexname = "
                                    "'ReportsData_pk'"),
                     {connection->uri().schema()})
                  .toString()
                  .toStdString(),
              QStringLiteral("CREATE INDEX \"ReportsData_pk\" ON %1.\"ReportsData\" USING btree (\"REP_ID\" COLLATE "
                             "nocase NULLS FIRST, \"NODE_TYPE\" NULLS FIRST, \"NODE_ID\" NULLS FIRST)")
                  .arg(connection->uri().schema())
                  .toStdString());
}

TEST_F(ServerSchemaTest, CommittedChangesNotifyTheSchemaChannelWithTheMainTable)
{
    ServerSchema::create(*connection);
    // A second session on the same schema; listen() subscribes it to that schema's notifications.
    PgConnection listener(connection->uri());
    listener.listen();
    PgConnection other(cluster->serverUri(PgTestCluster::freshSchema()));
    ServerSchema::create(other);
    // A statement lets the listener take in any pending notices. None may arrive from either
    // create, including the one in the other schema.
    listener.exec(QStringLiteral("SELECT 1")); // nothing yet: the notices of create are not ours
    EXPECT_EQ(listener.notifications(), QStringList());

    // Polls up to 100 times at 50 ms each, about five seconds, until something arrives. The result
    // is sorted because the order of notices is not fixed, and it is empty if nothing came.
    const auto notified = [&] {
        QStringList tables;
        for (int i = 0; i < 100 && tables.isEmpty(); ++i) {
            QThread::msleep(50);
            tables = listener.notifications();
        }
        tables.sort();
        return tables;
    };
    {
        // A side table's change names its main table; a rolled back change notifies nobody.
        PgTransaction transaction(*connection);
        // The side-table insert must be reported as its main table, Measurements. The Factory
        // update is reported as Factory. Both arrive only after the commit.
        connection->exec(
            QStringLiteral("INSERT INTO %1.\"Measurements$DATA\" (\"RID\", \"V\") VALUES (1, '\\x00')").arg(schema()));
        connection->exec(QStringLiteral("UPDATE %1.\"Factory\" SET \"NAME\" = 'x'").arg(schema()));
        transaction.commit();
    }
    EXPECT_EQ(notified(), (QStringList {QStringLiteral("Factory"), QStringLiteral("Measurements")}));
    {
        // The transaction ends without commit, so the delete is rolled back and must not notify.
        PgTransaction transaction(*connection);
        connection->exec(QStringLiteral("DELETE FROM %1.\"Routes\"").arg(schema()));
    }
    // A change in another schema goes to that schema's channel, not to this listener.
    other.exec(QStringLiteral("TRUNCATE %1.\"Masks\"").arg(other.uri().quotedSchema()));
    // This TRUNCATE runs outside an explicit transaction and commits at once; the trigger must
    // report TRUNCATE as well.
    connection->exec(QStringLiteral("TRUNCATE %1.\"Alarms\"").arg(schema()));
    // Only Alarms is expected. The rolled back delete and the other schema's truncate must add
    // nothing.
    EXPECT_EQ(notified(), QStringList {QStringLiteral("Alarms")});
}

TEST_F(ServerSchemaTest, CreateThatFailsHalfWayLeavesTheSchemaAsItWas)
{
    // A sequence is no table, so the schema counts as empty, but it takes the name of a
    // table that comes after the first ones.
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema()));
    // The sequence takes the name of the Masks table, so create fails only after it has made some
    // tables.
    connection->exec(QStringLiteral("CREATE SEQUENCE %1.\"Masks\"").arg(schema()));
    const QStringList before = contents();
    // The failure must end the transaction and undo every table made before it.
    EXPECT_THROW(ServerSchema::create(*connection), ServerError);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(contents(), before);
}

TEST_F(ServerSchemaTest, TwoCreatesAtOnceMakeOneDatabase)
{
    // Two programs creating the same database: one creates it, the other is told it exists.
    const ServerUri uri = connection->uri();
    QStringList refusals;
    std::mutex mutex;
    // Each thread opens a connection of its own. The mutex guards refusals, which both threads may
    // append to.
    auto create = [&] {
        try {
            PgConnection own(uri);
            ServerSchema::create(own);
        } catch (const DatabaseError &e) {
            const std::lock_guard<std::mutex> lock(mutex);
            refusals << e.message();
        }
    };
    std::thread first(create), second(create);
    first.join();
    second.join();
    // Exactly one create is refused, with the message for a schema that already holds the
    // database. The other create succeeds, and check then finds the schema complete.
    ASSERT_EQ(refusals.size(), 1) << qPrintable(refusals.join(QLatin1Char('\n')));
    EXPECT_TRUE(refusals.first().contains(QLatin1String("already holds an Orvanta database")))
        << qPrintable(refusals.first());
    EXPECT_EQ(int(ServerSchema::check(*connection).state), int(State::Ok));
}

TEST(ServerSchemaNames, WrongSchemaNameIsRefusedBeforeAnyConnection)
{
    // No server listens here: a message about the name shows that nothing was sent.
    for (const char *name : {"North", "north;drop", "x%22", "pg_catalog", ""}) {
        try {
            // The host is a socket folder where no server listens. An error about the schema
            // therefore shows that parse refused the name before any connection was tried.
            ServerUri::parse(QStringLiteral("postgresql:///orvanta?host=/nonexistent&schema=")
                             + QString::fromUtf8(name));
            ADD_FAILURE() << "accepted " << name;
        } catch (const ServerError &e) {
            // A ServerError means a connection was attempted, so the name was not refused early
            // enough.
            ADD_FAILURE() << "tried to reach the server: " << qPrintable(e.message());
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("schema"))) << qPrintable(e.message());
        }
    }
}

} // namespace
