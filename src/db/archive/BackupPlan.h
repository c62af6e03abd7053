#pragma once

#include "base/DatabaseRole.h"

#include <QDateTime>
#include <QString>

// One backup plan of the settings file's [Backup] section.
struct BackupPlan {
    enum Method { EveryStart = 0, EveryDay = 1, EveryWeek = 2, EveryMonth = 3, Manual = 4 };

    int Method = EveryStart;
    QDateTime StartAt;                       // stored and edited only; invalid = 0
    int Period = 0;                          // stored and edited only
    bool AtDifferentFolder = false;          // use DifferentFolder instead of the common backup folder
    QString DifferentFolder;                 // at most 150 characters
    bool Folders[3] = {false, false, false}; // by DatabaseRole: working, templates (unused), additional
    int NumberOfFiles = 5;                   // archives of this plan and database to keep
    bool Overwrite = false;                  // replace the archive of the same period

    static constexpr int kFolderLength = 150;
    static constexpr int kUnlimitedCopies = (1 << 30) - 1;
};
