/*
 * This base knows no server databases and takes every address as a folder, so it returns no server
 * name and copying always throws DatabaseError.
 */
#include "db/archive/BackupDatabaseAccess.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>

QString BackupDatabaseAccess::serverDatabaseName(const QString &) { return QString(); }

void BackupDatabaseAccess::copyServerDatabase(const QString &address, const QString &, ProgressReporter &)
{
    throw DatabaseError(
        QCoreApplication::translate("BackupDatabaseAccess", "%1 is not a database folder.").arg(address), address);
}
