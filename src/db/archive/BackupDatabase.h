#pragma once

#include <QString>

// A database taking part in a backup: its slot/role (0 working, 1 templates, 2 additional)
// and its folder (empty: none).
struct BackupDatabase {
    int role = 0;
    QString folder;
};
