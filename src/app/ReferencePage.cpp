/*
 * Looks for the reference page first beside the installed program and then at the source-tree path
 * fixed at build time. The first candidate that is an existing file wins.
 */
#include "app/ReferencePage.h"

#include "app/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ReferencePage {

QString installedPath()
{
    // cleanPath collapses the relative parts of the build-time path, so the path shown in the
    // missing-file message reads plainly.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(BuildInfo::installedReference));
}

QString find()
{
    for (const QString &candidate : {installedPath(), QString::fromUtf8(BuildInfo::sourceReference)})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

} // namespace ReferencePage
