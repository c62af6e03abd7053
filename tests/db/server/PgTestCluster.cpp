/*
 * Runs a throwaway PostgreSQL cluster for the server tests, at most once per process. shared()
 * finds the server programs, then start() builds a cluster with initdb in a temporary folder,
 * writes its pg_hba.conf, starts the server on a Unix socket in that folder only, and creates the
 * test database and a password role. A failure to find or start it is kept in g_unavailable, so
 * tests can skip with the reason. Tests then take numbered schemas from freshSchema(), addresses
 * from uri(), and may stop and restart the server; the global environment's TearDown or
 * stopShared() ends it.
 */
#include "db/server/PgTestCluster.h"

#include "db/server/PgConnection.h"
#include "db/server/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace {

// g_tried makes shared() attempt a start only once; after a failed attempt every call returns
// nullptr and the reason stays here.
PgTestCluster::Unavailable g_unavailable;
std::unique_ptr<PgTestCluster> g_cluster;
bool g_tried = false;

// Debian keeps the server programs out of PATH, one folder per major version.
QString findBinFolder()
{
    // ORVANTA_PG_BINDIR names another installation (and one without the programs skips).
    const QString given = qEnvironmentVariable("ORVANTA_PG_BINDIR");
    // A given folder without an executable pg_ctl yields an empty result, with no fallback to the
    // other places.
    if (!given.isEmpty())
        return QFileInfo(given + QStringLiteral("/pg_ctl")).isExecutable() ? given : QString();
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted numerically, highest first, e.g. "16" before "9", which string order would reverse;
    // names that are not numbers give 0 and sort last.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : found)
        if (QFileInfo(versions.filePath(v + QStringLiteral("/bin/pg_ctl"))).isExecutable())
            return versions.filePath(v + QStringLiteral("/bin"));
    // Last resort: the folder of a pg_ctl found on PATH.
    const QString inPath = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    return inPath.isEmpty() ? QString() : QFileInfo(inPath).absolutePath();
}

// Stops the cluster after the last test, while the application object still exists.
class ClusterEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { PgTestCluster::stopShared(); }
};
// Registered during static initialisation; gtest takes ownership of the environment.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

} // namespace

// Stops with mode "immediate", and only when the server is running.
PgTestCluster::~PgTestCluster() { stopServer(true); }

PgTestCluster *PgTestCluster::shared()
{
    if (g_tried)
        return g_cluster.get();
    g_tried = true;
    // Held locally until start() succeeds, so a failed start destroys the cluster; if the failure
    // comes after startServer, the destructor stops that server.
    std::unique_ptr<PgTestCluster> cluster(new PgTestCluster);
    cluster->m_binFolder = findBinFolder();
    if (cluster->m_binFolder.isEmpty()) {
        // The flag is true when the programs are missing and false when a start failed.
        g_unavailable = {true, QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed (scripts/bootstrap "
                                              "installs them); the server tests are skipped")};
        return nullptr;
    }
    try {
        cluster->start();
    } catch (const std::exception &e) {
        g_unavailable = {false, QStringLiteral("The test cluster did not start: %1").arg(QString::fromUtf8(e.what()))};
        return nullptr;
    }
    g_cluster = std::move(cluster);
    return g_cluster.get();
}

const PgTestCluster::Unavailable &PgTestCluster::unavailable() { return g_unavailable; }

void PgTestCluster::stopShared() { g_cluster.reset(); }

QString PgTestCluster::freshSchema()
{
    // Atomic, so names (test_1, test_2, ...) stay unique within the process; nothing is created on
    // the server here.
    static std::atomic<int> next {1};
    return QStringLiteral("test_%1").arg(next++);
}

// Creates the schema first, then runs the schema's own statements and each table's in order, and
// only then calls useSchema, which throws for a schema that does not exist yet; the caller owns
// the returned connection.
std::unique_ptr<PgConnection> PgTestCluster::schemaWithTables(const QList<TableDef> &tables) const
{
    const ServerUri uri = serverUri(freshSchema());
    auto connection = std::make_unique<PgConnection>(uri);
    connection->exec(QStringLiteral("CREATE SCHEMA %1").arg(uri.quotedSchema()));
    QStringList sql = ServerSchema::schemaSql(uri.quotedSchema());
    for (const TableDef &def : tables)
        sql << ServerSchema::tableSql(def, uri.quotedSchema());
    for (const QString &s : std::as_const(sql))
        connection->exec(s);
    connection->useSchema();
    return connection;
}

QString PgTestCluster::uri(const QString &schema, const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql:///%1?host=%2&user=%3&schema=%4")
        .arg(database, m_socketFolder, user.isEmpty() ? superuser() : user, schema);
}

bool PgTestCluster::runServerProgram(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    // Merged channels, so the output holds error lines and normal lines together for the error
    // messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_binFolder + QLatin1Char('/') + program;
    if (geteuid() == 0) {
        // initdb and the server refuse to run as root.
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("running as root and there is no user nobody to run the server as");
        // setpriv runs the program with nobody's uid and gid and no supplementary groups.
        p.start(QStringLiteral("setpriv"), QStringList {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                                        QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                                        QStringLiteral("--clear-groups"), QStringLiteral("--"), path}
                                               + args);
    } else {
        p.start(path, args);
    }
    // Generous: the machine may be busy with other builds and tests.
    const bool finished = p.waitForFinished(300000);
    // After 300000 ms the process is killed and waited for; finished stays false, so the call
    // reports failure.
    if (!finished)
        p.kill(), p.waitForFinished();
    *output = QString::fromLocal8Bit(p.readAll());
    // A program that never started adds its path and Qt's error text to the output.
    if (p.error() == QProcess::FailedToStart)
        *output += p.program() + QStringLiteral(": ") + p.errorString();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void PgTestCluster::start()
{
    // The temporary folder holds the socket, the data folder, the server log and the scratch
    // folder.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_socketFolder = m_dir.path();
    m_dataFolder = m_dir.path() + QStringLiteral("/data");
    QDir().mkpath(scratchFolder());
    // Passwords only from what a test gives, never from the files of whoever runs the tests.
    qputenv("PGPASSFILE", QFile::encodeName(m_dir.path() + QStringLiteral("/no-password-file")));
    qunsetenv("PGPASSWORD");
    qunsetenv("PGSERVICE");
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        // Under root the folder goes to nobody, so initdb and the server running as nobody can
        // write inside it.
        if (!nobody || chown(QFile::encodeName(m_dir.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("the temporary folder cannot be given to the user nobody");
    }
    QString output;
    // Trust authentication, UTF8, C locale and no sync; the output of a failed run becomes the
    // exception text, which shared() turns into the skip reason.
    if (!runServerProgram(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-U"), superuser(), QStringLiteral("-A"),
                           QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                           QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                          &output))
        throw std::runtime_error(("initdb failed: " + output).toStdString());
    // First match wins: the password role logs in with its password, everyone else freely.
    QFile hba(m_dataFolder + QStringLiteral("/pg_hba.conf"));
    // Replaces the file initdb wrote, so it must run before startServer.
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("pg_hba.conf cannot be written");
    hba.write(QStringLiteral("local all %1 scram-sha-256\nlocal all all trust\n").arg(passwordRole()).toUtf8());
    hba.close();
    startServer();
    // The superuser connects to the "postgres" database, because the test database does not exist
    // until the next statement.
    PgConnection admin(ServerUri::parse(uri(QStringLiteral("public"), QStringLiteral("postgres"))));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(databaseName()));
    // Utility statements take no parameters; the password is the test's own constant.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(passwordRole(), rolePassword()));
    admin.exec(QStringLiteral("GRANT ALL ON DATABASE %1 TO %2").arg(databaseName(), passwordRole()));
}

void PgTestCluster::startServer()
{
    // No TCP listening, the socket in m_socketFolder, and durability settings off, since the data
    // is thrown away.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB "
                                           "-c max_connections=40")
                                .arg(m_socketFolder);
    QString output;
    // -w waits up to 300 s for the server to accept connections; on failure the server log is
    // appended to the message.
    if (!runServerProgram(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-l"),
                           m_dir.path() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-t"),
                           QStringLiteral("300"), QStringLiteral("-o"), options, QStringLiteral("start")},
                          &output)) {
        QFile log(m_dir.path() + QStringLiteral("/log"));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error(("pg_ctl start failed: " + output + QString::fromUtf8(log.readAll())).toStdString());
    }
    // Set only after a successful start, so stopServer does nothing for a server that never
    // started.
    m_running = true;
}

void PgTestCluster::stopServer(bool immediately)
{
    if (!m_running)
        return;
    // Cleared before pg_ctl runs, so a failed stop is not tried again; its output is ignored.
    m_running = false;
    QString output;
    // "fast" for a test's stop, "immediate" from the destructor.
    runServerProgram(QStringLiteral("pg_ctl"),
                     {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-m"),
                      immediately ? QStringLiteral("immediate") : QStringLiteral("fast"), QStringLiteral("-w"),
                      QStringLiteral("-t"), QStringLiteral("300"), QStringLiteral("stop")},
                     &output);
}
