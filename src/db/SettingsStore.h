#pragma once

#include "base/Settings.h"
#include "db/archive/BackupPlan.h"
#include "meas/CoefficientTables.h"

#include <QPair>
#include <QString>
#include <QVector>

struct DatabaseFolderChecks;
class UserPrompt;

// What the settings dialog edits, as the settings file keeps it.
struct EditableSettings {
    SettingsRecord record;
    CoefficientTables coefficients;
    QVector<BackupPlan> plans;
};

// Reading, checking and storing the settings the settings dialog edits.
namespace SettingsStore {

// The record in use, the coefficient tables read afresh from the settings file (they
// become the ones in use) and the backup plans.
EditableSettings load();
// Writes the record, the tables and the plans into the settings file at once. The record
// becomes the one in use at once, the tables only when the file was written. False (with
// *error) when the file cannot be written.
bool store(const EditableSettings &edited, QString *error);

// The correction curve from (limit, coefficient) pairs in any order: kept sorted by limit.
void setCorrectionCurve(CoefficientTables &tables, QVector<QPair<double, double>> points);

// Whether two folder texts name the same folder, whatever the case and a trailing
// separator; a blank text names none.
bool sameFolder(const QString &a, const QString &b);

// The field of the record that must be corrected before it can be stored.
enum class FolderField { None, BackupFolder, DataFolder, AnotherFolder };
// Checks the folders of a record before it is stored, asking through prompt: a missing
// backup folder is created on Yes; the two data folders must differ; a folder without a
// usable database, or one whose upgrade fails, is kept only on Ok.
FolderField checkFolders(const SettingsRecord &record, const DatabaseFolderChecks &checks, UserPrompt &prompt);

} // namespace SettingsStore
