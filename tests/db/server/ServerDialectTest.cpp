#include "db/server/ServerDialect.h"

#include <gtest/gtest.h>

namespace {

// The table engine's statements as a server runs them: parameters numbered, the folder's
// schema names gone, side tables named, SQLite's words replaced; quoted text untouched.
TEST(ServerDialectTest, TranslatesTheEnginesStatements)
{
    const struct {
        const char *sqlite;
        const char *server;
    } cases[] = {
        {"SELECT \"ID\" FROM main.\"Items\" WHERE \"PID\" = ? AND \"ID\" > ? LIMIT ?",
         "SELECT \"ID\" FROM \"Items\" WHERE \"PID\" = $1 AND \"ID\" > $2 LIMIT $3"},
        {"SELECT \"NAME\" FROM main.\"Items\" WHERE substr(\"NAME\", 1, length(?1)) = ?1",
         "SELECT \"NAME\" FROM \"Items\" WHERE substr(\"NAME\", 1, length($1)) = $1"},
        {"SELECT (SELECT \"V\" FROM blb.\"DATA\" WHERE \"RID\" = main.\"Items\".\"ID\") FROM main.\"Items\"",
         "SELECT (SELECT \"V\" FROM \"Items$DATA\" WHERE \"RID\" = \"Items\".\"ID\") FROM \"Items\""},
        {"INSERT OR REPLACE INTO blb.\"NOTE\" (\"RID\", \"V\") VALUES (?, ?)",
         "INSERT INTO \"Items$NOTE\" (\"RID\", \"V\") VALUES ($1, $2) ON CONFLICT (\"RID\") DO UPDATE SET \"V\" = "
         "EXCLUDED.\"V\""},
        {"BEGIN IMMEDIATE", "BEGIN"},
        {"SELECT 1 FROM main.\"Items\" WHERE instr(orv_upper(\"NAME\"), orv_upper(?)) > 0",
         "SELECT 1 FROM \"Items\" WHERE strpos(upper((\"NAME\")::text COLLATE \"und-x-icu\"), "
         "upper(($1)::text COLLATE \"und-x-icu\")) > 0"},
        // The upper case closes at its own parenthesis, whatever it holds.
        {"SELECT 1 FROM main.\"Items\" WHERE orv_upper(substr(\"NAME\", 1, (3))) = orv_upper(?) AND (\"ID\" > 0)",
         "SELECT 1 FROM \"Items\" WHERE upper((substr(\"NAME\", 1, (3)))::text COLLATE \"und-x-icu\") = "
         "upper(($1)::text COLLATE \"und-x-icu\") AND (\"ID\" > 0)"},
        // Quoted text and names that only look like the rewritten words stay as they are.
        {"SELECT 'main.\"x\" ? blb.\"y\"', \"a?b\", \"domain.\", remain.\"Z\" FROM main.\"Items\"",
         "SELECT 'main.\"x\" ? blb.\"y\"', \"a?b\", \"domain.\", remain.\"Z\" FROM \"Items\""},
        {"SELECT count(*) FROM blb.\"DA\"\"TA\"", "SELECT count(*) FROM \"Items$DA\"\"TA\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerDialect::translate(QString::fromUtf8(c.sqlite), QStringLiteral("Items")),
                  QString::fromUtf8(c.server))
            << c.sqlite;
}

} // namespace
