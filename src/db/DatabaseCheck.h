#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class ProgressReporter;

// Checks every table of a database folder against the schema of its version, repairs the
// tables that fail when asked, and counts tree rows whose parent row is missing (changes
// that span tables are sequences of per-table transactions, so an interrupted cascade can
// leave such rows behind).
class DatabaseCheck
{
public:
    struct TableResult {
        QString table;
        bool ok = true;
        bool accessDenied = false;
        QStringList problems;
        bool repaired = false;
        int rowsKept = 0;
        int rowsLost = 0;
        QString backupFile;  // the damaged data file kept by the repair
        QString repairError; // why the repair failed
    };
    struct Orphans {
        QString table;
        QString parentTable;
        int rows = 0;
    };

    // Full verification of every table of version (every index against the rows); with
    // repair, each table that fails is repaired and verified again.
    static QVector<TableResult> checkTables(const QString &folder, const QString &version, bool repair,
                                            ProgressReporter *progress = nullptr);
    // Tree rows of a current-version folder whose PID names no row of the parent level.
    // Tables that cannot be read are left out.
    static QVector<Orphans> orphans(const QString &folder);
};
