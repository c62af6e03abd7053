#pragma once

#include "db/TableDef.h"
#include "db/server/PgConnection.h"
#include "db/server/ServerUri.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A throwaway PostgreSQL cluster for the tests of one test program: initdb and pg_ctl in a
// temporary folder, listening only on a Unix socket in that folder (no TCP), trust for the
// local socket except the role passwordRole(), which logs in with a password. Started by
// the first test that asks for it, stopped when the program's tests have run. As root the
// server programs run as the user nobody (initdb refuses root).
class PgTestCluster
{
public:
    ~PgTestCluster();

    // The running cluster, started on the first call; nullptr when it is not available
    // (then unavailable() says why and whether the tests are skipped or fail).
    static PgTestCluster *shared();
    struct Unavailable {
        bool skip = false; // the PostgreSQL programs are not installed
        QString reason;
    };
    static const Unavailable &unavailable();
    static void stopShared();

    // The folder of the server's socket (the host of the addresses).
    const QString &socketFolder() const { return m_socketFolder; }
    // The address of a schema of the test database, as the superuser or as another role.
    QString uri(const QString &schema, const QString &database = databaseName(), const QString &user = QString()) const;
    ServerUri serverUri(const QString &schema) const { return ServerUri::parse(uri(schema)); }
    // A schema name no other test of this run uses.
    static QString freshSchema();
    // A fresh schema holding these tables in the server layout (for tests of the table
    // engine), opened on a session of its own that uses it (as another user would).
    std::unique_ptr<PgConnection> schemaWithTables(const QList<TableDef> &tables) const;

    static QString databaseName() { return QStringLiteral("orvanta_test"); }
    static QString superuser() { return QStringLiteral("orvanta_admin"); }
    static QString passwordRole() { return QStringLiteral("orvanta_pw"); }
    static QString rolePassword() { return QStringLiteral("pw-Right-4711"); }
    // A folder of the cluster's temporary folder for a test's own files.
    QString scratchFolder() const { return m_dir.path() + QStringLiteral("/scratch/"); }

    // Shuts the server down (fast: sessions are ended, as by an administrator) and starts it
    // again, for the tests of a server that goes away; startServer throws std::runtime_error.
    void stopServer(bool immediately = false);
    void startServer();

private:
    PgTestCluster() = default;
    void start(); // throws std::runtime_error with the server's own words
    bool runServerProgram(const QString &program, const QStringList &args, QString *output);

    QTemporaryDir m_dir;
    QString m_binFolder;
    QString m_dataFolder;
    QString m_socketFolder;
    bool m_running = false;
};

// Base of the tests that need the server: skips them when PostgreSQL is not installed and
// fails them when it is installed but does not start.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cluster = PgTestCluster::shared();
        if (!cluster && PgTestCluster::unavailable().skip)
            GTEST_SKIP() << qPrintable(PgTestCluster::unavailable().reason);
        ASSERT_NE(cluster, nullptr) << qPrintable(PgTestCluster::unavailable().reason);
    }

    PgTestCluster *cluster = nullptr;
};
