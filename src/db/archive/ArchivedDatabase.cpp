/*
 * Recognises a database by any file named Factory with suffix DAT or DB, case ignored.
 */
#include "db/archive/ArchivedDatabase.h"

#include <QFileInfo>

#include <algorithm>

namespace ArchivedDatabase {

bool holdsDatabase(const QStringList &fileNames)
{
    return std::any_of(fileNames.begin(), fileNames.end(), [](const QString &name) {
        const QFileInfo file(name);
        const QString suffix = file.suffix();
        // completeBaseName keeps everything before the last dot, so "Factory.old.DAT" does not
        // count.
        return file.completeBaseName().compare(QLatin1String("Factory"), Qt::CaseInsensitive) == 0
               && (suffix.compare(QLatin1String("DAT"), Qt::CaseInsensitive) == 0
                   || suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0);
    });
}

} // namespace ArchivedDatabase
