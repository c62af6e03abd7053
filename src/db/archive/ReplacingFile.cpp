/*
 * Creates a scratch file under a random hidden name beside the target. On commit it flushes,
 * closes, removes the target's SQLite journals and renames the scratch file over the target. Any
 * failure removes the scratch file. The destructor discards a scratch file that was opened and
 * never committed.
 */
#include "db/archive/ReplacingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed && m_file.isOpen()) {
        m_file.close();
        QFile::remove(m_file.fileName());
    }
}

bool ReplacingFile::open()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    // Tries up to 16 random base-36 names. If open fails on a name that does not exist, the
    // failure is not a name clash, so retrying cannot help.
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(folder + QStringLiteral("/.zlb")
                           + QString::number(QRandomGenerator::global()->generate64(), 36));
        // NewOnly: never reuse an existing name; the umask decides the permissions.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Copies the target's permissions onto the scratch file, and the rename keeps them.
            if (QFileInfo::exists(m_target))
                m_file.setPermissions(QFile::permissions(m_target));
            return true;
        }
        if (!m_file.exists())
            return false;
    }
    return false;
}

bool ReplacingFile::commit()
{
    if (!m_file.isOpen())
        return false;
    // flush() is checked before close(), which reports no result. error() then catches a failure
    // during the close.
    const bool flushed = m_file.flush();
    m_file.close();
    // std::rename replaces an existing target in one step on POSIX. The journals are removed
    // before it, so no step after the rename can fail.
    if (!flushed || m_file.error() != QFileDevice::NoError || !removeJournalsOf(m_target)
        || std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData())
               != 0) {
        QFile::remove(m_file.fileName());
        return false;
    }
    m_committed = true;
    return true;
}

bool ReplacingFile::removeJournalsOf(const QString &file)
{
    bool removed = true;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = file + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            removed = false;
    }
    return removed;
}
