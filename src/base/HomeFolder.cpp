/*
 * Resolves the program's home folder from an environment variable, or a default under the user's
 * home. It creates the folder and builds fixed file and folder names inside it. It also lists the
 * folders searched for shipped files, in order, and returns the first existing match. Every folder
 * path returned ends in a slash.
 */
#include "base/HomeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace HomeFolder {

QString withSlash(const QString &folder)
{
    // An empty path stays empty instead of becoming "/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString path()
{
    // Unset and empty values both fall back to the default.
    QString home = qEnvironmentVariable("ORVANTA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share/orvanta");
    // A relative value is resolved against the current directory. mkpath runs on every call, and
    // its result is not checked.
    home = QDir::cleanPath(QDir(home).absolutePath());
    QDir().mkpath(home);
    return withSlash(home);
}

QString settingsFile() { return path() + QStringLiteral("Orvanta.ini"); }
QString logFile() { return path() + QStringLiteral("Orvanta.log"); }
QString tempFolder() { return path() + QStringLiteral("Temp/"); }
QString overrideTranslationFile() { return path() + QStringLiteral("Orvanta.SIL"); }

QStringList shippedFileFolders()
{
    QStringList folders {path()};
    QString appDir;
    // applicationDirPath() needs an application object; without one, only the home folder is
    // searched.
    if (QCoreApplication::instance())
        appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        folders << QDir::cleanPath(appDir + QStringLiteral("/../share/orvanta"));
        folders << appDir;
        // Build tree: executables live in build/src, tools write into build/share.
        folders << QDir::cleanPath(appDir + QStringLiteral("/../share"));
        folders << QDir::cleanPath(appDir + QStringLiteral("/../../share"));
    }
    for (QString &f : folders)
        f = withSlash(f);
    // Duplicates are removed after the slashes are added, so equal folders compare equal. The
    // first occurrence is kept, so the search order holds.
    folders.removeDuplicates();
    return folders;
}

QString findShippedFile(const QString &fileName)
{
    for (const QString &folder : shippedFileFolders()) {
        const QString candidate = folder + fileName;
        // The first folder in list order wins, so a file in the home folder is preferred over one
        // in an install or build folder.
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

} // namespace HomeFolder
