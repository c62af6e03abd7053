/*
 * Decides whether a database folder may serve its role and opens its tables, rebuilding the device
 * database from the template of the active language unless its seal shows the files unchanged
 * since they were made. prepare records in m_made that it built the database, and open writes the
 * seal only after the new tables opened with verification, so a build that never opened stays
 * unsealed and is made again next time.
 */
#include "db/RoleDatabaseOpener.h"

#include "base/DatabaseRole.h"
#include "base/Language.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerUri.h"

#include "base/HomeFolder.h"
#include "base/SavedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <utility>

bool RoleDatabaseOpener::qualifies() const
{
    if (m_role == DatabaseRole::Device)
        return true;
    if (m_role != DatabaseRole::Working && m_role != DatabaseRole::Additional)
        return false;
    // requireDatabase throws unless the server holds a complete database of this version, so
    // reaching the return means the folder qualifies.
    if (ServerUri::isUri(m_folder)) {
        // Nothing is opened, let alone written, unless the schema holds a database of this
        // version with every table.
        ServerSchema::requireDatabase(ServerUri::parse(m_folder));
        return true;
    }
    // A usable database that needs no upgrade, with its version read once: reading it opens
    // the Config table.
    const QString version = TdmData::getDatabaseVersion(m_folder);
    // The version is read once and used for both tests; it must be at least the current version,
    // so a database that needs an upgrade does not qualify.
    return m_module.isDatabaseComplete(m_folder, version)
           && DbSchema::compareVersions(version, DbSchema::currentVersion()) >= 0;
}

void RoleDatabaseOpener::prepare(bool rebuild)
{
    if (m_role != DatabaseRole::Device)
        return;
    QDir().mkdir(QDir::cleanPath(m_folder));
    if (!rebuild)
        return;
    if (!m_module.tablesOpen()) {
        QFile sealed(sealFile());
        // The stored seal must equal the current one byte for byte; then the files are kept and
        // only the data folder is set.
        if (sealed.open(QIODevice::ReadOnly) && sealed.readAll() == seal().toUtf8()) {
            m_module.closeTables();
            m_module.setDataFolder(m_folder);
            return;
        }
    }
    m_module.closeTables();
    // The old seal is removed before rebuilding, so a rebuild that throws leaves no seal
    // describing the new files.
    QFile::remove(sealFile());
    m_module.createFromTemplate(m_folder, Language::instance().active(), true);
    m_module.setDataFolder(m_folder);
    m_made = true;
}

bool RoleDatabaseOpener::open()
{
    if (m_module.tablesOpen())
        return true;
    if (!m_module.openTablesChecked())
        return false;
    // Without a seal the next start makes the database anew, as it always did.
    if (std::exchange(m_made, false))
        saveFileIfChanged(sealFile(), seal().toUtf8());
    return true;
}

// cleanPath drops the trailing slash, so "/data/device/" gives "/data/device.seal", beside the
// folder; writing it therefore does not change the listing that seal() reads.
QString RoleDatabaseOpener::sealFile() const { return QDir::cleanPath(m_folder) + QStringLiteral(".seal"); }

QString RoleDatabaseOpener::seal() const
{
    const int language = Language::instance().active();
    const QFileInfo archive(HomeFolder::findShippedFile(TdmData::templateArchiveName(language)));
    QString text = QStringLiteral("%1\n%2 %3 %4\n")
                       .arg(language)
                       .arg(archive.absoluteFilePath())
                       .arg(archive.size())
                       .arg(archive.lastModified().toMSecsSinceEpoch());
    // Every file of the folder, hidden ones included, is listed by name with its size and
    // modification time, so adding, removing or touching a file changes the text.
    for (const QFileInfo &f : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        text += QStringLiteral("%1 %2 %3\n").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    return text;
}
