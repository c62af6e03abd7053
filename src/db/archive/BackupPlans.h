#pragma once

#include "db/archive/TBackupPlan.h"

#include <QVector>

class IniFile;

// The [Backup] section of the settings file: "PlanCount" and, for plan n from 1,
// "Method"n, "StartAt"n, "Period"n, "AtDifferentFolder"n, "DifferentFolder"n,
// "Folders"n"_0".."_2", "NumberOfFiles"n, "Overwrite"n.
namespace BackupPlans {

QVector<TBackupPlan> read(const IniFile &ini);
// Replaces the whole section (plans beyond the new count disappear).
void write(IniFile &ini, const QVector<TBackupPlan> &plans);

// Same on the settings file itself.
QVector<TBackupPlan> load();
bool save(const QVector<TBackupPlan> &plans, QString *error = nullptr);

// Display name of a method: "every start", "every day", "every week", "every month".
QString methodName(int method);

} // namespace BackupPlans
