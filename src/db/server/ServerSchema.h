#pragma once

#include "db/TableDef.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class PgConnection;

// An Orvanta database in a schema of a PostgreSQL server: the tables, fields and indexes of
// the folder database (DbSchema), memo fields as text, blobs as bytea, row keys from
// identity columns, and the Config row that carries the version.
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

    // The SQL that creates one table and its indexes in schema (a quoted identifier).
    static QStringList tableSql(const TableDef &def, const QString &quotedSchema);

    // Creates a database of the current version in the connection's schema, in one
    // transaction: the schema is made when missing and must hold no table. Throws
    // DatabaseError (nothing is written then).
    static void create(PgConnection &connection);
    // Looks at the connection's schema without writing anything.
    static Check check(PgConnection &connection);
};
