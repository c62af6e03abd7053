#include "cli/ProgramRun.h"
#include "db/server/PgTestCluster.h"
#include "support/TempHome.h"

#include <QTemporaryDir>

namespace {

class DbServerCommandsTest : public ServerTest
{
protected:
    ProgramRun cli(const QStringList &args) { return runProgram(QStringLiteral("orvanta-cli"), args, home.path()); }

    TempHome home;
};

TEST_F(DbServerCommandsTest, CreateAndCheckASchemaOnTheServer)
{
    const QString address = cluster->uri(PgTestCluster::freshSchema());
    ProgramRun r = cli({"db", "check", address});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("does not exist")) << qPrintable(r.out);

    r = cli({"db", "create", "--db", address});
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

} // namespace
