/*
 * Loads and stores what the settings dialog edits, and checks a record's folders before it is
 * stored. load and store move the record, the coefficient tables and the backup plans between the
 * settings in use and the settings file. checkFolders asks through the given UserPrompt and
 * returns the first field the user must correct, or FolderField::None when the record may be
 * stored.
 */
#include "db/SettingsStore.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/UserPrompt.h"
#include "db/DatabaseFolderChecks.h"
#include "db/archive/BackupPlans.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace SettingsStore {

namespace {
// The texts are the settings dialog's own.
QString text(const char *source) { return QCoreApplication::translate("SettingsDialog", source); }
} // namespace

EditableSettings load()
{
    // LoadCoefficients runs first so that currentCoefficients returns the tables just read from
    // the file.
    LoadCoefficients();
    return {settings(), currentCoefficients(), BackupPlans::load()};
}

bool store(const EditableSettings &edited, QString *error)
{
    // The record is in use from here on, even when the save below fails.
    settings() = edited.record;
    // All three parts go into one IniFile, and the file is written by a single save.
    IniFile ini(HomeFolder::settingsFile());
    edited.coefficients.writeTo(ini);
    writeSettingsRecord(ini, settings());
    BackupPlans::write(ini, edited.plans);
    if (!ini.save(error))
        return false;
    // The tables are applied only after a successful save, so a failed write keeps the old tables
    // in use.
    SetCoefficients(edited.coefficients);
    return true;
}

void setCorrectionCurve(CoefficientTables &tables, QVector<QPair<double, double>> points)
{
    // Pairs sort by limit, then by coefficient: (5, 0.9), (1, 1.1) gives limits [1, 5] and
    // coefficients [1.1, 0.9]. Duplicate limits are kept.
    std::sort(points.begin(), points.end());
    tables.ccLimits.clear();
    tables.ccCoefficients.clear();
    for (const auto &p : points) {
        tables.ccLimits << p.first;
        tables.ccCoefficients << p.second;
    }
}

bool sameFolder(const QString &a, const QString &b)
{
    // A blank text matches nothing, so two empty folder fields never count as the same folder.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    // cleanPath drops a trailing separator, so "C:/Data/" and "c:/data" compare equal. The
    // comparison ignores case on every platform.
    return QDir::cleanPath(a.trimmed()).compare(QDir::cleanPath(b.trimmed()), Qt::CaseInsensitive) == 0;
}

FolderField checkFolders(const SettingsRecord &record, const DatabaseFolderChecks &checks, UserPrompt &prompt)
{
    const QString backup = record.BackupFolder.trimmed();
    // Only a backup folder that is given but missing is checked.
    if (!backup.isEmpty() && !QDir(backup).exists()) {
        const QString question = text(
            QT_TRANSLATE_NOOP("SettingsDialog", "The folder %1 you choose does not exists!\r\nDo you want create it?"));
        if (prompt.ask(UserPrompt::Kind::Confirmation, question.arg(backup), UserPrompt::Yes | UserPrompt::No)
            != UserPrompt::Yes)
            return FolderField::BackupFolder;
        // QDir::mkdir creates one directory only, so the parent must already exist.
        if (!QDir().mkdir(QDir::cleanPath(backup))) {
            prompt.ask(UserPrompt::Kind::Error,
                       text(QT_TRANSLATE_NOOP("SettingsDialog", "The folder %1 could not be created.")).arg(backup),
                       UserPrompt::Ok);
            return FolderField::BackupFolder;
        }
    }
    const QString data = record.DataFolder.trimmed();
    const QString another = record.AnotherFolder.trimmed();
    if (sameFolder(data, another)) {
        prompt.ask(UserPrompt::Kind::Error,
                   text(QT_TRANSLATE_NOOP("SettingsDialog", "Additional data and data folders must differ!")),
                   UserPrompt::Ok);
        return FolderField::AnotherFolder;
    }
    struct Folder {
        QString path;
        DatabaseRole role;
        FolderField field;
    };
    const Folder folders[] = {{data, DatabaseRole::Working, FolderField::DataFolder},
                              {another, DatabaseRole::Additional, FolderField::AnotherFolder}};
    for (const Folder &f : folders) {
        // A folder is skipped when it is empty or when no isUsable check is supplied. Any answer
        // other than Ok returns that folder's field.
        if (f.path.isEmpty() || !checks.isUsable || checks.isUsable(f.path, f.role))
            continue;
        const QString warning =
            text(QT_TRANSLATE_NOOP("SettingsDialog", "Selected folder does not contain program data"));
        if (prompt.ask(UserPrompt::Kind::Warning, warning, UserPrompt::Ok | UserPrompt::Cancel) != UserPrompt::Ok)
            return f.field;
    }
    // Upgrades run only after both folders have passed the usability pass.
    for (const Folder &f : folders) {
        if (f.path.isEmpty() || !checks.needsUpgrade || !checks.needsUpgrade(f.path))
            continue;
        // A successful upgrade needs no prompt. A missing upgrade function counts as a failure.
        if (checks.upgrade && checks.upgrade(f.path))
            continue;
        const QString warning =
            text(QT_TRANSLATE_NOOP("SettingsDialog", "The database (%1) is not accessible!")).arg(f.path);
        if (prompt.ask(UserPrompt::Kind::Warning, warning, UserPrompt::Ok | UserPrompt::Cancel) != UserPrompt::Ok)
            return f.field;
    }
    return FolderField::None;
}

} // namespace SettingsStore
