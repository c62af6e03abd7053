#pragma once

#include "base/DatabaseRole.h"

#include <QString>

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
};
