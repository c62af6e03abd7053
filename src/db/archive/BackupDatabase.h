#pragma once

#include "base/DatabaseRole.h"

#include <QString>

// A database taking part in a backup: its role (working or additional; the backup plan
// keeps them by DatabaseRoles::index) and its folder or server database's address (empty:
// none).
struct BackupDatabase {
    DatabaseRole role = DatabaseRole::Working;
    QString folder;
};
