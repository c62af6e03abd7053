#include "base/OrvantaError.h"
#include "db/server/ServerUri.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerUriTest, TellsAddressesFromFolders)
{
    // Each case pairs a text with whether isUri takes it for a server address: only a scheme at
    // the very start counts, so a scheme inside a path, another scheme or an empty text is a
    // folder.
    const struct {
        const char *text;
        bool uri;
    } cases[] = {
        {"postgresql://orvanta@plant-db/vibration?schema=north", true},
        {"postgres://plant-db/vibration?schema=north", true},
        {"postgresql:///vibration", true},
        {"/home/anna/plant", false},
        {"plant/postgresql://x", false},
        {"Data/", false},
        {"mysql://plant-db/vibration", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerUri::isUri(QString::fromUtf8(c.text)), c.uri) << c.text;
}

TEST(ServerUriTest, SplitsTheSchemaFromLibpqsConnectionString)
{
    // conninfo is the address with the schema parameter taken out and the other parameters kept in
    // their order; when schema was the only parameter the question mark goes too, as in the first
    // case.
    const struct {
        const char *text;
        const char *conninfo;
        const char *schema;
    } cases[] = {
        {"postgresql://orvanta@plant-db/vibration?schema=north", "postgresql://orvanta@plant-db/vibration", "north"},
        {"postgres://plant-db:5433/vib?sslmode=require&schema=s_1", "postgres://plant-db:5433/vib?sslmode=require",
         "s_1"},
        {"postgresql:///vib?schema=x2&host=/run/postgresql&user=anna",
         "postgresql:///vib?host=/run/postgresql&user=anna", "x2"},
        // A percent-encoded name is decoded before it is judged.
        {"postgresql://db/vib?schema=%6eorth", "postgresql://db/vib", "north"},
    };
    for (const auto &c : cases) {
        const ServerUri uri = ServerUri::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(uri.conninfo(), QString::fromUtf8(c.conninfo)) << c.text;
        EXPECT_EQ(uri.schema(), QString::fromUtf8(c.schema)) << c.text;
        EXPECT_EQ(uri.quotedSchema(), QLatin1Char('"') + uri.schema() + QLatin1Char('"'));
        // text() gives back the input unchanged, schema parameter included, unlike conninfo.
        EXPECT_EQ(uri.text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(uri.isValid());
    }
}

TEST(ServerUriTest, RefusesAddressesWithAMessageNamingTheFix)
{
    // Sixty-three characters are accepted here and the case with one more 'a' below is refused, so
    // 63 is the exact limit.
    const QString longest(63, QLatin1Char('a'));
    EXPECT_EQ(ServerUri::parse(QStringLiteral("postgresql://db/v?schema=") + longest).schema(), longest);

    const struct {
        QString text;
        const char *named; // what the message says is to be fixed
    } cases[] = {
        {QStringLiteral("/home/anna/plant"), "not the address of a database server"},
        {QStringLiteral("postgresql://db/vibration"), "?schema=NAME"},
        {QStringLiteral("postgresql://db/vibration?schema=a&schema=b"), "more than one schema"},
        {QStringLiteral("postgresql://db/vibration?schema="), "empty"},
        {QStringLiteral("postgresql://db/vibration?schema=North"), "lower-case"},
        {QStringLiteral("postgresql://db/vibration?schema=1north"), "lower-case"},
        {QStringLiteral("postgresql://db/vibration?schema=north-1"), "lower-case"},
        {QStringLiteral("postgresql://db/vibration?schema=n%22%3B%20drop"), "lower-case"},
        {QStringLiteral("postgresql://db/vibration?schema=") + longest + QLatin1Char('a'), "at most 63"},
        {QStringLiteral("postgresql://db/vibration?schema=pg_north"), "pg_"},
        {QStringLiteral("postgresql://db/vibration?colour=red&schema=north"), "colour"},
        {QStringLiteral("postgresql://anna:s3cr3t@db/vibration?schema=north"), ".pgpass"},
        {QStringLiteral("postgresql://db/vibration?password=s3cr3t&schema=north"), ".pgpass"},
        {QStringLiteral("postgresql://anna:s3cr3t@db/vibration?schema=North"), ".pgpass"},
    };
    // Every case must throw, so reaching ADD_FAILURE means the text was accepted; the last case
    // has both a password and an upper-case schema and expects the .pgpass message, so the
    // password is reported before the schema's form.
    for (const auto &c : cases) {
        try {
            ServerUri::parse(c.text);
            ADD_FAILURE() << "accepted " << qPrintable(c.text);
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << qPrintable(e.message());
            // Neither the message nor the subject may repeat the password, whether it came in the
            // user part or as a query parameter.
            EXPECT_FALSE(e.message().contains(QLatin1String("s3cr3t"))) << qPrintable(e.message());
            EXPECT_FALSE(e.subject().contains(QLatin1String("s3cr3t"))) << qPrintable(e.subject());
        }
    }
}

TEST(ServerUriTest, RedactedFormHoldsNoPassword)
{
    // In "anna:s3:cr@et@db" the user ends at the first colon and the host starts after the last
    // at-sign, so all of "s3:cr@et" goes; a password parameter goes with its separator whether
    // first, last or alone, and an address without one, even with an IPv6 host, stays as it is.
    const struct {
        const char *text;
        const char *redacted;
    } cases[] = {
        {"postgresql://anna:s3cr3t@db/v?schema=n", "postgresql://anna@db/v?schema=n"},
        {"postgresql://anna:s3:cr@et@db:5432/v", "postgresql://anna@db:5432/v"},
        {"postgresql://db/v?password=s3cr3t&schema=n", "postgresql://db/v?schema=n"},
        {"postgresql://db/v?schema=n&password=s3cr3t", "postgresql://db/v?schema=n"},
        {"postgresql://db/v?password=s3cr3t", "postgresql://db/v"},
        {"postgresql://anna@db/v?schema=n", "postgresql://anna@db/v?schema=n"},
        {"postgresql://[::1]:5432/v?schema=n", "postgresql://[::1]:5432/v?schema=n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerUri::redacted(QString::fromUtf8(c.text)), QString::fromUtf8(c.redacted)) << c.text;
}

} // namespace
