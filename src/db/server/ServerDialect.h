#pragma once

#include <QString>

// The table engine writes its statements once, in SQLite's words; a table on a server
// database runs them through here first. Only the forms the engine uses are rewritten:
//   ?, ?N                 -> $N (numbered the way SQLite numbers them)
//   main."T"              -> "T" (the search path holds the database's schema)
//   blb."F"               -> "T$F" (the side table of memo or blob field F of table T)
//   INSERT OR REPLACE ... -> INSERT ... ON CONFLICT ("RID") DO UPDATE (side tables only)
//   BEGIN IMMEDIATE       -> BEGIN
//   instr(a, b)           -> strpos(a, b)
//   orv_upper(x)          -> upper((x)::text COLLATE "und-x-icu") (every script upper-cased
//                            as the folder's orv_upper does; the columns themselves compare
//                            byte for byte, collation "C")
// Quoted names and string literals are left alone.
class ServerDialect
{
public:
    static QString translate(const QString &sql, const QString &tableName);
    // The name of the side table that holds memo or blob field of table.
    static QString sideTable(const QString &table, const QString &field);
};
