#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/PgTransaction.h"
#include "db/server/ServerError.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Reason = ServerError::Reason;

class PgConnectionTest : public ServerTest
{
protected:
    // The reason and message of a connection attempt that must fail.
    ServerError connectFailure(const QString &address)
    {
        try {
            PgConnection c(ServerUri::parse(address));
        } catch (const ServerError &e) {
            return e;
        }
        ADD_FAILURE() << "connected to " << qPrintable(address);
        return ServerError(Reason::Statement, QString(), QString());
    }
};

TEST_F(PgConnectionTest, ValuesRoundTripThroughBoundParameters)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    c.exec(QStringLiteral("CREATE TEMPORARY TABLE t (s text, b bytea, i integer, l bigint, d double precision, "
                          "f boolean, day date, at timestamp(3), n integer)"));
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // Text that would break a statement pasted together; the parameters carry it as it is.
    const QString text = QStringLiteral("it's \"x\"; DROP TABLE t; -- \\ Привет");
    const QDateTime at(QDate(2026, 3, 1), QTime(13, 45, 7, 123));
    const QVariantList values {text,      everyByte, -2147483647,         Q_INT64_C(9007199254740993),
                               0.1 + 0.2, true,      QDate(1999, 12, 31), at,
                               QVariant()};
    c.exec(QStringLiteral("INSERT INTO t VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"), values);
    const PgResult r = c.exec(QStringLiteral("SELECT * FROM t"));
    ASSERT_EQ(r.rows(), 1);
    ASSERT_EQ(r.columns(), values.size());
    EXPECT_EQ(r.value(0, 0).toString(), text);
    EXPECT_EQ(r.bytes(0, 1), everyByte);
    EXPECT_EQ(r.value(0, 1).toByteArray(), everyByte);
    EXPECT_EQ(r.value(0, 2).toInt(), -2147483647);
    EXPECT_EQ(r.value(0, 3).toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(r.value(0, 4).toDouble(), 0.1 + 0.2);
    EXPECT_EQ(r.value(0, 5).typeId(), QMetaType::Bool);
    EXPECT_TRUE(r.value(0, 5).toBool());
    EXPECT_EQ(r.value(0, 6).toDate(), QDate(1999, 12, 31));
    EXPECT_EQ(r.value(0, 7).toDateTime(), at);
    EXPECT_TRUE(r.isNull(0, 8));
    EXPECT_FALSE(r.value(0, 8).isValid());
    EXPECT_EQ(r.columnName(7), QStringLiteral("at"));
    // An empty bytea is not NULL.
    EXPECT_FALSE(c.exec(QStringLiteral("SELECT $1::bytea"), {QByteArray("")}).isNull(0, 0));
    EXPECT_EQ(c.exec(QStringLiteral("UPDATE t SET n = 1 WHERE i < $1"), {0}).affectedRows(), 1);
}

TEST_F(PgConnectionTest, DatesReadTheSameWhateverDateStyleTheAddressAsksFor)
{
    // The session starts in the date style PgResult reads, or is set to it when the
    // address's own options ask for another one.
    const QString base = cluster->serverUri(QStringLiteral("public")).text();
    for (const QString &options : {QString(), QStringLiteral("&options=-c%20datestyle%3DSQL%2CDMY")}) {
        PgConnection c(ServerUri::parse(base + options));
        const PgResult r = c.exec(QStringLiteral("SELECT '2026-03-01 13:45:07.123'::timestamp(3), '1999-12-31'::date"));
        EXPECT_EQ(r.value(0, 0).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(13, 45, 7, 123)))
            << qPrintable(options);
        EXPECT_EQ(r.value(0, 1).toDate(), QDate(1999, 12, 31)) << qPrintable(options);
    }
}

TEST_F(PgConnectionTest, TransactionGuardRollsBackUnlessCommitted)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    c.exec(QStringLiteral("CREATE TEMPORARY TABLE t (v integer)"));
    auto count = [&c] { return c.exec(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(); };
    try {
        PgTransaction t(c);
        c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        c.exec(QStringLiteral("INSERT INTO t VALUES ('not a number')"));
        t.commit();
        ADD_FAILURE() << "the bad row was accepted";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.reason(), Reason::Statement);
        EXPECT_EQ(e.sqlState(), QStringLiteral("22P02")) << qPrintable(e.message());
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(), 0);
    {
        PgTransaction t(c);
        c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    EXPECT_EQ(count(), 0);
    {
        PgTransaction t(c);
        c.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        t.commit();
    }
    EXPECT_EQ(count(), 1);
    // A commit after a failed statement is refused, not a silent rollback.
    PgTransaction t(c);
    c.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
    EXPECT_THROW(c.exec(QStringLiteral("SELECT * FROM no_such_table")), ServerError);
    EXPECT_THROW(t.commit(), ServerError);
    EXPECT_EQ(count(), 1);
}

TEST_F(PgConnectionTest, FailedLoginsNameWhatToFix)
{
    QTemporaryDir noServer;
    const struct {
        QString address;
        Reason reason;
        const char *named;
    } cases[] = {
        {QStringLiteral("postgresql:///orvanta_test?host=%1&schema=n").arg(noServer.path()), Reason::Unreachable,
         "Check that the server runs"},
        {cluster->uri(QStringLiteral("n"), QStringLiteral("no_such_db")), Reason::DatabaseMissing, "createdb"},
        {cluster->uri(QStringLiteral("n"), PgTestCluster::databaseName(), QStringLiteral("nobody_here")),
         Reason::RoleMissing, "Create the role"},
        {cluster->uri(QStringLiteral("n"), PgTestCluster::databaseName(), PgTestCluster::passwordRole()),
         Reason::PasswordRefused, ".pgpass"},
    };
    for (const auto &c : cases) {
        const ServerError e = connectFailure(c.address);
        EXPECT_EQ(int(e.reason()), int(c.reason)) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(c.address)) << qPrintable(e.message());
    }
}

TEST_F(PgConnectionTest, PasswordComesFromLibpqsPasswordFileOnly)
{
    const QString address =
        cluster->uri(QStringLiteral("n"), PgTestCluster::databaseName(), PgTestCluster::passwordRole());
    const QString passFile = cluster->scratchFolder() + QStringLiteral("pgpass");
    const QByteArray oldPassFile = qgetenv("PGPASSFILE");
    auto writePassword = [&](const QString &password) {
        QFile f(passFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("*:*:*:%1:%2\n").arg(PgTestCluster::passwordRole(), password).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    writePassword(QStringLiteral("wrong-Pw-0815"));
    const ServerError refused = connectFailure(address);
    EXPECT_EQ(int(refused.reason()), int(Reason::PasswordRefused)) << qPrintable(refused.message());
    EXPECT_FALSE(refused.message().contains(QLatin1String("wrong-Pw-0815")));
    writePassword(PgTestCluster::rolePassword());
    EXPECT_NO_THROW({
        PgConnection c(ServerUri::parse(address));
        EXPECT_EQ(c.exec(QStringLiteral("SELECT current_user")).value(0, 0).toString(), PgTestCluster::passwordRole());
    });
    qputenv("PGPASSFILE", oldPassFile);
}

TEST_F(PgConnectionTest, MissingSchemaIsNamedAndAStatementErrorKeepsTheConnection)
{
    PgConnection c(cluster->serverUri(PgTestCluster::freshSchema()));
    EXPECT_FALSE(c.schemaExists());
    try {
        c.useSchema();
        ADD_FAILURE() << "a missing schema was used";
    } catch (const ServerError &e) {
        EXPECT_EQ(int(e.reason()), int(Reason::SchemaMissing));
        EXPECT_TRUE(e.message().contains(c.uri().schema())) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QLatin1String("db create"))) << qPrintable(e.message());
    }
    // A statement error leaves the connection usable.
    EXPECT_THROW(c.exec(QStringLiteral("SELEC 1")), ServerError);
    EXPECT_EQ(c.exec(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);
}

TEST_F(PgConnectionTest, LostSessionFailsItsTransactionThenConnectsAgain)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    c.useSchema();
    PgConnection admin(cluster->serverUri(QStringLiteral("public")));
    auto expectLost = [&c](const QString &sql) {
        try {
            c.exec(sql);
            ADD_FAILURE() << "ran on a lost session: " << qPrintable(sql);
        } catch (const ServerError &e) {
            EXPECT_EQ(int(e.reason()), int(Reason::ConnectionLost)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QLatin1String("try again"))) << qPrintable(e.message());
        }
    };
    auto endSession = [&] {
        admin.exec(QStringLiteral("SELECT pg_terminate_backend($1)"),
                   {c.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0)});
    };
    {
        PgTransaction t(c);
        c.exec(QStringLiteral("CREATE TABLE lost_rows (v integer)"));
        endSession();
        expectLost(QStringLiteral("INSERT INTO lost_rows VALUES (1)"));
        // Nothing of the transaction may run on a new session, its commit included.
        expectLost(QStringLiteral("SELECT 1"));
        EXPECT_THROW(t.commit(), ServerError);
    }
    EXPECT_FALSE(c.inTransaction());
    // The retry connects again, with the session's schema.
    EXPECT_EQ(c.exec(QStringLiteral("SELECT current_setting('search_path')")).value(0, 0).toString(),
              QStringLiteral("\"public\""));
    EXPECT_EQ(
        c.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'lost_rows'")).value(0, 0).toInt(), 0);
    // Outside a transaction too the statement that meets the dropped session fails (it may
    // or may not have run), and the retry connects again.
    endSession();
    expectLost(QStringLiteral("SELECT 2"));
    EXPECT_EQ(c.exec(QStringLiteral("SELECT 2")).value(0, 0).toInt(), 2);
}

// A statement run often is prepared on the server: it keeps giving its own answers when
// pipelined, after a pipeline that failed before its preparation was reached, and on a
// session made again after the old one (and its prepared statements) was dropped.
TEST_F(PgConnectionTest, FrequentStatementsKeepWorkingPreparedAndPipelined)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    PgConnection admin(cluster->serverUri(QStringLiteral("public")));
    const QString twice = QStringLiteral("SELECT $1::int * 2");
    const auto run = [&](int v) { return c.exec(twice, {v}).value(0, 0).toInt(); };
    const auto pipelined = [&](int v) {
        return c.execAll({{QStringLiteral("SELECT 1"), {}}, {twice, {v}}}).value(0, 0).toInt();
    };
    for (int v = 1; v <= 5; ++v) {
        EXPECT_EQ(run(v), 2 * v);
        EXPECT_EQ(pipelined(v + 10), 2 * (v + 10));
    }
    // A text met for the third time in a pipeline that fails before it.
    const QString thrice = QStringLiteral("SELECT $1::int * 3");
    EXPECT_EQ(c.exec(thrice, {1}).value(0, 0).toInt(), 3);
    EXPECT_EQ(c.exec(thrice, {2}).value(0, 0).toInt(), 6);
    EXPECT_THROW(c.execAll({{QStringLiteral("SELECT 1/0"), {}}, {thrice, {3}}}), ServerError);
    EXPECT_EQ(c.exec(thrice, {4}).value(0, 0).toInt(), 12);
    EXPECT_EQ(pipelined(7), 14);
    admin.exec(QStringLiteral("SELECT pg_terminate_backend($1)"),
               {c.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0)});
    EXPECT_THROW(run(1), ServerError); // meets the dropped session
    EXPECT_EQ(run(8), 16);
    EXPECT_EQ(pipelined(9), 18);
    EXPECT_EQ(c.exec(thrice, {5}).value(0, 0).toInt(), 15);
}

TEST_F(PgConnectionTest, StatementsSentAheadRunInOrderAndTheirFailureReachesTheNextCall)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    c.exec(QStringLiteral("CREATE TEMPORARY TABLE ahead (n int PRIMARY KEY)"));
    const auto count = [&] { return c.exec(QStringLiteral("SELECT count(*) FROM ahead")).value(0, 0).toInt(); };
    // Sent without waiting; each call after them sees them done, whatever it is.
    c.sendAhead({{QStringLiteral("INSERT INTO ahead VALUES ($1)"), {1}},
                 {QStringLiteral("INSERT INTO ahead VALUES ($1)"), {2}}});
    EXPECT_EQ(count(), 2);
    c.sendAhead({{QStringLiteral("INSERT INTO ahead VALUES ($1)"), {3}}});
    c.sendAhead({{QStringLiteral("UPDATE ahead SET n = n + 10 WHERE n = $1"), {3}}}); // after the insert
    EXPECT_EQ(c.execAll({{QStringLiteral("SELECT 1"), {}}, {QStringLiteral("SELECT max(n) FROM ahead"), {}}})
                  .value(0, 0)
                  .toInt(),
              13);

    // A failure among them (a repeated key) is the next call's failure, named by the
    // server, and fails the transaction: its commit reports it and keeps nothing.
    c.begin();
    c.sendAhead({{QStringLiteral("INSERT INTO ahead VALUES ($1)"), {4}},
                 {QStringLiteral("INSERT INTO ahead VALUES ($1)"), {1}},
                 {QStringLiteral("INSERT INTO ahead VALUES ($1)"), {5}}});
    try {
        count();
        ADD_FAILURE() << "the repeated key was not reported";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("ahead_pkey"))) << qPrintable(e.message());
    }
    EXPECT_TRUE(c.transactionFailed());
    EXPECT_THROW(c.commit(), ServerError);
    EXPECT_EQ(count(), 3);

    // Given up with the transaction, a failure sent ahead is only recorded.
    c.begin();
    c.sendAhead({{QStringLiteral("INSERT INTO ahead VALUES ($1)"), {1}}});
    EXPECT_NO_THROW(c.rollback());
    EXPECT_EQ(count(), 3);

    // More batches than wait for their answers at a time: the oldest answers are taken on
    // the way, every batch runs in order, and of several failures the first is reported.
    const QString insert = QStringLiteral("INSERT INTO ahead VALUES ($1)");
    for (int b = 0; b < 10; ++b)
        c.sendAhead({{insert, {100 + b}}, {QStringLiteral("UPDATE ahead SET n = n + 1000 WHERE n = $1"), {100 + b}}});
    EXPECT_EQ(c.exec(QStringLiteral("SELECT count(*) FROM ahead WHERE n >= 1100")).value(0, 0).toInt(), 10);
    c.begin();
    for (int b = 0; b < 10; ++b)
        c.sendAhead({{insert, {b == 2 ? 1 : 200 + b}}});
    try {
        count();
        ADD_FAILURE() << "the repeated key was not reported";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
    c.rollback();
    EXPECT_EQ(count(), 13);
}

TEST_F(PgConnectionTest, ServerStoppedAndBackAgain)
{
    PgConnection c(cluster->serverUri(QStringLiteral("public")));
    cluster->stopServer();
    try {
        c.exec(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a stopped server answered";
    } catch (const ServerError &e) {
        EXPECT_EQ(int(e.reason()), int(Reason::ConnectionLost)) << qPrintable(e.message());
    }
    try {
        c.exec(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a stopped server answered";
    } catch (const ServerError &e) {
        EXPECT_EQ(int(e.reason()), int(Reason::Unreachable)) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QLatin1String("Check that the server runs"))) << qPrintable(e.message());
    }
    cluster->startServer();
    EXPECT_EQ(c.exec(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);
}

} // namespace

namespace {

TEST(PgConnectionAddress, OnlyAParsedAddressIsUsed)
{
    // An address that was never checked could carry a password or an unchecked schema.
    try {
        PgConnection c {ServerUri()};
        ADD_FAILURE() << "connected without an address";
    } catch (const ServerError &e) {
        ADD_FAILURE() << "tried to reach a server: " << qPrintable(e.message());
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("No server address"))) << qPrintable(e.message());
    }
}

} // namespace
