#pragma once

#include <QCoreApplication>
#include <QString>

class PgConnection;
class ProgressReporter;

// Copies a whole database between a folder and a schema of a server, rows with their keys,
// memo and blob values and the next keys of every table, then reads the copy back and
// compares it row by row with the original before it counts. Both directions are one
// step: a failure, a stop or a killed process leaves the target as it was. Progress counts
// rows (the table rows and their memo and blob values) copied, then compared; a Stop
// throws OperationCancelled.
class ServerTransfer
{
    Q_DECLARE_TR_FUNCTIONS(ServerTransfer)

public:
    struct Result {
        int tables = 0;
        qint64 rows = 0; // rows of the tables (their memo and blob values not counted)
    };

    // Copies the folder database (of the current version) into the connection's schema,
    // which must be empty or missing; one transaction. Throws DatabaseError (the folder is
    // of another version, the schema holds tables, the copy differs ...).
    static Result push(const QString &folder, PgConnection &connection, ProgressReporter &progress);
    // Copies the schema's database (of the current version) into a new folder, which must
    // not exist or be empty: built beside it and renamed into place once verified.
    static Result pull(PgConnection &connection, const QString &folder, ProgressReporter &progress);
    // A new database in the connection's schema holding what a new folder database holds:
    // the template of the language (as TdmData::createFromTemplate takes it) pushed.
    static Result create(PgConnection &connection, int languageIndex, ProgressReporter &progress);
};
