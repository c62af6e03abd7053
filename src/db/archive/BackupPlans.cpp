/*
 * Converts the backup plans to and from numbered keys of the settings file's Backup section. read
 * walks plan numbers 1 to PlanCount and falls back to the struct's defaults for missing keys.
 * write clears the whole section first, then writes the count and every plan, so the file holds
 * exactly the plans given. load and save wrap the two around the settings file found through
 * HomeFolder, and methodName gives translated names for the four scheduled methods.
 */
#include "db/archive/BackupPlans.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"

#include <QCoreApplication>

namespace {

const QString kSection = QStringLiteral("Backup");
// StartAt as written; read also accepts ISO text and the day count of the old date type.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// key("Method", 3) gives "Method3"; the Folders keys then get "_0" to "_2" appended.
QString key(const char *name, int n) { return QLatin1String(name) + QString::number(n); }

// Tries the written format, then ISO text, then a day count from 30 December 1899 whose fraction
// is the time of day: "1.5" gives 31.12.1899 12:00:00.
QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // Blank or whitespace-only text means no start time.
    if (t.isEmpty())
        return QDateTime();
    QDateTime d = QDateTime::fromString(t, kDateFormat);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        bool ok = false;
        const double days = t.toDouble(&ok);
        // Zero stays invalid, so the "0" that write stores for an invalid StartAt reads back as
        // invalid; half a millisecond away from zero rounds before the cast truncates.
        if (ok && days != 0)
            d = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                    .addMSecs(qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
    }
    return d;
}

} // namespace

namespace BackupPlans {

QVector<BackupPlan> read(const IniFile &ini)
{
    QVector<BackupPlan> plans;
    // A missing or negative PlanCount leaves the loop unrun and returns no plans.
    const int count = ini.readInt(kSection, QStringLiteral("PlanCount"), 0);
    for (int n = 1; n <= count; ++n) {
        BackupPlan p;
        p.Method = ini.readInt(kSection, key("Method", n), 0);
        p.StartAt = parseDateTime(ini.value(kSection, key("StartAt", n)));
        p.Period = ini.readInt(kSection, key("Period", n), 0);
        p.AtDifferentFolder = ini.readBool(kSection, key("AtDifferentFolder", n), false);
        // Cut to 150 characters on reading as well as on writing.
        p.DifferentFolder = ini.value(kSection, key("DifferentFolder", n)).left(BackupPlan::kFolderLength);
        for (int slot = 0; slot < 3; ++slot)
            p.Folders[slot] = ini.readBool(kSection, key("Folders", n) + QStringLiteral("_%1").arg(slot), false);
        p.NumberOfFiles = ini.readInt(kSection, key("NumberOfFiles", n), 5);
        p.Overwrite = ini.readBool(kSection, key("Overwrite", n), false);
        plans.append(p);
    }
    return plans;
}

void write(IniFile &ini, const QVector<BackupPlan> &plans)
{
    // Clearing first removes the keys of plans numbered above the new count.
    ini.removeSection(kSection);
    ini.writeInt(kSection, QStringLiteral("PlanCount"), int(plans.size()));
    for (int n = 1; n <= plans.size(); ++n) {
        const BackupPlan &p = plans.at(n - 1);
        ini.writeInt(kSection, key("Method", n), p.Method);
        ini.setValue(kSection, key("StartAt", n),
                     p.StartAt.isValid() ? p.StartAt.toString(kDateFormat) : QStringLiteral("0"));
        ini.writeInt(kSection, key("Period", n), p.Period);
        ini.writeBool(kSection, key("AtDifferentFolder", n), p.AtDifferentFolder);
        ini.setValue(kSection, key("DifferentFolder", n), p.DifferentFolder.left(BackupPlan::kFolderLength));
        for (int slot = 0; slot < 3; ++slot)
            ini.writeBool(kSection, key("Folders", n) + QStringLiteral("_%1").arg(slot), p.Folders[slot]);
        ini.writeInt(kSection, key("NumberOfFiles", n), p.NumberOfFiles);
        ini.writeBool(kSection, key("Overwrite", n), p.Overwrite);
    }
}

QVector<BackupPlan> load() { return read(IniFile(HomeFolder::settingsFile())); }

bool save(const QVector<BackupPlan> &plans, QString *error)
{
    IniFile ini(HomeFolder::settingsFile());
    write(ini, plans);
    // Nothing reaches disk before this call; the result is whatever IniFile::save reports.
    return ini.save(error);
}

QString methodName(int method)
{
    switch (method) {
    case BackupPlan::EveryStart:
        return QCoreApplication::translate("BackupPlans", "every start");
    case BackupPlan::EveryDay:
        return QCoreApplication::translate("BackupPlans", "every day");
    case BackupPlan::EveryWeek:
        return QCoreApplication::translate("BackupPlans", "every week");
    case BackupPlan::EveryMonth:
        return QCoreApplication::translate("BackupPlans", "every month");
    // Manual (4) and any unknown number give an empty name.
    default:
        return QString();
    }
}

} // namespace BackupPlans
