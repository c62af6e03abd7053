#pragma once

#include <QString>

// What the restore page asks for.
struct RestoreRequest {
    QString archive;        // the backup file to restore (double quotes are removed)
    QString selectedFolder; // folder of the database chosen in the list ("" for none)
    int selectedRole = -1;  // its role: 0 working, 2 additional, -1 none
    bool createNew = false; // restore into newFolder instead
    QString newFolder;
};
