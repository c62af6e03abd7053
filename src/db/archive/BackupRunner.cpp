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

BackupRunner::BackupRunner(ProgressReporter *progress, BackupDatabaseAccess *databases)
    : m_progress(progress), m_databases(databases)
{}

void BackupRunner::logError(const QString &message) const
{
    if (OnErrorLogged)
        OnErrorLogged(message);
}

QString BackupRunner::planFolder(const BackupPlan &plan, const QString &commonFolder)
{
    if (plan.AtDifferentFolder && !plan.DifferentFolder.isEmpty() && QDir().mkpath(plan.DifferentFolder))
        return plan.DifferentFolder;
    return commonFolder;
}

void BackupRunner::runStartupPlans(const QVector<BackupDatabase> &databases)
{
    loadSettings();
    const QString common = settings().BackupFolder;
    QDir().mkpath(common);
    runPlans(BackupPlans::load(), databases, common);
}

void BackupRunner::runPlans(const QVector<BackupPlan> &plans, const QVector<BackupDatabase> &databases,
                            const QString &commonFolder)
{
    if (m_progress)
        m_progress->setText(QCoreApplication::translate("BackupRunner", "Backuping..."));
    for (const BackupPlan &plan : plans)
        runPlan(plan, databases, commonFolder);
}

void BackupRunner::runPlan(const BackupPlan &plan, const QVector<BackupDatabase> &databases,
                           const QString &commonFolder)
{
    const QString backupFolder = planFolder(plan, commonFolder);
    for (int slot = 0; slot < 3; ++slot) {
        if (!plan.Folders[slot])
            continue;
        for (const BackupDatabase &db : databases)
            if (DatabaseRoles::index(db.role) == slot && !db.folder.isEmpty())
                backupDatabase(plan, db.folder, backupFolder);
    }
}

void BackupRunner::runManual(const QString &folder, const QVector<BackupDatabase> &checked, const QString &commonFolder)
{
    BackupPlan plan;
    plan.Method = BackupPlan::Manual;
    plan.AtDifferentFolder = true;
    plan.DifferentFolder = folder.left(BackupPlan::kFolderLength);
    plan.NumberOfFiles = BackupPlan::kUnlimitedCopies;
    plan.Overwrite = false;
    for (const BackupDatabase &db : checked) {
        if (DatabaseRoles::index(db.role) >= 0 && DatabaseRoles::index(db.role) < 3)
            plan.Folders[DatabaseRoles::index(db.role)] = true;
        if (m_databases)
            m_databases->closeTables(db.role);
    }
    if (m_progress)
        m_progress->setText(QCoreApplication::translate("BackupRunner", "Backuping ..."));
    runPlan(plan, checked, commonFolder);
}

void BackupRunner::backupDatabase(const BackupPlan &plan, const QString &databaseFolder, const QString &backupFolder)
{
    // A missing database would give an empty archive that pushes good ones out.
    if (!QFileInfo(databaseFolder).isDir()) {
        logError(QCoreApplication::translate("BackupRunner", "Folder %1 does not exist!").arg(databaseFolder));
        return;
    }
    QStringList files;
    for (const QFileInfo &fi : QDir(databaseFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(fi.absoluteFilePath());
    // Nor would a folder without a database: restore refuses what it gives.
    if (!ArchivedDatabase::holdsDatabase(files)) {
        logError(QCoreApplication::translate("BackupRunner", "Folder %1 holds no database: no archive is made.")
                     .arg(databaseFolder));
        return;
    }
    const QDir dir(backupFolder);
    QStringList existing;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (BackupSchedule::isPlanArchive(name, databaseFolder, plan.Method))
            existing.append(name);
    existing.sort();

    const QString newName = BackupSchedule::archiveName(databaseFolder, plan.Method, clock());
    const BackupSchedule::Decision d =
        BackupSchedule::decide(existing, newName, plan.Method, plan.NumberOfFiles, plan.Overwrite);

    auto remove = [&](const QString &name) {
        const QString path = dir.filePath(name);
        if (!QFile::remove(path))
            throw FileError(QCoreApplication::translate("BackupRunner", "Unable to delete file (%1)").arg(path), path);
        m_deleted.append(path);
    };

    if (d.makeNew) {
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
        archive.addFiles(files);
        archive.close();
        m_made.append(dir.filePath(newName));
        if (!d.replaced.isEmpty() && d.replaced != newName)
            remove(d.replaced);
    }
    for (const QString &name : d.toDelete)
        remove(name);
}
