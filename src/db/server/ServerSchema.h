#pragma once

#include "db/TableDef.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class PgConnection;
class ServerUri;

// An Orvanta database in a schema of a PostgreSQL server: the tables, fields and indexes of
// the folder database (DbSchema), row keys from identity columns, and the Config row that
// carries the version. As in the folder's .BLB, each memo or blob field F of a table T has
// a side table "T$F" ("RID": the row's key, "V": text or bytea). Text columns sort
// binary (COLLATE "C"); case-insensitive index columns use the schema's collation nocase;
// index columns put nulls first. Every change of a table or side table notifies the
// channel named like the schema with the main table's name.
class ServerSchema
{
    Q_DECLARE_TR_FUNCTIONS(ServerSchema)

public:
    enum class State {
        Ok, // an Orvanta database of the current version, every table complete
        SchemaMissing,
        Empty,        // the schema holds no table
        NotOrvanta,   // tables, but no Orvanta version row
        OtherVersion, // an Orvanta database of another version: left as it is
        Incomplete,   // the current version with tables, fields or indexes missing or different
    };

    struct Check {
        State state = State::SchemaMissing;
        QString version;      // the version the Config row names (empty when none)
        QString message;      // one sentence for the user
        QStringList problems; // Incomplete: what is missing or different, one line each
    };

    // The SQL that creates what every table needs in schema (a quoted identifier): the
    // collation nocase and the function of the change triggers.
    static QStringList schemaSql(const QString &quotedSchema);
    // The SQL that creates one table, its side tables, indexes and change triggers.
    static QStringList tableSql(const TableDef &def, const QString &quotedSchema);
    // The side table of a memo or blob field ("Measurements$DATA"), unquoted.
    static QString sideTableName(const TableDef &def, const FieldDef &field);

    // Inside the connection's transaction: makes the schema when missing (it must hold no
    // table), then the tables of the current version, without rows. Throws DatabaseError.
    static void createLayout(PgConnection &connection);
    // Creates a database of the current version in the connection's schema, in one
    // transaction: the layout and the Config row only (see ServerTransfer::create for the
    // template's rows). The schema is made when missing and must hold no table. Throws
    // DatabaseError (nothing is written then).
    static void create(PgConnection &connection);
    // Connects to address and checks its schema (without writing anything); throws
    // ServerError or DatabaseError naming what to fix unless it holds a complete database of
    // the current version. What every opening of a server database asks first.
    static void requireDatabase(const ServerUri &address);
    // Looks at the connection's schema without writing anything.
    static Check check(PgConnection &connection);
};
