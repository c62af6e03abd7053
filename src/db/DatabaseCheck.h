#pragma once

#include "db/TableFiles.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ProgressReporter;

// Checks every table of a database folder against the schema of its version, repairs the
// tables that fail when asked, and counts tree rows whose parent row is missing (changes
// that span tables are sequences of per-table transactions, so an interrupted cascade can
// leave such rows behind) and rows that lack the blobs rows of their kind hold (what a
// repair of a damaged .BLB could not save).
class DatabaseCheck
{
public:
    struct TableResult {
        QString table;
        bool ok = true;
        bool accessDenied = false;
        QStringList problems;
        bool repairTried = false;
        bool repaired = false;           // the repair ended with sound files
        TableFiles::RepairResult repair; // what the repair kept and lost
        QString repairError;             // why the repair failed
        // Expected blobs that sound files lack, per field, and the rows lacking any.
        QVector<TableFiles::MissingBlobs> missingBlobs;
        int rowsWithoutBlobs = 0;
    };
    struct Orphans {
        QString table;
        QString parentTable;
        int rows = 0;
    };

    // Full verification of every table of version (every index against the rows); with
    // repair, each table that fails is repaired and verified again. Tables whose files are
    // sound are checked for missing blobs.
    static QVector<TableResult> checkTables(const QString &folder, const QString &version, bool repair,
                                            ProgressReporter *progress = nullptr);
    // Tree rows of a current-version folder whose PID names no row of the parent level.
    // Tables that cannot be read are left out.
    static QVector<Orphans> orphans(const QString &folder);

    // The blobs that rows of the table hold beyond its required blob fields: every
    // measurement its HEADER, and the DATA of its values unless it is a template or of a
    // type whose values fit the header (tachometer, bearing, slide bearing, temperature);
    // every mask with lines its Data.
    static QVector<TableFiles::ExpectedBlob> expectedBlobs(const TableDef &def);

    // What a repair kept and lost, in lines for the user: never a bare success when
    // something was lost, and where the damaged originals are kept.
    static QStringList describeRepair(const TableFiles::RepairResult &r);
};
