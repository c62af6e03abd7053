/*
 * Tests that backup plans and manual backups treat a database in a schema of the test PostgreSQL
 * server as they treat a folder database. Each test builds a folder database holding a factory row
 * and a measurement with a 50,000-byte blob, and pushes it into a fresh schema. runner() makes a
 * BackupRunner with a fixed clock, so every archive it makes carries one known time stamp, and
 * collects every logged error in logged. LookingProgress counts the looks at the Stop button,
 * which shows whether the server was read and lets a case stop the server or press Stop at a
 * chosen look. Each archive made is checked by restoring it into a new folder and comparing that
 * folder with the source folder.
 */
#include "db/TestTables.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/RestoreOperation.h"
#include "db/TablePasswords.h"
#include "db/archive/BackupRunner.h"
#include "db/archive/BackupSchedule.h"
#include "db/server/FolderContents.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/ServerBackup.h"
#include "db/server/ServerTransfer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

namespace {

// Asks a function at every look at the Stop button (counted from 1) whether to stop.
class LookingProgress : public NullProgress
{
public:
    // The function gets the number of each look. With no function the button is never pressed, and
    // the looks are only counted.
    explicit LookingProgress(std::function<bool(int look)> atLook = {}) : m_atLook(std::move(atLook)) {}
    // isCancelled is const, so the counter is mutable. Each call counts before it asks, which
    // makes the first look number 1, so a stop value of 0 in a case never matches.
    bool isCancelled() const override
    {
        ++m_looks;
        return m_atLook && m_atLook(m_looks);
    }
    int looks() const { return m_looks; }

private:
    std::function<bool(int)> m_atLook;
    mutable int m_looks = 0;
};

// The server side of the program's access, with no modules open.
class ServerOnlyAccess : public ServerBackupAccess
{
public:
    // Both answers are fixed: there is never a table to close, and every database counts as not
    // complete.
    void closeTables(DatabaseRole) override {}
    bool isCompleteDatabase(const QString &) override { return false; }
};

// Says yes to every question of a restore.
class YesPrompt : public UserPrompt
{
public:
    // Answers Ok whatever the kind, text or third argument, so a restore never waits for a person.
    Button ask(Kind, const QString &, int) override { return Ok; }
};

// Every file and folder of a backup folder, hidden ones too.
QStringList entries(const QString &folder)
{
    // Hidden entries are listed too, so a leftover file whose name starts with a dot would show.
    // The list is sorted by name so it compares directly with an expected list sorted the same
    // way.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ServerBackupPlanTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // When the cluster is missing, ServerTest::SetUp has already skipped or failed the test,
        // but that only ends the base SetUp. Returning here keeps the rest from using a null
        // cluster.
        if (!cluster)
            return;
        source = dir.path() + QStringLiteral("/source/");
        QDir().mkpath(source);
        // A database folder at the current version. The two rows added next make the comparisons
        // after a restore cover a row and a large blob, not just the empty tables.
        DbSchema::createDatabase(source, DbSchema::currentVersion());
        addDatabaseRow(source, DbSchema::Tables::Factory,
                       {{"NAME", QStringLiteral("North plant")}, {"ISFOLDER", true}});
        addDatabaseRow(source, DbSchema::Tables::Measurements,
                       {{"PID", 1}, {"TYPE", 4}, {"Name", QStringLiteral("m")}, {"DATA", QByteArray(50000, 'v')}});
        // Each test gets a schema of its own, so the tests of one run never see each other's data.
        schema = PgTestCluster::freshSchema();
        PgConnection connection(cluster->serverUri(schema));
        NullProgress quiet;
        // Copies the folder database into the schema. Every backup in these tests reads this
        // schema, and every restore is compared with the source folder.
        ServerTransfer::push(source, connection, quiet);
    }

    BackupRunner runner(ProgressReporter *progress = nullptr)
    {
        BackupRunner r(progress, &access);
        // Every archive made in a test carries this stamp, the one the first test calls now.
        r.clock = [] { return QDateTime(QDate(2026, 3, 9), QTime(10, 0, 0)); };
        // The tests expect either no logged error or exactly one.
        r.OnErrorLogged = [this](const QString &m) { logged << m; };
        return r;
    }

    // The archive restored into a new folder holds what the server database holds.
    void expectRestoresToTheSource(const QString &archive)
    {
        // Each restore gets its own numbered folder, so two restores in one test never write into
        // the same folder.
        const QString restored = dir.path() + QStringLiteral("/restored-%1/").arg(++restores);
        YesPrompt yes;
        RestoreRequest request;
        request.archive = archive;
        request.createNew = true;
        request.newFolder = restored;
        ASSERT_TRUE(RestoreOperation(yes).run(request)) << qPrintable(archive);
        // The contents are joined into one string so that a failure prints the whole difference at
        // once.
        EXPECT_EQ(folderContents(restored).join(QLatin1Char('\n')).toStdString(),
                  folderContents(source).join(QLatin1Char('\n')).toStdString());
    }

    QTemporaryDir dir;
    QString source;
    QString schema;
    ServerOnlyAccess access;
    QStringList logged;
    int restores = 0;
};

TEST_F(ServerBackupPlanTest, PlansKeepTheirCopiesOfAServerDatabaseAsOfAFolder)
{
    struct Case {
        const char *what;
        int method;
        int copies;
        bool overwrite;
        QStringList before; // time stamps of the plan's archives already there
        QStringList after;  // of the archives there after the run ("new" for the one made)
        bool copied;        // whether the database was read from the server
    };
    // The stamp of the fixed clock; an archive carrying it is the one this run made.
    const QString now = QStringLiteral("20260309100000");
    // With copies 2 and three archives already there, the run adds one and deletes the two oldest,
    // so the third old archive and the new one remain. EveryDay without overwrite finds today's
    // archive and reads nothing. With overwrite, today's archive gives way to the new one.
    // EveryWeek with one copy replaces an archive from an earlier week.
    const QList<Case> cases = {
        {"first run", BackupPlan::EveryStart, 5, false, {}, {now}, true},
        {"the oldest beyond the copies go",
         BackupPlan::EveryStart,
         2,
         false,
         {QStringLiteral("20260301080000"), QStringLiteral("20260302080000"), QStringLiteral("20260303080000")},
         {QStringLiteral("20260303080000"), now},
         true},
        {"today's kept: nothing is read",
         BackupPlan::EveryDay,
         5,
         false,
         {QStringLiteral("20260308080000"), QStringLiteral("20260309080000")},
         {QStringLiteral("20260308080000"), QStringLiteral("20260309080000")},
         false},
        {"today's replaced",
         BackupPlan::EveryDay,
         5,
         true,
         {QStringLiteral("20260308080000"), QStringLiteral("20260309080000")},
         {QStringLiteral("20260308080000"), now},
         true},
        {"a new week", BackupPlan::EveryWeek, 1, false, {QStringLiteral("20260301080000")}, {now}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so archives left by one case never count for the next.
        const QString backups = dir.path() + QStringLiteral("/backups-%1/").arg(++n);
        QDir().mkpath(backups);
        const QString letter = BackupSchedule::methodLetter(c.method);
        // The plan's archive names are built from the schema, the method letter and the time
        // stamp, which is how the runner can tell its own archives apart from others.
        auto archiveName = [&](const QString &stamp) {
            return schema + QLatin1Char('_') + letter + QLatin1Char('_') + stamp + QStringLiteral(".z");
        };
        // Empty files stand for the earlier archives; the cases expect the runner to keep or
        // delete them by name alone.
        for (const QString &stamp : c.before) {
            QFile f(QDir(backups).filePath(archiveName(stamp)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Another database's archive is none of the plan's business.
        const QString foreign = QStringLiteral("Plant_") + letter + QStringLiteral("_20200101000000.z");
        // Its name starts with another database name, so the expected list keeps it in every case.
        QFile(QDir(backups).filePath(foreign)).open(QIODevice::WriteOnly);

        BackupPlan plan;
        plan.Method = c.method;
        plan.NumberOfFiles = c.copies;
        plan.Overwrite = c.overwrite;
        // Only index 2 is set, and the expected archives are named after the schema. This selects
        // the database given as Additional, which is the server one, so the source folder given as
        // Working is not backed up.
        plan.Folders[2] = true;
        LookingProgress progress;
        BackupRunner r = runner(&progress);
        r.runPlans({plan}, {{DatabaseRole::Working, source}, {DatabaseRole::Additional, cluster->uri(schema)}},
                   backups);
        // Even the case that reads nothing must log nothing.
        EXPECT_TRUE(logged.isEmpty()) << qPrintable(logged.join(QLatin1Char('\n')));
        QStringList expected {foreign};
        for (const QString &stamp : c.after)
            expected << archiveName(stamp);
        expected.sort();
        EXPECT_EQ(entries(backups), expected);
        // A look at the Stop button only happens while the server is read, so the kept-today case
        // must show none.
        EXPECT_EQ(progress.looks() > 0, c.copied);
        if (c.after.contains(now)) {
            // made() lists exactly the new archive. It is restored to prove that it holds the
            // whole database.
            EXPECT_EQ(r.made(), QStringList {QDir(backups).filePath(archiveName(now))});
            expectRestoresToTheSource(QDir(backups).filePath(archiveName(now)));
        } else {
            EXPECT_TRUE(r.made().isEmpty());
        }
    }
}

TEST_F(ServerBackupPlanTest, AServerDatabaseThatCannotBeCopiedLeavesNoTraceAndTheFolderIsStillBackedUp)
{
    struct Case {
        const char *what;
        QString address;
        bool downBefore;   // the server is stopped before the run
        int stopServerAt;  // the server is stopped at this look at the Stop button (0: never)
        int stopPressedAt; // the user presses Stop at this look (0: never); the run ends there
        QString named;     // in the message logged
    };
    // This schema name is never created, so its address leads to no database.
    const QString missing = PgTestCluster::freshSchema();
    const QString address = cluster->uri(schema);
    const QList<Case> cases = {
        {"a schema that does not exist", cluster->uri(missing), false, 0, 0, missing},
        {"an address with a password", address + QStringLiteral("&password=Secret-4711"), false, 0, 0,
         QStringLiteral("password")},
        {"the server down from the start", address, true, 0, 0, address},
        {"the server stopped half way", address, false, 2, 0, address},
        {"Stop pressed during the copy", address, false, 0, 2, QString()},
    };
    bool serverDown = false;
    // The cluster is shared by every test of the program. If an assertion ends the test while the
    // server is down, this guard starts it again so the later tests find it running.
    const auto restart = qScopeGuard([&] {
        if (serverDown)
            cluster->startServer();
    });
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        logged.clear();
        const QString backups = dir.path() + QStringLiteral("/failed-%1/").arg(++n);
        QDir().mkpath(backups);
        if (c.downBefore) {
            cluster->stopServer();
            serverDown = true;
        }
        // Stops the server at look stopServerAt and presses Stop at look stopPressedAt. Since
        // looks are counted from 1, a value of 0 never fires.
        LookingProgress progress([&](int look) {
            if (look == c.stopServerAt) {
                cluster->stopServer();
                serverDown = true;
            }
            return look == c.stopPressedAt;
        });
        BackupPlan plan;
        // Index 0 selects the Working database, which here is the server one, and index 2 selects
        // the source folder given as Additional.
        plan.Folders[0] = true;
        plan.Folders[2] = true;
        BackupRunner r = runner(&progress);
        // The server database comes first: the folder after it is still backed up.
        auto run = [&] {
            r.runPlans({plan}, {{DatabaseRole::Working, c.address}, {DatabaseRole::Additional, source}}, backups);
        };
        if (c.stopPressedAt > 0) {
            // Stop ends the whole run. No archive may remain, not even the folder's, which would
            // have come after the server's.
            EXPECT_THROW(run(), OperationCancelled);
            EXPECT_EQ(entries(backups), QStringList());
        } else {
            run();
            // The failed server copy leaves no file, and the folder after it is still archived.
            EXPECT_EQ(entries(backups), QStringList {QStringLiteral("source_s_20260309100000.z")});
            ASSERT_EQ(logged.size(), 1);
            // Exactly one error is logged, and it names the cause. It must never repeat the
            // password from the address.
            EXPECT_TRUE(logged.first().contains(c.named)) << qPrintable(logged.first());
            EXPECT_FALSE(logged.first().contains(QLatin1String("Secret-4711"))) << qPrintable(logged.first());
        }
        // Restarted after each case, so that every case starts with a running server.
        if (serverDown) {
            cluster->startServer();
            serverDown = false;
        }
    }
    // Once the server is back, the same plan backs it up.
    logged.clear();
    // Only the Working database is selected, given as the server address, and no progress is
    // passed.
    BackupPlan plan;
    plan.Folders[0] = true;
    BackupRunner r = runner();
    const QString backups = dir.path() + QStringLiteral("/again/");
    QDir().mkpath(backups);
    r.runPlans({plan}, {{DatabaseRole::Working, cluster->uri(schema)}}, backups);
    EXPECT_TRUE(logged.isEmpty()) << qPrintable(logged.join(QLatin1Char('\n')));
    ASSERT_EQ(r.made().size(), 1);
    expectRestoresToTheSource(r.made().first());
}

TEST_F(ServerBackupPlanTest, ARestoreIntoASchemaGivesTheDatabaseBackAndNeverWritesOverOne)
{
    const QString backups = dir.path() + QStringLiteral("/manual/");
    BackupRunner r = runner();
    // A manual backup of the server database alone; its archive name carries the schema and the
    // letter n.
    r.runManual(backups, {{DatabaseRole::Working, cluster->uri(schema)}}, backups);
    ASSERT_EQ(r.made().size(), 1) << qPrintable(logged.join(QLatin1Char('\n')));
    EXPECT_TRUE(QFileInfo(r.made().first()).fileName().startsWith(schema + QStringLiteral("_n_")));

    YesPrompt yes;
    const QString other = PgTestCluster::freshSchema();
    // Restores into a schema that does not exist yet. The result counts one table for each table
    // of the current version.
    const std::optional<ServerTransfer::Result> restored =
        ServerBackupAccess::restore(r.made().first(), cluster->uri(other), yes, nullptr);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->tables, DbSchema::tables(DbSchema::currentVersion()).size());
    const QString pulled = dir.path() + QStringLiteral("/pulled/");
    PgConnection connection(cluster->serverUri(other));
    NullProgress quiet;
    // Copies the restored schema back into a folder, so it can be compared with the source folder.
    ServerTransfer::pull(connection, pulled, quiet);
    EXPECT_EQ(folderContents(pulled), folderContents(source));

    // The schema now holds a database: it is left as it is.
    EXPECT_THROW(ServerBackupAccess::restore(r.made().first(), cluster->uri(other), yes, nullptr), DatabaseError);
    // A missing archive is a question answered, not an error.
    EXPECT_FALSE(ServerBackupAccess::restore(dir.path() + QStringLiteral("/none.z"), cluster->uri(other), yes, nullptr)
                     .has_value());
}

} // namespace
