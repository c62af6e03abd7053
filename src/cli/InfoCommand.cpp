/*
 * Implements the info command. It prints the home folder, settings file and log file paths, then
 * the data, additional and backup folders from the settings, the data folder's database version
 * and the active language. Last, it prints where each shipped template file was found. It takes no
 * positional arguments and only reads.
 */
#include "base/HomeFolder.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "db/TdmData.h"

#include <QDir>

namespace {

QString databaseVersionText(const QString &folder)
{
    // A missing folder shows as "-" without asking the database layer for a version.
    if (!QDir(folder).exists())
        return QStringLiteral("-");
    const QString version = TdmData::getDatabaseVersion(folder);
    // An existing folder whose version comes back empty is reported as holding no database.
    return version.isEmpty() ? QStringLiteral("(no database)") : version;
}

int runInfo(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 0, 0);
    const SettingsRecord &s = settings();
    ctx.out << "Home folder:        " << HomeFolder::path() << '\n'
            << "Settings file:      " << HomeFolder::settingsFile() << '\n'
            << "Log file:           " << HomeFolder::logFile() << '\n'
            << "Data folder:        " << s.DataFolder << (QDir(s.DataFolder).exists() ? "" : " (missing)") << '\n'
            << "Database version:   " << databaseVersionText(s.DataFolder) << '\n'
            << "Additional folder:  " << (s.AnotherFolder.isEmpty() ? QStringLiteral("(none)") : s.AnotherFolder)
            << '\n'
            << "Backup folder:      " << s.BackupFolder << '\n'
            << "Language:           " << (s.ActiveLanguage == 1 ? "Russian (1)" : "English (2)") << '\n';
    // Both language templates are looked up whatever the active language is; one that is not found
    // prints "not found".
    for (const char *name : {"OrvantaDataEn.z", "OrvantaDataRu.z"}) {
        const QString found = HomeFolder::findShippedFile(QString::fromLatin1(name));
        ctx.out << "Template " << name << ": " << (found.isEmpty() ? QStringLiteral("not found") : found) << '\n';
    }
    return CliOk;
}

const CliRegistration reg({QStringLiteral("info"), QStringLiteral("Show the folders, settings and templates in use"),
                           QString(), runInfo});

} // namespace
