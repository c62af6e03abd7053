/*
 * Holds the naming and retention rules for backup archives, without file access. An archive name
 * is the database name, the method letter and a 14-digit local time stamp ending in ".z".
 * isPlanArchive and timeStamp read that name back, and samePeriod compares two stamps by day, week
 * or month, or for identity. decide combines these to choose whether to make a new archive, which
 * same-period one it replaces and which oldest ones go.
 */
#include "db/archive/BackupSchedule.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMddhhmmss");
const QLatin1String kExtension(".z");

QDateTime parseStamp(const QString &stamp) { return QDateTime::fromString(stamp, kStampFormat); }

} // namespace

namespace BackupSchedule {

QString methodLetter(int method)
{
    static const char *letters[] = {"s", "d", "w", "m", "n"};
    // Any method outside 0 to 4 gives an empty letter, so names and prefixes get two underscores
    // in a row.
    return method >= 0 && method < 5 ? QString::fromLatin1(letters[method]) : QString();
}

// cleanPath drops the trailing slash, without which fileName would be empty.
QString databaseName(const QString &folder) { return QFileInfo(QDir::cleanPath(folder)).fileName(); }

QString archiveName(const QString &databaseFolder, int method, const QDateTime &at)
{
    return databaseName(databaseFolder) + QLatin1Char('_') + methodLetter(method) + QLatin1Char('_')
           + at.toString(kStampFormat) + kExtension;
}

bool isPlanArchive(const QString &fileName, const QString &databaseFolder, int method)
{
    const QString prefix = databaseName(databaseFolder) + QLatin1Char('_') + methodLetter(method) + QLatin1Char('_');
    // The size check stops a name that is only the prefix with ".z" from counting as an archive.
    return fileName.size() >= prefix.size() + kExtension.size() && fileName.startsWith(prefix)
           && fileName.endsWith(kExtension);
}

QString timeStamp(const QString &fileName)
{
    if (fileName.size() < 14 + kExtension.size() || !fileName.endsWith(kExtension))
        return QString();
    // Takes the last 14 characters before ".z" without checking that they are digits; parseStamp
    // rejects anything else later.
    return fileName.mid(fileName.size() - kExtension.size() - 14, 14);
}

int weekId(const QDate &date)
{
    const QDate jan1(date.year(), 1, 1);
    // The first Monday after 1 January (a year that starts on a Monday: 8 January).
    const QDate firstMonday = jan1.addDays(8 - jan1.dayOfWeek());
    // Continuing that year: 4 January is week 1, 5 January is week 2 + 0 = 2, 12 January is week
    // 3.
    const int week = date < firstMonday ? 1 : 2 + int(firstMonday.daysTo(date) / 7);
    // Weeks restart on 1 January, so the days of a calendar week that spans New Year fall into two
    // different ids.
    return date.year() * 100 + week;
}

bool samePeriod(int method, const QString &stampA, const QString &stampB)
{
    const QDateTime a = parseStamp(stampA);
    const QDateTime b = parseStamp(stampB);
    // An unparsable stamp never matches for day, week or month, so those plans then always make a
    // new archive.
    if (method >= 1 && method <= 3 && (!a.isValid() || !b.isValid()))
        return false;
    switch (method) {
    case 1:
        return a.date() == b.date();
    case 2:
        return weekId(a.date()) == weekId(b.date());
    case 3:
        return a.date().year() == b.date().year() && a.date().month() == b.date().month();
    default:
        // Every start, manual and unknown methods match only an identical, non-empty stamp.
        return !stampA.isEmpty() && stampA == stampB;
    }
}

Decision decide(const QStringList &existing, const QString &newName, int method, int copies, bool overwrite)
{
    Decision d;
    const QString stamp = timeStamp(newName);
    // Only the first (oldest) archive of the same period is found; any later ones of that period
    // are left to the count limit.
    qsizetype same = -1;
    for (qsizetype i = 0; i < existing.size() && same < 0; ++i)
        if (samePeriod(method, timeStamp(existing.at(i)), stamp))
            same = i;
    const qsizetype count = existing.size();
    QStringList rest = existing;
    qsizetype drop = 0;
    if (same < 0) {
        d.makeNew = true;
        // Leaves copies archives counting the new one: with 5 existing and copies 5, drop is 1 and
        // the oldest goes.
        drop = count + 1 - copies;
    } else if (overwrite) {
        d.makeNew = true;
        d.replaced = rest.takeAt(same);
        // The replaced one is already out of rest, so 5 existing with copies 5 gives drop 0 and
        // still ends at 5.
        drop = count - copies;
    } else {
        drop = count - copies;
    }
    // A negative drop deletes nothing, and rest.size() caps it, so copies 0 deletes at most every
    // old archive.
    for (qsizetype i = 0; i < drop && i < rest.size(); ++i)
        d.toDelete.append(rest.at(i));
    return d;
}

} // namespace BackupSchedule
