#pragma once

#include "base/DatabaseRole.h"

#include <QString>

// What the restore page asks for.
struct RestoreRequest {
    QString archive;                                // the backup file to restore (double quotes are removed)
    QString selectedFolder;                         // folder of the database chosen in the list ("" for none)
    DatabaseRole selectedRole = DatabaseRole::None; // its role: working, additional or none
    bool createNew = false;                         // restore into newFolder instead
    QString newFolder;
};
