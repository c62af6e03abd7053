#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/ServerError.h"
#include "db/server/ServerSchema.h"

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
        connection = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
    }

    QString schema() const { return connection->uri().quotedSchema(); }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return connection->exec(sql, params).value(0, 0);
    }
    // Every table, column and index of the schema, for telling whether anything was written.
    QStringList contents()
    {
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
    const ServerSchema::Check missing = ServerSchema::check(*connection);
    EXPECT_EQ(int(missing.state), int(State::SchemaMissing));
    EXPECT_TRUE(contents().isEmpty());

    ServerSchema::create(*connection);
    const ServerSchema::Check check = ServerSchema::check(*connection);
    EXPECT_EQ(int(check.state), int(State::Ok)) << qPrintable(check.message + check.problems.join(QLatin1Char('\n')));
    EXPECT_EQ(check.version, DbSchema::currentVersion());
    EXPECT_TRUE(check.problems.isEmpty());

    // The tables and fields of the folder database, no more.
    QStringList expected;
    for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion())) {
        for (const FieldDef &f : def.fields())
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
    EXPECT_EQ(columns.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));

    // The Config row a folder made from the template holds.
    using namespace DbColumns::Config;
    const PgResult config =
        connection->exec(QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", \"%4\", \"%5\" FROM %6.\"Config\"")
                             .arg(device_id, db_ver, db_crc, db_type, db_state, schema()));
    ASSERT_EQ(config.rows(), 1);
    EXPECT_EQ(config.value(0, 0).toString(), QStringLiteral("0"));
    EXPECT_EQ(config.value(0, 1).toString(), DbSchema::currentVersion());
    EXPECT_EQ(config.value(0, 2).toInt(), 0);
    EXPECT_EQ(config.value(0, 3).toInt(), 1);
    EXPECT_EQ(config.value(0, 4).toInt(), 1);

    // IDs come from identity columns; blobs are bytea; required fields refuse NULL.
    const QString insert =
        QStringLiteral("INSERT INTO %1.\"Pictures\" (\"NAME\", \"DATA\") VALUES ($1, $2) RETURNING \"ID\"")
            .arg(schema());
    EXPECT_EQ(scalar(insert, {QStringLiteral("a"), QByteArray("\0\1", 2)}).toInt(), 1);
    EXPECT_EQ(scalar(insert, {QStringLiteral("b"), QByteArray("\xff", 1)}).toInt(), 2);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT \"DATA\" FROM %1.\"Pictures\" WHERE \"ID\" = 1").arg(schema())).toByteArray(),
        QByteArray("\0\1", 2));
    EXPECT_THROW(connection->exec(insert, {QVariant(), QByteArray("x")}), ServerError);
    // A table without an AutoInc field is keyed by its hidden row key; a Word holds 16 bits unsigned.
    const QString attribute =
        QStringLiteral("INSERT INTO %1.\"Attributes\" (\"ID\", \"RECTYPE\") VALUES ($1, $2) RETURNING \"_RID\"")
            .arg(schema());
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
    connection->exec(QStringLiteral("CREATE TABLE %1.parts (id integer)").arg(schema()));
    const ServerSchema::Check foreign = ServerSchema::check(*connection);
    EXPECT_EQ(int(foreign.state), int(State::NotOrvanta));
    EXPECT_TRUE(foreign.message.contains(QLatin1String("not an Orvanta database"))) << qPrintable(foreign.message);
    expectCreateRefused("already holds tables (1)");
}

TEST_F(ServerSchemaTest, AnotherVersionIsToldApartAndLeftAsItIs)
{
    ServerSchema::create(*connection);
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
    connection->exec(QStringLiteral("DROP INDEX %1.\"Measurements_PID_TYPE_DATE\"").arg(schema()));
    connection->exec(QStringLiteral("ALTER TABLE %1.\"Routes\" DROP COLUMN \"REMARK\"").arg(schema()));
    connection->exec(QStringLiteral("ALTER TABLE %1.\"Factory\" ALTER COLUMN \"NAME\" TYPE varchar(40)").arg(schema()));
    connection->exec(QStringLiteral("DROP TABLE %1.\"ElVozWorkOut\"").arg(schema()));
    const ServerSchema::Check check = ServerSchema::check(*connection);
    EXPECT_EQ(int(check.state), int(State::Incomplete));
    const QStringList expected {QStringLiteral("field NAME of table Factory has another type or required flag"),
                                QStringLiteral("table Routes has no field REMARK"),
                                QStringLiteral("index PID_TYPE_DATE of table Measurements is missing"),
                                QStringLiteral("table ElVozWorkOut is missing")};
    QStringList sortedExpected = expected, sortedFound = check.problems;
    sortedExpected.sort();
    sortedFound.sort();
    EXPECT_EQ(sortedFound, sortedExpected);
}

TEST_F(ServerSchemaTest, CreateThatFailsHalfWayLeavesTheSchemaAsItWas)
{
    // A sequence is no table, so the schema counts as empty, but it takes the name of a
    // table that comes after the first ones.
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema()));
    connection->exec(QStringLiteral("CREATE SEQUENCE %1.\"Masks\"").arg(schema()));
    const QStringList before = contents();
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
            ServerUri::parse(QStringLiteral("postgresql:///orvanta?host=/nonexistent&schema=")
                             + QString::fromUtf8(name));
            ADD_FAILURE() << "accepted " << name;
        } catch (const ServerError &e) {
            ADD_FAILURE() << "tried to reach the server: " << qPrintable(e.message());
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("schema"))) << qPrintable(e.message());
        }
    }
}

} // namespace
