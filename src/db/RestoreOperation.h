#pragma once

#include "db/archive/RestoreRequest.h"

#include <QStringList>

class BackupDatabaseAccess;
class ProgressReporter;
class UserPrompt;

// Restores a backup archive into a database folder, asking the user through UserPrompt:
// "File %s does not exist!", "Folder %s does not exist!" and, over a complete database,
// "There are data in folder %s already!\r\nIt will be deleted!". Every entry is extracted
// into the target, replacing files of the same name; other files stay. When the database
// chosen in the list is the working or additional database of the settings, that setting
// then points to the target folder and the settings are saved.
class RestoreOperation
{
public:
    RestoreOperation(UserPrompt &prompt, ProgressReporter *progress = nullptr,
                     BackupDatabaseAccess *databases = nullptr);

    // True when restored; false when a question stopped it or a file or folder is missing.
    // Archive errors throw (FileError, FormatError); nothing is written for a damaged archive.
    bool run(const RestoreRequest &request);

    // The folder restored into (after run).
    const QString &target() const { return m_target; }
    const QStringList &extracted() const { return m_extracted; }

private:
    UserPrompt &m_prompt;
    ProgressReporter *m_progress;
    BackupDatabaseAccess *m_databases;
    QString m_target;
    QStringList m_extracted;
};
