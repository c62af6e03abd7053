/*
 * Hooks server databases into the archive backup. A backup pulls the schema into a folder through
 * ServerTransfer. A restore extracts the archive with RestoreOperation into a temporary folder,
 * checks its version, then pushes it into the address's schema.
 */
#include "db/server/ServerBackup.h"

#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/RestoreOperation.h"
#include "db/TdmData.h"
#include "db/archive/PercentOnlyProgress.h"
#include "db/archive/RestoreRequest.h"
#include "db/server/PgConnection.h"
#include "db/server/ServerUri.h"

#include <QTemporaryDir>

QString ServerBackupAccess::serverDatabaseName(const QString &address)
{
    // Anything that is not a server URI counts as a folder and yields an empty name.
    return ServerUri::isUri(address) ? ServerUri::parse(address).schema() : QString();
}

void ServerBackupAccess::copyServerDatabase(const QString &address, const QString &folder, ProgressReporter &progress)
{
    PgConnection connection(ServerUri::parse(address));
    ServerTransfer::pull(connection, folder, progress);
}

std::optional<ServerTransfer::Result> ServerBackupAccess::restore(const QString &archive, const QString &address,
                                                                  UserPrompt &prompt, ProgressReporter *progress)
{
    PgConnection connection(ServerUri::parse(address));
    // The extracted copy lives only as long as scratch, so it is deleted when restore returns,
    // after the push.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw FileError(tr("No temporary folder can be made (%1).").arg(scratch.errorString()));
    RestoreRequest request;
    request.archive = archive;
    request.createNew = true;
    request.newFolder = scratch.path() + QLatin1Char('/') + connection.uri().schema() + QLatin1Char('/');
    RestoreOperation operation(prompt, progress);
    // False means a question of the restore stopped it, before anything reached the server.
    if (!operation.run(request))
        return std::nullopt;
    const QString version = TdmData::getDatabaseVersion(request.newFolder);
    if (version != DbSchema::currentVersion())
        throw DatabaseError(tr("The archive holds a database of version %1; restore it into a folder, upgrade it there "
                               "(open it, or 'orvanta-cli db upgrade'), then copy it into the server with "
                               "'orvanta-cli db push'.")
                                .arg(version),
                            archive);
    // push takes a reporter by reference; when the caller passed none, quiet receives the
    // progress.
    PercentOnlyProgress quiet(nullptr);
    return ServerTransfer::push(request.newFolder, connection, progress ? *progress : quiet);
}
