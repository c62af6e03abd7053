#pragma once

#include "db/archive/BackupDatabase.h"
#include "db/archive/BackupPlan.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class BackupDatabaseAccess;
class ProgressReporter;

// Runs backup plans: for each database of a plan, lists the plan's archives in its backup
// folder, makes a new archive unless one of the same period is kept, and deletes the oldest
// beyond the number of copies. The new archive is written before anything is deleted.
// A database is a folder or the address of a server database, which is copied into a
// temporary folder in the backup folder and archived as a folder (named like its schema).
// Failures throw (FileError, FormatError, OperationCancelled) and stop the run; a database
// that cannot be had (a folder missing, a server that does not answer) is logged and skipped.
class BackupRunner
{
public:
    explicit BackupRunner(ProgressReporter *progress = nullptr, BackupDatabaseAccess *databases = nullptr);

    // The start-up run: reloads the settings, creates the common backup folder when
    // missing and runs every plan of [Backup] over the given databases.
    void runStartupPlans(const QVector<BackupDatabase> &databases);
    // Runs plans with an explicit common backup folder (no settings access).
    void runPlans(const QVector<BackupPlan> &plans, const QVector<BackupDatabase> &databases,
                  const QString &commonFolder);
    void runPlan(const BackupPlan &plan, const QVector<BackupDatabase> &databases, const QString &commonFolder);
    // The manual backup into folder (cut to 150 characters) of the checked databases, whose
    // tables are closed first; copies unlimited, no overwrite.
    void runManual(const QString &folder, const QVector<BackupDatabase> &checked, const QString &commonFolder);

    // The backup folder of a plan: its own folder when set and it exists or can be made,
    // else the common one.
    static QString planFolder(const BackupPlan &plan, const QString &commonFolder);

    // Archives written and deleted so far (full paths).
    const QStringList &made() const { return m_made; }
    const QStringList &deleted() const { return m_deleted; }

    // Problems that do not stop the run (a file skipped, a database folder missing, a
    // server database that cannot be copied).
    std::function<void(const QString &message)> OnErrorLogged;
    // The time used for new archive names (tests set it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    // database: a folder, or a server database's address (through BackupDatabaseAccess).
    void backupDatabase(const BackupPlan &plan, const QString &database, const QString &backupFolder);
    void backupServerDatabase(const BackupPlan &plan, const QString &address, const QString &name,
                              const QString &backupFolder);
    // Makes the plan's new archive of the database name, when one is due, of the files that
    // files() gives (asked only then; none: no archive), and deletes the archives beyond
    // the copies kept.
    void archiveDatabase(const BackupPlan &plan, const QString &name, const QString &backupFolder,
                         const std::function<std::optional<QStringList>()> &files);
    static QStringList databaseFiles(const QString &folder);
    void logError(const QString &message) const;

    ProgressReporter *m_progress;
    BackupDatabaseAccess *m_databases;
    QStringList m_made;
    QStringList m_deleted;
};
