#pragma once

#include <QFile>
#include <QString>

// Writes a file under a scratch name in the target's folder and renames it over the target
// on commit(), so a failed write never leaves half a file under the real name. Unlike
// QSaveFile it does not sync every file to disk: extraction writes many large files and the
// archive itself stays the safe copy. An uncommitted scratch file is removed.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the scratch file (permissions as a new file gets them, or the target's).
    bool open();
    QFile &device() { return m_file; }
    // Closes and renames over the target; false when either fails. Journals left beside the
    // target by a writer that crashed are removed first: they belong to the old file, and
    // SQLite would roll them back into the new one.
    bool commit();

    // Removes the SQLite journals of file ("-journal", "-wal", "-shm"); false when one
    // stays.
    static bool removeJournalsOf(const QString &file);

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};
