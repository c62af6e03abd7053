#pragma once

#include "db/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ProgressReporter;
class SqliteDb;

// Operations on a table's files while no table object has them open: create, verify,
// repair, optimise, remove. Each names the table by the folder and the program's
// definition of it.
class TableFiles
{
public:
    // True when the file (or folder) can be written: the user may write it and it is not
    // marked read-only (no write permission bit at all), which counts even for root.
    static bool isWritable(const QString &path);

    // The table's file names in the folder ("Factory.DAT", "Factory.IDX", "Factory.BLB").
    static QStringList fileNames(const TableDef &def);

    // Creates the empty table files, replacing any that exist; the .IDX gets a verifier
    // of password.
    static void create(const QString &folder, const TableDef &def, const QString &password);
    static void remove(const QString &folder, const TableDef &def);

    struct VerifyResult {
        bool ok = true;
        bool accessDenied = false; // the password does not open the table: repair cannot help
        QStringList problems;
    };
    // Checks the .IDX (readable, password, same definition as def), the .DAT/.BLB schema
    // against it and SQLite's integrity check of both files (quick: structure only; full:
    // also the indexes against the rows). Without blobPages the .BLB's pages are not
    // walked (its schema still is): opening a database checks this way, since walking
    // every page of the blob file costs as much as reading all the measurements; the
    // database check walks them. Never throws.
    static VerifyResult verify(const QString &folder, const TableDef &def, const QStringList &passwords,
                               bool full = false, bool blobPages = true);

    // Rows of the table that normally hold a blob of field: those that match where (SQL on
    // the table's columns; empty means every row). Required blob fields are always expected.
    struct ExpectedBlob {
        QString field;
        QString where;
    };

    struct RepairResult {
        bool salvaged = false; // the rows were copied into fresh files
        int rowsKept = 0;
        int rowsLost = 0;  // rows of the .DAT found but unreadable or invalid
        int blobsKept = 0; // rows of the .BLB (memo and blob values) copied
        // Values of the .BLB that could not be saved: those found but unreadable or whose
        // row is lost, and at least one for every kept row that lost an expected blob.
        int blobsLost = 0;
        int rowsWithoutBlobs = 0; // kept rows whose expected blob was lost
        QStringList keptFiles;    // the damaged originals, kept beside the repaired files
        bool lostData() const { return rowsLost > 0 || blobsLost > 0 || rowsWithoutBlobs > 0; }
    };
    // Rebuilds the .IDX and every index from def. When a file fails its integrity check
    // or does not fit def, every readable row (and blob) is copied into fresh files and
    // the damaged files are kept beside them with the suffix ".damaged" (".damaged.2" and
    // so on when an earlier repair's originals are still there). Blobs on pages that the
    // b-tree no longer reaches (a lost root or inner page) are read from the leaf pages
    // directly. Throws DatabaseError when a readable .IDX refuses the passwords (repair
    // does not bypass the password) or the files cannot be written.
    static RepairResult repair(const QString &folder, const TableDef &def, const QStringList &passwords,
                               const QString &password, const QVector<ExpectedBlob> &expected = {});

    struct MissingBlobs {
        QString field;
        int rows = 0;
    };
    // The expected blobs (and required blob fields) that rows lack, per field with at least
    // one; rows counts the rows lacking any of them. Throws OrvantaError when the files
    // cannot be read.
    static QVector<MissingBlobs> missingBlobs(const QString &folder, const TableDef &def,
                                              const QVector<ExpectedBlob> &expected, int *rows = nullptr);

    // True when the tables and indexes in the files db holds (the .BLB attached as "blb")
    // are exactly those of def.
    static bool schemaMatches(SqliteDb &db, const TableDef &def);

    // Removes journals that a change interrupted after its commit point left behind
    // (SQLite ignores them, but they clutter the folder): with db holding the table files
    // (the .BLB attached as "blb") and no other writer, every journal of these files is
    // stale once SQLite has rolled back the hot ones. Does nothing when another program
    // is writing. Returns false when it could not take the write lock.
    static bool clearStaleJournals(SqliteDb &db, const QString &datPath, const QString &blbPath);

    // Rewrites both files compactly (SQLite VACUUM), opened exclusively.
    static void optimize(const QString &folder, const TableDef &def, const QStringList &passwords);
};
