#include "cli/ProgramRun.h"
#include "db/server/PgTestCluster.h"
#include "support/TempHome.h"

#include "FolderGenerator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <future>

#include <signal.h>

using namespace InstrumentFixtures;

namespace {

// orvanta-cli's commands on a server database: the same commands as on a folder give the
// same results, and several programs may work on one database at once.
class ServerDatabaseCommandsTest : public ServerTest
{
protected:
    ProgramRun cli(const QStringList &args) { return runProgram(QStringLiteral("orvanta-cli"), args, home.path()); }

    // A drive with a file of every kind and layout.
    QString writeDrive(const QString &name, FolderSummary *summary = nullptr)
    {
        const QString from = home.file(name);
        QString error;
        FolderSummary s;
        EXPECT_TRUE(writeEveryLayout(from, &s, &error)) << error.toStdString();
        if (summary)
            *summary = s;
        return from;
    }

    TempHome home;
};

TEST_F(ServerDatabaseCommandsTest, CommandsGiveWhatTheyGiveOnAFolder)
{
    const QString server = cluster->uri(PgTestCluster::freshSchema());
    const QString folder = home.file(QStringLiteral("db"));
    const QString drive = writeDrive(QStringLiteral("drive"));
    ASSERT_EQ(cli({"db", "create", "--db", server}).exitCode, 0);
    ASSERT_EQ(cli({"db", "create", "--db", folder, "--yes"}).exitCode, 0);
    // Each step's output, on the folder and on the server.
    const QList<QStringList> steps = {
        {"import", "--from", drive, "--on-conflict", "skip"},
        {"tree"},
        {"node", "add", "Завод/Second shop"},
        {"node", "copy", "Завод/SHOP/ROUTE", "Завод/Second shop"},
        {"node", "rename", "Завод/SHOP/ROUTE", "Morning route"},
        {"tree", "--ids"},
        {"import", "--from", drive, "--on-conflict", "skip"},
        {"alarms", "--update"},
        {"node", "delete", "Завод/Second shop/ROUTE/Small"},
        {"node", "move", "Завод/Second shop/ROUTE", "Завод/SHOP"},
        {"tree", "--ids", "--deleted"},
        {"show", "--id", "4", "--values", "--format", "csv"},
        {"node", "purge", "Завод/SHOP"},
        {"tree", "--ids", "--deleted"},
    };
    for (const QStringList &step : steps) {
        SCOPED_TRACE(qPrintable(step.join(QLatin1Char(' '))));
        const ProgramRun onFolder = cli(step + QStringList {"--db", folder});
        const ProgramRun onServer = cli(step + QStringList {"--db", server});
        ASSERT_EQ(onFolder.exitCode, 0) << qPrintable(onFolder.err);
        ASSERT_EQ(onServer.exitCode, 0) << qPrintable(onServer.err);
        EXPECT_EQ(onServer.out, onFolder.out);
    }
}

// Two programs importing the same drive into one database at once: every measurement comes
// in once (the second finds the first's and skips them), nothing is lost.
TEST_F(ServerDatabaseCommandsTest, TwoImportsAtOnceLoseNothingAndDuplicateNothing)
{
    const QString server = cluster->uri(PgTestCluster::freshSchema());
    FolderSummary summary;
    const QString drive = writeDrive(QStringLiteral("drive"), &summary);
    ASSERT_EQ(cli({"db", "create", "--db", server}).exitCode, 0);
    const QStringList import {"import", "--db", server, "--from", drive, "--on-conflict", "skip"};
    auto first = std::async(std::launch::async, [&] { return cli(import); });
    auto second = std::async(std::launch::async, [&] { return cli(import); });
    const ProgramRun a = first.get(), b = second.get();
    ASSERT_EQ(a.exitCode, 0) << qPrintable(a.err);
    ASSERT_EQ(b.exitCode, 0) << qPrintable(b.err);
    // Between them, each measurement was placed once and skipped once.
    static const QRegularExpression counts(QStringLiteral("(\\d+) placed, (\\d+) skipped"));
    const auto placed = [](const QString &out, int group) { return counts.match(out).captured(group).toInt(); };
    const int measurements = summary.measurements + 3; // the templates of both route files
    EXPECT_EQ(placed(a.out, 1) + placed(b.out, 1), measurements) << qPrintable(a.out + b.out);
    EXPECT_EQ(placed(a.out, 2) + placed(b.out, 2), measurements) << qPrintable(a.out + b.out);
    const ProgramRun tree = cli({"tree", "--db", server, "--ids"});
    ASSERT_EQ(tree.exitCode, 0) << qPrintable(tree.err);
    EXPECT_EQ(tree.out.count(QLatin1Char('\n')), cli({"tree", "--db", server, "--ids"}).out.count('\n'));
}

// A program killed in the middle of an import leaves nothing of it in the database (the
// import is one transaction of the server); the same import afterwards brings everything.
TEST_F(ServerDatabaseCommandsTest, ImportKilledHalfWayLeavesNothing)
{
    const QString server = cluster->uri(PgTestCluster::freshSchema());
    ASSERT_EQ(cli({"db", "create", "--db", server}).exitCode, 0);
    const QString drive = home.file(QStringLiteral("big"));
    FolderParams params;
    params.count = 3000;
    FolderSummary summary;
    QString error;
    ASSERT_TRUE(writeInstrumentFolder(drive, params, &summary, &error)) << qPrintable(error);
    const ProgramRun empty = cli({"tree", "--db", server, "--ids"});
    ASSERT_EQ(empty.exitCode, 0) << qPrintable(empty.err);

    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANTA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"),
                 {"import", "--db", server, "--from", drive, "--on-conflict", "skip"});
    ASSERT_TRUE(import.waitForStarted());
    // Killed once it has placed files: at the first count of its placing on stderr (a
    // fixed wait could outlast an import on a fast machine).
    QElapsedTimer waited;
    waited.start();
    QByteArray progress;
    const auto placing = [&progress] {
        const qsizetype at = progress.indexOf("Placing");
        return at >= 0 && progress.indexOf('/', at) > at;
    };
    while (waited.elapsed() < 120000 && import.state() == QProcess::Running) {
        import.waitForReadyRead(5);
        progress += import.readAllStandardError();
        if (placing())
            break;
    }
    ASSERT_EQ(import.state(), QProcess::Running) << "the import ended before it could be killed: " << progress.data();
    ::kill(pid_t(import.processId()), SIGKILL);
    import.waitForFinished();

    EXPECT_EQ(cli({"tree", "--db", server, "--ids"}).out, empty.out);
    const ProgramRun again = cli({"import", "--db", server, "--from", drive, "--on-conflict", "skip"});
    ASSERT_EQ(again.exitCode, 0) << qPrintable(again.err);
    EXPECT_TRUE(again.out.contains(QStringLiteral("%1 placed, 0 skipped").arg(summary.measurements)))
        << qPrintable(again.out);
}

} // namespace
