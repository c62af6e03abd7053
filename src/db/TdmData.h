#pragma once

#include "base/DatabaseRole.h"
#include "db/DbTable.h"
#include "meas/MeasurementCodes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class FolderChooser;
class TableDef;
class ProgressReporter;
class UserPrompt;

// The database module: every table of one database folder, with the table events (dates,
// defaults, the delete cascade), the opening checks, and the folder-level operations on
// versions, templates, upgrades and copies. The program keeps one module per database
// role (DatabaseRole: working data, additional database, data read from the instrument).
//
// Questions go through a UserPrompt, folder choices through a FolderChooser and progress
// through a ProgressReporter; without them a module asks nothing (every question is
// answered No), accepts proposed folders and reports no progress. A silent abort is an
// OperationCancelled exception.
class TdmData
{
public:
    enum ReferenceTables { ImportMasks = 1, ImportDefects = 2, ImportBoth = 3 };

    // session and database are the names the module is known by ("Session_1", "ORVNT_DATA").
    explicit TdmData(const QString &sessionName = QString(), const QString &databaseName = QString());
    ~TdmData();
    TdmData(const TdmData &) = delete;
    TdmData &operator=(const TdmData &) = delete;

    const QString &sessionName() const { return m_session; }
    const QString &databaseName() const { return m_database; }

    void setPrompt(UserPrompt *prompt) { m_prompt = prompt; }
    void setProgress(ProgressReporter *progress) { m_progress = progress; }
    void setFolderChooser(FolderChooser *chooser) { m_chooser = chooser; }
    // Makes the standard name of a measurement from its type and date (upgrades name the
    // measurements of older versions with it). Default: the type's name.
    std::function<QString(MeasurementType type, const QDateTime &created)> measurementNamer;

    // ---- the tables, in component order
    DbTable tbFactory {QStringLiteral("tbFactory")};
    DbTable tbWorkShop {QStringLiteral("tbWorkShop")};
    DbTable tbRoute {QStringLiteral("tbRoute")};
    DbTable tbLocation {QStringLiteral("tbLocation")};
    DbTable tbMeas {QStringLiteral("tbMeas")};
    DbTable tbMasks {QStringLiteral("tbMasks")};
    DbTable tbMaskLinks {QStringLiteral("tbMaskLinks")};
    DbTable tbPictures {QStringLiteral("tbPictures")};
    DbTable tbPictureLinks {QStringLiteral("tbPictureLinks")};
    DbTable tbAlarms {QStringLiteral("tbAlarms")};
    DbTable tbReportsData {QStringLiteral("tbReportsData")};
    DbTable tbDeletedNodes {QStringLiteral("tbDeletedNodes")};
    DbTable tbAttributes {QStringLiteral("tbAttributes")};
    DbTable tbInfoLevel {QStringLiteral("tbInfoLevel")};
    DbTable tbInfoLevelTypes {QStringLiteral("tbInfoLevelTypes")};
    DbTable tbWMBSetup {QStringLiteral("tbWMBSetup")};
    DbTable tbElVozWorkOut {QStringLiteral("tbElVozWorkOut")};
    DbTable tbConfig {QStringLiteral("tbConfig")};

    QList<DbTable *> tables();
    // The table of a tree level 0..4 ("tbFactory" ... "tbMeas"); nullptr for other levels.
    DbTable *levelTable(int level);
    DbTable *findTable(const QString &componentName);

    // ---- folder and opening
    // Folder with a trailing '/', as set.
    const QString &dataFolder() const { return m_folder; }
    // Closes the tables and points them at another folder (tables stay closed).
    void setDataFolder(const QString &folder);
    // The PID of the top row of a subtree copy until its last row is stored: the copy is
    // not part of the tree until the row gets its real parent, so a copy that a crash
    // interrupted stays out of sight and is dropped when the tables are next opened.
    static constexpr int UnfinishedCopyParent = -1;

    // Both openings first finish what an operation left unfinished in the folder (see
    // UnfinishedOperation): the prompt, when set, says what was undone.
    // Opens every table as it is (no checks); throws on the first that fails.
    void openTables();
    void closeTables();
    // True when the eleven main tables are open.
    bool tablesOpen() const;
    // Posts every table in edit or insert state of the modules whose tables are open;
    // errors are ignored.
    static void postPendingEdits(const QList<TdmData *> &modules);
    // What the last opening undid of an operation that had not finished, or why it could
    // not; empty when there was nothing.
    const QString &recoveryNotice() const { return m_recoveryNotice; }
    // Set while opening when any table cannot be modified.
    bool readOnly() const { return m_readOnly; }

    // 0 opened; 1 failed to open; 2 failed after verification found the table unsound or
    // the repair failed. A table that fails verification is not opened (result 2).
    int checkAndOpenTable(DbTable &table, bool verify, bool repair, bool rebuildIndexes);
    // Opens every table with verification; a table that fails brings the error and the
    // repair question, Yes repairs and tries again, No abandons: returns false with every
    // table closed. One progress step per table.
    bool openTablesChecked();

    // Packs every table (optimise: the files are rewritten without free space) in
    // component order with the progress "Freeing deleted records...", two steps per table.
    // A table that cannot be packed is skipped; returns the names of those. The tables
    // stay closed afterwards.
    QStringList packTables();

    // Deletes the rows of table whose fields equal values (each deletion runs the table's
    // own delete handler). Empty lists do nothing.
    void deleteMatching(DbTable &table, const QStringList &fields, const QVariantList &values);

    // Defaults of new InfoLevel rows (the bearing settings).
    struct InfoLevelDefaults {
        double DBM1 = 15, DBM2 = 30, DBM3 = 40, DBC1 = 10, DBC2 = 25;
        int POINTS_TO_ROUND = 1;
    };
    void setInfoLevelDefaults(const InfoLevelDefaults &d) { m_infoDefaults = d; }
    const InfoLevelDefaults &infoLevelDefaults() const { return m_infoDefaults; }

    // ---- versions and folders
    static QString getDatabaseVersion(const QString &folder);
    // True when the folder holds any file of a database of any version (a Config table
    // included, even one that cannot be read).
    static bool holdsDatabaseFiles(const QString &folder);
    // Unknown version: error box, then OperationCancelled.
    QStringList versionFileList(const QString &version);
    static QString dataFileExtension(const QString &version);
    bool isDatabaseComplete(const QString &folder, const QString &version);
    bool isUsableDatabase(const QString &folder, DatabaseRole role);
    bool needsUpgrade(const QString &folder, DatabaseRole role);
    bool upgradeDatabase(const QString &folder, DatabaseRole role);
    // languageIndex 2 picks the English template, anything else the Russian one.
    bool createFromTemplate(const QString &folder, int languageIndex, bool silent);
    bool copyDatabaseFiles(const QString &source, const QString &target, const QString &caption,
                           const QString &version);
    static int readDbState(const QString &folder);
    static int readDbType(const QString &folder);
    static void writeConfig(const QString &folder, const QString &version, int crc, int state, int type);
    void importReferenceTable(const QString &source, const QString &target, ReferenceTables which);
    static QString uniqueSiblingFolder(const QString &folder, const QString &suffix);
    // Like uniqueSiblingFolder, but the folder is created here, atomically: two processes
    // asking at once (in the shared temporary folder) never get the same one. Empty when
    // no folder can be created.
    static QString createUniqueSiblingFolder(const QString &folder, const QString &suffix);
    // The template archive's file name for a language index.
    static QString templateArchiveName(int languageIndex);

private:
    void finishUnfinishedOperation();
    // Deletes the subtrees a crash left below UnfinishedCopyParent (deepest rows first, so
    // that an interrupted drop is taken up again at the next opening).
    void dropUnfinishedCopies();
    // Verifies a table before opening it, remembering sound files that have not changed.
    static bool verifiedBefore(DbTable &table, const TableDef &def, const QStringList &passwords);
    // checkAndOpenTable with the session passwords read once by the caller.
    int checkAndOpen(DbTable &table, bool verify, bool repair, const QStringList &passwords);
    void setUpTable(DbTable &table, const QString &name);
    void installEvents();
    void cascadeDelete(DbTable &table, int level);
    void showError(const QString &text);
    bool confirm(const QString &text);
    void progressText(const QString &text, int maximum);
    void progressStep();
    void copyTableRows(const QString &fromFolder, const QString &name, const QString &fromVersion,
                       const QString &toFolder, bool nameMeasurements);

    QString m_session;
    QString m_database;
    QString m_folder;
    bool m_readOnly = false;
    QString m_recoveryNotice;
    InfoLevelDefaults m_infoDefaults;
    UserPrompt *m_prompt = nullptr;
    ProgressReporter *m_progress = nullptr;
    FolderChooser *m_chooser = nullptr;
};
