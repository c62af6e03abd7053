/*
 * Restores a backup archive into a database folder in checked stages. It validates the archive
 * path and the target folder, recovers or refuses a folder left by an unfinished operation or
 * holding an unreadable database, and asks before overwriting a complete database. Only then is
 * the archive opened and every entry extracted under an UnfinishedOperation that can put replaced
 * files back. A restore into another folder than the chosen one finally repoints the matching
 * settings entry; each refusal is shown through UserPrompt and returns false, while archive and
 * settings failures throw.
 */
#include "db/RestoreOperation.h"

#include "base/HomeFolder.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/archive/ArchivedDatabase.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/PercentOnlyProgress.h"
#include "db/archive/TZLBArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Both paths must be nonempty, and they match after QDir::cleanPath, so "a/b/" and "a/b" name one
// folder.
bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// An archive without the plants' table is no backup of a database.
bool holdsDatabase(const TZLBArchive &archive)
{
    QStringList names;
    // Only the entry names are collected; ArchivedDatabase decides from them whether they form a
    // database.
    for (int i = 0; i < archive.count(); ++i)
        names << archive.entry(i).FileName;
    return ArchivedDatabase::holdsDatabase(names);
}

} // namespace

RestoreOperation::RestoreOperation(UserPrompt &prompt, ProgressReporter *progress, BackupDatabaseAccess *databases)
    : m_prompt(prompt), m_progress(progress), m_databases(databases)
{}

bool RestoreOperation::run(const RestoreRequest &request)
{
    // Cleared first so extracted lists only the files of this run, even when it stops early.
    m_extracted.clear();
    QString archiveName = request.archive;
    // Double quotes are stripped from the path, so a quoted file name is found.
    archiveName.remove(QLatin1Char('"'));
    if (archiveName.isEmpty() || !QFileInfo(archiveName).isFile()) {
        m_prompt.ask(UserPrompt::Kind::Warning,
                     QCoreApplication::translate("RestoreOperation", "File %1 does not exist!").arg(archiveName),
                     UserPrompt::Cancel);
        return false;
    }

    m_target = request.selectedFolder;
    bool created = false;
    bool restored = false;
    if (request.createNew) {
        // A new database that cannot be made must not turn into a restore over the chosen one.
        m_target = request.newFolder;
        created = !m_target.isEmpty() && !QFileInfo::exists(m_target) && QDir().mkpath(m_target);
    }
    // A refused or failed restore leaves no empty folder behind.
    const auto removeCreated = qScopeGuard([&] {
        if (created && !restored)
            QDir().rmdir(m_target);
    });
    if (m_target.isEmpty() || !QFileInfo(m_target).isDir()) {
        m_prompt.ask(UserPrompt::Kind::Warning,
                     QCoreApplication::translate("RestoreOperation", "Folder %1 does not exist!").arg(m_target),
                     UserPrompt::Cancel);
        return false;
    }
    // A database left half changed is put back first; one that another program is changing,
    // or one this program cannot read, is not written over.
    QString busy;
    // busy receives the message shown when another program is working in the folder or recovery
    // failed.
    const UnfinishedOperation::Recovery before = UnfinishedOperation::recover(m_target, &busy);
    if (before == UnfinishedOperation::Recovery::Running || before == UnfinishedOperation::Recovery::Failed) {
        m_prompt.ask(UserPrompt::Kind::Warning, busy, UserPrompt::Cancel);
        return false;
    }
    if (TdmData::holdsDatabaseFiles(m_target)) {
        const QString version = TdmData::getDatabaseVersion(m_target);
        if (!DbSchema::isKnownVersion(version)) {
            m_prompt.ask(UserPrompt::Kind::Warning,
                         QCoreApplication::translate("RestoreOperation",
                                                     "The folder %1 holds a database this program cannot read (version "
                                                     "\"%2\"): its Config table is damaged or of an unknown version. "
                                                     "It is not written over; restore into another folder, or move its "
                                                     "files away first.")
                             .arg(m_target, version),
                         UserPrompt::Cancel);
            return false;
        }
    }
    if (m_databases && m_databases->isCompleteDatabase(m_target)) {
        const UserPrompt::Button b =
            m_prompt.ask(UserPrompt::Kind::Warning,
                         QCoreApplication::translate("RestoreOperation",
                                                     "There are data in folder %1 already!\r\nIt will be deleted!")
                             .arg(m_target),
                         UserPrompt::Ok | UserPrompt::Cancel);
        // Any answer but Ok stops the restore before the archive is opened.
        if (b != UserPrompt::Ok)
            return false;
    }

    TZLBArchive archive;
    archive.CheckCRC = true;
    PercentOnlyProgress percent(m_progress);
    archive.setProgressReporter(&percent);
    // Each extracted file name is collected for extracted().
    archive.OnFileExtracted = [this](const QString &f) { m_extracted.append(f); };
    // Opened (and its CRC checked) before the database is touched.
    archive.open(archiveName);
    if (!holdsDatabase(archive)) {
        m_prompt.ask(
            UserPrompt::Kind::Warning,
            QCoreApplication::translate("RestoreOperation", "The archive %1 holds no database.").arg(archiveName),
            UserPrompt::Cancel);
        return false;
    }
    if (m_progress)
        m_progress->setText(QCoreApplication::translate("RestoreOperation", "Restoring ..."));
    // The chosen database's tables are closed only when restoring over it; a newly created folder
    // has none open.
    if (m_databases && request.selectedRole != DatabaseRole::None && !request.createNew)
        m_databases->closeTables(request.selectedRole);
    {
        // All or nothing: the files replaced are kept aside until every entry is out, and
        // a restore that stops (an error, Stop, a killed process) puts them back.
        UnfinishedOperation operation(m_target, QCoreApplication::translate("RestoreOperation", "restore"));
        const QString folder = QFileInfo(m_target).absoluteFilePath();
        QStringList made;
        // Entries without a file in the target yet are registered as created; files that exist are
        // moved aside only when extraction is about to replace them and they lie directly in the
        // target folder.
        for (int i = 0; i < archive.count(); ++i) {
            const QString name = archive.entry(i).FileName;
            if (!QFileInfo::exists(QDir(folder).filePath(name)))
                made << name;
        }
        operation.willCreate(made);
        archive.OnReplaceFile = [&](const QString &file, bool &) {
            if (QFileInfo(file).absolutePath() == folder)
                operation.moveAside(QFileInfo(file).fileName());
        };
        try {
            archive.extractAll(m_target);
        } catch (...) {
            // undo runs before the exception is rethrown, so the caller still gets the extraction
            // error.
            operation.undo();
            throw;
        }
        archive.close();
        // The operation is finished only after every entry is out and the archive is closed.
        operation.finish();
    }
    restored = true;

    // A setting moves only when the target differs from the chosen folder, as after createNew:
    // DataFolder is checked before AnotherFolder, and the new path gets a trailing slash. A failed
    // save throws FileError although the files are already restored.
    if (!request.selectedFolder.isEmpty() && !sameFolder(request.selectedFolder, m_target)) {
        SettingsRecord &s = settings();
        bool changed = false;
        if (sameFolder(request.selectedFolder, s.DataFolder)) {
            s.DataFolder = HomeFolder::withSlash(m_target);
            changed = true;
        } else if (sameFolder(request.selectedFolder, s.AnotherFolder)) {
            s.AnotherFolder = HomeFolder::withSlash(m_target);
            changed = true;
        }
        QString error;
        if (changed && !saveSettings(&error))
            throw FileError(error, HomeFolder::settingsFile());
    }
    return true;
}
