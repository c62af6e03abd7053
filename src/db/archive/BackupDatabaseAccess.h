#pragma once

#include "base/DatabaseRole.h"

#include <QString>

class ProgressReporter;

// What backup and restore need from the database modules, which they cannot reach
// themselves: the main window (or the command-line tool) implements it.
class BackupDatabaseAccess
{
public:
    virtual ~BackupDatabaseAccess() = default;
    // Closes every table of the module of this role (0 working, 2 additional) before its
    // folder is archived or overwritten.
    virtual void closeTables(DatabaseRole role) = 0;
    // True when the folder holds a complete database of its own version.
    virtual bool isCompleteDatabase(const QString &folder) = 0;

    // A database that is not a folder but the address of a server database. The name its
    // archives carry, or an empty text when address names a folder (all this base knows).
    // An address that is not valid throws DatabaseError.
    virtual QString serverDatabaseName(const QString &address);
    // Copies the server database at address into folder (new or empty), whole and as one
    // consistent state. Throws DatabaseError (the server does not answer ...) and
    // OperationCancelled.
    virtual void copyServerDatabase(const QString &address, const QString &folder, ProgressReporter &progress);
};
