/*
 * Carries out backup plans over a list of databases. runStartupPlans, runPlans and runManual load
 * or build plans and pass each to runPlan, which picks the plan's folder and its databases by role
 * slot. backupDatabase sends a server database through a temporary copy and checks a folder
 * database, and both paths end in archiveDatabase. That function asks BackupSchedule what to make
 * and delete, writes the archive and records paths in m_made and m_deleted. Per-database problems
 * go to OnErrorLogged, while thrown errors end the whole run. The files to archive come from a
 * callback that is called only when a new archive is due.
 */
#include "db/archive/BackupRunner.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "db/archive/ArchivedDatabase.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/BackupPlans.h"
#include "db/archive/BackupSchedule.h"
#include "db/archive/PercentOnlyProgress.h"
#include "db/archive/TZLBArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

BackupRunner::BackupRunner(ProgressReporter *progress, BackupDatabaseAccess *databases)
    : m_progress(progress), m_databases(databases)
{}

void BackupRunner::logError(const QString &message) const
{
    // With no handler set, the message is dropped.
    if (OnErrorLogged)
        OnErrorLogged(message);
}

QString BackupRunner::planFolder(const BackupPlan &plan, const QString &commonFolder)
{
    // Falls back to the common folder when the flag is off, the path is empty or mkpath fails;
    // mkpath also succeeds for a folder that already exists.
    if (plan.AtDifferentFolder && !plan.DifferentFolder.isEmpty() && QDir().mkpath(plan.DifferentFolder))
        return plan.DifferentFolder;
    return commonFolder;
}

void BackupRunner::runStartupPlans(const QVector<BackupDatabase> &databases)
{
    // Reloaded first so that a backup folder changed in the settings is the one used.
    loadSettings();
    const QString common = settings().BackupFolder;
    // The result is ignored; archiveDatabase later fails on its own if the folder cannot be
    // written.
    QDir().mkpath(common);
    runPlans(BackupPlans::load(), databases, common);
}

void BackupRunner::runPlans(const QVector<BackupPlan> &plans, const QVector<BackupDatabase> &databases,
                            const QString &commonFolder)
{
    if (m_progress)
        m_progress->setText(QCoreApplication::translate("BackupRunner", "Backuping..."));
    // Plans run in order, and an exception thrown in one skips all later plans.
    for (const BackupPlan &plan : plans)
        runPlan(plan, databases, commonFolder);
}

void BackupRunner::runPlan(const BackupPlan &plan, const QVector<BackupDatabase> &databases,
                           const QString &commonFolder)
{
    const QString backupFolder = planFolder(plan, commonFolder);
    // Goes slot by slot, so a database is backed up once for each slot its role maps to, and
    // databases with an empty folder are skipped without a log entry.
    for (int slot = 0; slot < 3; ++slot) {
        if (!plan.Folders[slot])
            continue;
        for (const BackupDatabase &db : databases)
            if (DatabaseRoles::index(db.role) == slot && !db.folder.isEmpty())
                backupDatabase(plan, db.folder, backupFolder);
    }
}

// The Manual method compares only identical stamps, so a manual archive already made in the same
// second blocks a new one.
void BackupRunner::runManual(const QString &folder, const QVector<BackupDatabase> &checked, const QString &commonFolder)
{
    BackupPlan plan;
    plan.Method = BackupPlan::Manual;
    plan.AtDifferentFolder = true;
    plan.DifferentFolder = folder.left(BackupPlan::kFolderLength);
    // With about 2^30 copies, decide's drop count is negative for any realistic folder, so manual
    // backups never delete older ones.
    plan.NumberOfFiles = BackupPlan::kUnlimitedCopies;
    plan.Overwrite = false;
    for (const BackupDatabase &db : checked) {
        // A role outside slots 0 to 2 sets no slot, so its tables are still closed but runPlan
        // archives nothing for it.
        if (DatabaseRoles::index(db.role) >= 0 && DatabaseRoles::index(db.role) < 3)
            plan.Folders[DatabaseRoles::index(db.role)] = true;
        if (m_databases)
            m_databases->closeTables(db.role);
    }
    if (m_progress)
        m_progress->setText(QCoreApplication::translate("BackupRunner", "Backuping ..."));
    runPlan(plan, checked, commonFolder);
}

void BackupRunner::backupDatabase(const BackupPlan &plan, const QString &database, const QString &backupFolder)
{
    QString serverName;
    // Without database access, serverName stays empty and the name is treated as a folder.
    try {
        if (m_databases)
            serverName = m_databases->serverDatabaseName(database);
    } catch (const DatabaseError &e) {
        logError(e.message());
        // A failed lookup skips only this database; the plan's others continue.
        return;
    }
    if (!serverName.isEmpty()) {
        backupServerDatabase(plan, database, serverName, backupFolder);
        return;
    }
    // A missing database would give an empty archive that pushes good ones out.
    if (!QFileInfo(database).isDir()) {
        logError(QCoreApplication::translate("BackupRunner", "Folder %1 does not exist!").arg(database));
        return;
    }
    const QStringList files = databaseFiles(database);
    // Nor would a folder without a database: restore refuses what it gives.
    if (!ArchivedDatabase::holdsDatabase(files)) {
        logError(QCoreApplication::translate("BackupRunner", "Folder %1 holds no database: no archive is made.")
                     .arg(database));
        return;
    }
    // The callback hands back the list read above, which outlives the synchronous call.
    archiveDatabase(plan, BackupSchedule::databaseName(database), backupFolder, [&files] { return files; });
}

void BackupRunner::backupServerDatabase(const BackupPlan &plan, const QString &address, const QString &name,
                                        const QString &backupFolder)
{
    // The copy is made in the backup folder (where the archive needs room anyway) and goes
    // with this scope, whatever ends it.
    std::optional<QTemporaryDir> scratch;
    // The copy is made only inside the callback, so no server database is copied when decide wants
    // no new archive; QTemporaryDir removes the folder when scratch goes out of scope.
    archiveDatabase(plan, name, backupFolder, [&]() -> std::optional<QStringList> {
        // The leading dot keeps the scratch folder from matching isPlanArchive's "name_letter_"
        // prefix, and QTemporaryDir replaces the XXXXXX.
        scratch.emplace(QDir(backupFolder).filePath(QLatin1Char('.') + name + QStringLiteral("-copy-XXXXXX")));
        if (!scratch->isValid())
            throw FileError(QCoreApplication::translate("BackupRunner", "No temporary folder can be made in %1 (%2).")
                                .arg(backupFolder, scratch->errorString()),
                            backupFolder);
        // The copy goes into a subfolder named after the database inside the scratch folder.
        const QString copy = scratch->path() + QLatin1Char('/') + name + QLatin1Char('/');
        PercentOnlyProgress percent(m_progress);
        try {
            m_databases->copyServerDatabase(address, copy, percent);
        } catch (const OperationCancelled &) {
            // Cancellation is rethrown so that it stops the whole run rather than being logged.
            throw;
        } catch (const DatabaseError &e) {
            // As a missing folder: logged, and the plan's other databases are still backed up.
            logError(
                QCoreApplication::translate("BackupRunner", "%1 No archive of %2 is made.").arg(e.message(), name));
            // No file list means archiveDatabase deletes nothing for this database.
            return std::nullopt;
        }
        return databaseFiles(copy);
    });
}

QStringList BackupRunner::databaseFiles(const QString &folder)
{
    QStringList files;
    // Only files at the top level, hidden ones included, are taken, by absolute path and in name
    // order; subfolders are left out.
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(fi.absoluteFilePath());
    return files;
}

void BackupRunner::archiveDatabase(const BackupPlan &plan, const QString &name, const QString &backupFolder,
                                   const std::function<std::optional<QStringList>()> &files)
{
    const QDir dir(backupFolder);
    QStringList existing;
    for (const QString &fileName : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (BackupSchedule::isPlanArchive(fileName, name, plan.Method))
            existing.append(fileName);
    // Names differ only in the fixed-width yyyyMMddhhmmss stamp, so text order is oldest first,
    // the order decide expects.
    existing.sort();

    const QString newName = BackupSchedule::archiveName(name, plan.Method, clock());
    const BackupSchedule::Decision d =
        BackupSchedule::decide(existing, newName, plan.Method, plan.NumberOfFiles, plan.Overwrite);

    // A file that cannot be deleted throws FileError and stops the run; deleted paths are recorded
    // only on success.
    auto remove = [&](const QString &fileName) {
        const QString path = dir.filePath(fileName);
        if (!QFile::remove(path))
            throw FileError(QCoreApplication::translate("BackupRunner", "Unable to delete file (%1)").arg(path), path);
        m_deleted.append(path);
    };

    // Order: get the files, remove a same-named archive, write the new one, then delete the
    // replaced and surplus ones, so good archives go only after the new one is written.
    if (d.makeNew) {
        // Nothing is deleted for an archive whose files could not be had.
        const std::optional<QStringList> archived = files();
        if (!archived)
            return;
        // Same name means the same second: the old one has to go first.
        if (d.replaced == newName)
            remove(d.replaced);
        PercentOnlyProgress percent(m_progress);
        TZLBArchive archive;
        archive.CompressionLevel = fcMaximum;
        archive.CheckCRC = true;
        archive.RecursePaths = false;
        archive.SavePaths = false;
        archive.setProgressReporter(&percent);
        archive.OnErrorLogged = [this](const QString &m) { logError(m); };
        archive.create(dir.filePath(newName));
        archive.addFiles(*archived);
        archive.close();
        // Recorded only after close, so an archive whose creation throws is not listed.
        m_made.append(dir.filePath(newName));
        if (!d.replaced.isEmpty() && d.replaced != newName)
            remove(d.replaced);
    }
    // Runs even when no new archive is made, so lowering NumberOfFiles trims old archives on the
    // next run.
    for (const QString &fileName : d.toDelete)
        remove(fileName);
}
