#include "cli/ProgramRun.h"
#include "db/DbSchema.h"
#include "db/SqliteDb.h"
#include "db/server/FolderContents.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

class DbServerCommandsTest : public ServerTest
{
protected:
    ProgramRun cli(const QStringList &args) { return runProgram(QStringLiteral("orvanta-cli"), args, home.path()); }
    qlonglong tablesIn(const QString &schema)
    {
        PgConnection connection(cluster->serverUri(schema));
        return connection.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = $1"), {schema})
            .value(0, 0)
            .toLongLong();
    }

    TempHome home;
};

TEST_F(DbServerCommandsTest, CreateAndCheckASchemaOnTheServer)
{
    const QString address = cluster->uri(PgTestCluster::freshSchema());
    ProgramRun r = cli({"db", "check", address});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("does not exist")) << qPrintable(r.out);

    r = cli({"db", "create", "--db", address, "--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("version 3.6")) << qPrintable(r.out);
    r = cli({"db", "check", "--db", address});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    EXPECT_TRUE(r.out.contains("holds an Orvanta database of version 3.6")) << qPrintable(r.out);

    r = cli({"db", "create", address, "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("already holds an Orvanta database")) << qPrintable(r.err);
    // Repairs are for folders; a server database is checked only.
    EXPECT_EQ(cli({"db", "check", address, "--repair"}).exitCode, 2);
}

TEST_F(DbServerCommandsTest, BadAddressesAndServersNameWhatToFix)
{
    QTemporaryDir noServer;
    const struct {
        QString address;
        const char *named;
    } cases[] = {
        {QStringLiteral("postgresql://anna:s3cr3t@plant-db/vibration?schema=north"), ".pgpass"},
        {QStringLiteral("postgresql://plant-db/vibration?schema=North"), "lower-case"},
        {QStringLiteral("postgresql:///vibration?host=%1&schema=north").arg(noServer.path()),
         "Check that the server runs"},
        {cluster->uri(QStringLiteral("north"), QStringLiteral("no_such_db")), "createdb"},
    };
    for (const auto &c : cases)
        for (const char *command : {"create", "check"}) {
            const ProgramRun r = cli({"db", command, c.address});
            EXPECT_EQ(r.exitCode, 1) << command << ' ' << qPrintable(c.address);
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << qPrintable(r.err);
            EXPECT_FALSE((r.out + r.err).contains("s3cr3t")) << qPrintable(r.err);
        }
}

TEST_F(DbServerCommandsTest, ANewServerDatabaseHoldsWhatANewFolderHolds)
{
    // The template's reference rows, not only the version.
    const QString address = cluster->uri(PgTestCluster::freshSchema());
    ASSERT_EQ(cli({"db", "create", address, "--lang", "en"}).exitCode, 0);
    const QString folder = home.path() + QStringLiteral("new/");
    ASSERT_EQ(cli({"db", "create", folder, "--lang", "en"}).exitCode, 0);
    const QString pulled = home.path() + QStringLiteral("pulled/");
    const ProgramRun r = cli({"db", "pull", address, pulled});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList expected = folderContents(folder);
    EXPECT_GT(expected.size(), 10);
    EXPECT_EQ(folderContents(pulled).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(DbServerCommandsTest, PushAndPullTheDemoDatabase)
{
    const QString demo = home.path() + QStringLiteral("demo/");
    ASSERT_EQ(cli({"demo", "--db", demo}).exitCode, 0);
    const QString address = cluster->uri(PgTestCluster::freshSchema());
    ProgramRun r = cli({"db", "push", demo, address});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("into the schema"))) << qPrintable(r.out);
    // Progress on the error stream, as counts of rows.
    EXPECT_TRUE(r.err.contains(QRegularExpression(QStringLiteral("^\\d+/\\d+$"), QRegularExpression::MultilineOption)))
        << qPrintable(r.err);
    r = cli({"db", "check", address});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);

    // A second push into the same schema is refused; the --db form names the folder.
    r = cli({"db", "push", "--db", demo, address});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already holds an Orvanta database"))) << qPrintable(r.err);

    const QString copy = home.path() + QStringLiteral("copy/");
    r = cli({"db", "pull", address, copy});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(folderContents(copy).join(QLatin1Char('\n')).toStdString(),
              folderContents(demo).join(QLatin1Char('\n')).toStdString());
    r = cli({"db", "check", copy});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);

    // A pull into a folder that holds something is refused and leaves it alone.
    r = cli({"db", "pull", address, demo});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not an empty folder"))) << qPrintable(r.err);
    // The two sides in the wrong order are a usage error.
    EXPECT_EQ(cli({"db", "push", address, demo}).exitCode, 2);
    EXPECT_EQ(cli({"db", "pull", demo, address}).exitCode, 2);
}

TEST_F(DbServerCommandsTest, BackupAndRestoreOfAServerDatabaseUseTheFolderArchives)
{
    const QString demo = home.path() + QStringLiteral("demo/");
    ASSERT_EQ(cli({"demo", "--db", demo}).exitCode, 0);
    const QString schema = PgTestCluster::freshSchema();
    ASSERT_EQ(cli({"db", "push", demo, cluster->uri(schema)}).exitCode, 0);

    const QString backups = home.path() + QStringLiteral("backups/");
    ProgramRun r = cli({"backup", "now", "--to", backups, "--db", cluster->uri(schema)});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The archive is named like the schema, as a folder's is named like the folder.
    const QStringList archives = QDir(backups).entryList({schema + QStringLiteral("*.z")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1) << qPrintable(r.out + QDir(backups).entryList().join(QLatin1Char(' ')));

    // The archive restores into a folder, and into a new schema.
    const QString restoredFolder = home.path() + QStringLiteral("restored/");
    r = cli({"restore", backups + archives.first(), "--db", restoredFolder, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    EXPECT_EQ(folderContents(restoredFolder), folderContents(demo));
    const QString other = PgTestCluster::freshSchema();
    r = cli({"restore", backups + archives.first(), "--db", cluster->uri(other), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("restored into the schema ") + other)) << qPrintable(r.out);
    const QString pulled = home.path() + QStringLiteral("pulled/");
    ASSERT_EQ(cli({"db", "pull", cluster->uri(other), pulled}).exitCode, 0);
    EXPECT_EQ(folderContents(pulled), folderContents(demo));
    // A schema that holds a database is not restored over.
    r = cli({"restore", backups + archives.first(), "--db", cluster->uri(other), "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already holds an Orvanta database"))) << qPrintable(r.err);

    // An archive of an older database says how to bring it over, and writes nothing.
    const QString older = home.path() + QStringLiteral("older/");
    QDir().mkpath(older);
    DbSchema::createDatabase(older, QStringLiteral("3.5"));
    const QString olderBackups = home.path() + QStringLiteral("older-backups/");
    ASSERT_EQ(cli({"backup", "now", "--to", olderBackups, "--db", older}).exitCode, 0);
    const QString untouched = PgTestCluster::freshSchema();
    r = cli({"restore", olderBackups + QDir(olderBackups).entryList(QDir::Files).value(0), "--db",
             cluster->uri(untouched), "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("version 3.5; restore it into a folder, upgrade"))) << qPrintable(r.err);
    EXPECT_FALSE(PgConnection(cluster->serverUri(untouched)).schemaExists());
}

TEST_F(DbServerCommandsTest, APushKilledHalfWayLeavesNoTables)
{
    // Enough measurements that the copy runs for a while after its first progress line.
    const QString folder = home.path() + QStringLiteral("big/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    {
        const TableDef def = DbSchema::table(DbSchema::Tables::Measurements);
        SqliteDb db;
        db.open(folder + def.fileBase() + QStringLiteral(".DAT"), false);
        db.attach(folder + def.fileBase() + QStringLiteral(".BLB"), QStringLiteral("blb"), false);
        db.exec(QStringLiteral("BEGIN"));
        SqliteStatement row = db.prepare(
            QStringLiteral("INSERT INTO main.\"Measurements\" (\"ID\", \"PID\", \"TYPE\") VALUES (?, 1, 4)"));
        SqliteStatement blob = db.prepare(QStringLiteral("INSERT INTO blb.\"DATA\" (\"RID\", \"V\") VALUES (?, ?)"));
        const QByteArray data(4096, 'x');
        for (int id = 1; id <= 39000; ++id) {
            row.bindInt(1, id);
            row.run();
            blob.bindInt(1, id);
            blob.bindBlob(2, data);
            blob.run();
        }
        db.exec(QStringLiteral("COMMIT"));
    }
    const QString schema = PgTestCluster::freshSchema();
    QProcess push;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANTA_HOME"), home.path());
    push.setProcessEnvironment(env);
    push.start(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"), {"db", "push", folder, cluster->uri(schema)});
    ASSERT_TRUE(push.waitForStarted());
    QByteArray err;
    const QRegularExpression progressLine(QStringLiteral("^\\d+/\\d+$"), QRegularExpression::MultilineOption);
    while (!QString::fromUtf8(err).contains(progressLine) && push.state() == QProcess::Running) {
        push.waitForReadyRead(1000);
        err += push.readAllStandardError();
    }
    ASSERT_EQ(push.state(), QProcess::Running) << "the push ended before it could be killed: " << err.constData();
    ::kill(pid_t(push.processId()), SIGKILL);
    push.waitForFinished(60000);
    EXPECT_EQ(push.exitStatus(), QProcess::CrashExit);
    // The server notices the lost session and takes its transaction back.
    EXPECT_EQ(tablesIn(schema), 0);
    PgConnection connection(cluster->serverUri(schema));
    EXPECT_FALSE(connection.schemaExists());

    // A push started again is whole.
    const ProgramRun r = cli({"db", "push", folder, cluster->uri(schema)});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Copied 39001 rows"))) << qPrintable(r.out);
    // A progress line per tenth of the 78,001 rows (and their values) and one at the end,
    // copying and comparing, though the copy reports its position in steps that land on few
    // tenths.
    EXPECT_EQ(r.err.count(QRegularExpression(QStringLiteral("^\\d+/78001$"), QRegularExpression::MultilineOption)), 22)
        << qPrintable(r.err);
}

} // namespace
