/*
 * Keeps a transfer's mark file: begin writes this process's id and the backup path, end deletes
 * it, and undo, run at an opening, copies the backup over the folder when the marking process has
 * gone and the backup is a complete database.
 */
#include "db/UnfinishedTransfer.h"

#include "base/HomeFolder.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/TdmData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace UnfinishedTransfer {

namespace {

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    // Signal 0 only tests whether the process exists; EPERM means it exists but belongs to another
    // user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString markFile(const QString &folder)
{
    return HomeFolder::withSlash(folder) + QStringLiteral("Transfer.unfinished");
}

void begin(const QString &folder, const QString &backup)
{
    QSaveFile mark(markFile(folder));
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + QFile::encodeName(backup) + '\n';
    // QSaveFile writes a temporary file and renames it on commit, so a half-written mark is never
    // left behind.
    if (!mark.open(QIODevice::WriteOnly) || mark.write(text) != text.size() || !mark.commit())
        throw FileError(QCoreApplication::translate("UnfinishedTransfer", "The file %1 cannot be written: %2")
                            .arg(markFile(folder), mark.errorString()),
                        markFile(folder));
}

void end(const QString &folder) { QFile::remove(markFile(folder)); }

bool undo(TdmData &module)
{
    const QString folder = module.dataFolder();
    QFile mark(markFile(folder));
    if (!mark.exists() || !mark.open(QIODevice::ReadOnly))
        return false;
    // Missing lines read as empty: pid 0 counts as gone, and an empty backup path leads into the
    // missing-backup branch.
    const QList<QByteArray> lines = mark.readAll().split('\n');
    mark.close();
    if (processRuns(lines.value(0).toLongLong()))
        return false;
    const QString backup = QFile::decodeName(lines.value(1));
    const QString version = backup.isEmpty() ? QString() : TdmData::getDatabaseVersion(backup);
    if (version.isEmpty() || !module.isDatabaseComplete(backup, version)) {
        Log::append(QStringLiteral("A transfer into %1 did not finish and its backup %2 is missing; the database "
                                   "is left as the transfer left it.")
                        .arg(folder, backup));
        // Retrying cannot help without a backup, so the mark is removed.
        end(folder);
        return false;
    }
    // The tables hold the files open; they are closed before the copy overwrites them.
    module.closeTables();
    try {
        module.copyDatabaseFiles(
            backup, folder, QCoreApplication::translate("UnfinishedTransfer", "Restoring DB files backup"), version);
    } catch (const OrvantaError &e) {
        // The mark stays: the next opening tries again.
        Log::append(QStringLiteral("A transfer into %1 did not finish; its backup %2 could not be put back: %3")
                        .arg(folder, backup, e.message()));
        return false;
    }
    // Removed only once the copy has succeeded.
    end(folder);
    Log::append(
        QStringLiteral("A transfer into %1 did not finish; the database was restored from %2.").arg(folder, backup));
    return true;
}

} // namespace UnfinishedTransfer
