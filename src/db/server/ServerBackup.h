#pragma once

#include "db/archive/BackupDatabaseAccess.h"
#include "db/server/ServerTransfer.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class UserPrompt;

// Backups of server databases are the archives of a folder: the backup archives a copy
// pulled from the server, and a restore extracts an archive into a temporary folder that
// is then pushed into an empty or new schema. The window and orvanta-cli derive their
// BackupDatabaseAccess from this class for the backup side.
class ServerBackupAccess : public BackupDatabaseAccess
{
    Q_DECLARE_TR_FUNCTIONS(ServerBackupAccess)

public:
    // The schema of a server database's address; empty for a folder.
    QString serverDatabaseName(const QString &address) override;
    // A pull of the whole database (one consistent snapshot) into folder.
    void copyServerDatabase(const QString &address, const QString &folder, ProgressReporter &progress) override;

    // Restores the archive into the empty or new schema of address, as one transaction: a
    // failure leaves the schema as it was. Empty when a question of the restore stopped it
    // (the archive is missing or holds no database); throws DatabaseError for an archive of
    // another version, a schema that holds tables, a server that does not answer.
    static std::optional<ServerTransfer::Result> restore(const QString &archive, const QString &address,
                                                         UserPrompt &prompt, ProgressReporter *progress);
};
