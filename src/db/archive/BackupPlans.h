#pragma once

#include "db/archive/BackupPlan.h"

#include <QVector>

class IniFile;

// The [Backup] section of the settings file: "PlanCount" and, for plan n from 1,
// "Method"n, "StartAt"n, "Period"n, "AtDifferentFolder"n, "DifferentFolder"n,
// "Folders"n"_0".."_2", "NumberOfFiles"n, "Overwrite"n.
namespace BackupPlans {

QVector<BackupPlan> read(const IniFile &ini);
// Replaces the whole section (plans beyond the new count disappear).
void write(IniFile &ini, const QVector<BackupPlan> &plans);

// Same on the settings file itself.
QVector<BackupPlan> load();
bool save(const QVector<BackupPlan> &plans, QString *error = nullptr);

// Display name of a method: "every start", "every day", "every week", "every month".
QString methodName(int method);

} // namespace BackupPlans
