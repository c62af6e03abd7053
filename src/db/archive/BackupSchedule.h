#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Names of backup archives and which of them a plan run keeps: pure rules, no file access.
namespace BackupSchedule {

// "s", "d", "w", "m", "n" for the methods 0..4 (empty for others).
QString methodLetter(int method);
// The last name of a database folder ("/data/Plant/" -> "Plant").
QString databaseName(const QString &folder);
// "<database name>_<letter>_yyyymmddhhnnss.z".
QString archiveName(const QString &databaseFolder, int method, const QDateTime &at);
// Whether a file name is an archive of this database and method ("<name>_<letter>_*.z").
bool isPlanArchive(const QString &fileName, const QString &databaseFolder, int method);
// The 14 characters before ".z" (the time stamp), or an empty text when too short.
QString timeStamp(const QString &fileName);

// Week of a date: Y * 100 + n, where week 1 runs from 1 January to the day before the first
// Monday after it and later weeks start on Mondays.
int weekId(const QDate &date);
// Whether two time stamps fall into the same period of a method: the same day, week or
// month for methods 1..3; identical stamps for every other method.
bool samePeriod(int method, const QString &stampA, const QString &stampB);

// What a run does with the plan's existing archives (sorted oldest first).
struct Decision {
    bool makeNew = false;
    QString replaced;     // the same-period archive deleted for the new one ("" for none)
    QStringList toDelete; // the oldest archives beyond the number to keep
};
Decision decide(const QStringList &existing, const QString &newName, int method, int copies, bool overwrite);

} // namespace BackupSchedule
