#pragma once

#include "db/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The program's database schema: the tables of every database version, their fields and
// indexes, and the file set that makes a folder a complete database of a version.
//
// Older versions ("2.0" ... "3.51") exist here as the tables this engine writes with that
// version's file set and fields; version "1.0" databases are tables of another engine that
// this program cannot read (only their file list is known, to recognise them).
namespace DbSchema {

QString currentVersion(); // "3.6"
// Every recognised version, oldest first.
QStringList knownVersions();
bool isKnownVersion(const QString &version);
// Versions compare as text: "3.51" < "3.6", "1.0" < "2.0".
int compareVersions(const QString &a, const QString &b);

// The file names of a version (empty for an unknown version).
QStringList versionFileList(const QString &version);
// "DB" for "1.0", else "DAT".
QString dataFileExtension(const QString &version);

// The tables of a version in component order (none for "1.0" and unknown versions).
QVector<TableDef> tables(const QString &version);
// One table of a version by name (names compare without regard to case); invalid when the
// version has no such table.
TableDef table(const QString &name, const QString &version = currentVersion());

// Names of the tables (as the table objects know them).
namespace Tables {
inline const QString Factory = QStringLiteral("Factory");
inline const QString Workshop = QStringLiteral("Workshop");
inline const QString Routes = QStringLiteral("Routes");
inline const QString Location = QStringLiteral("Location");
inline const QString Measurements = QStringLiteral("Measurements");
inline const QString Masks = QStringLiteral("Masks");
inline const QString MaskLinks = QStringLiteral("MaskLinks");
inline const QString Pictures = QStringLiteral("Pictures");
inline const QString PictureLinks = QStringLiteral("PictureLinks");
inline const QString Alarms = QStringLiteral("Alarms");
inline const QString ReportsData = QStringLiteral("ReportsData");
inline const QString DeletedNodes = QStringLiteral("DeletedNodes");
inline const QString Attributes = QStringLiteral("Attributes");
inline const QString InfoLevel = QStringLiteral("InfoLevel");
inline const QString InfoLevelTypes = QStringLiteral("InfoLevelTypes");
inline const QString WMBSETUP = QStringLiteral("WMBSETUP");
inline const QString ElVozWorkOut = QStringLiteral("ElVozWorkOut");
inline const QString Config = QStringLiteral("Config");
} // namespace Tables

// Creates the empty tables of a version in folder (replacing files of the same names);
// versions with a Config table get its row with db_ver = version. Throws for "1.0" and
// unknown versions.
void createDatabase(const QString &folder, const QString &version);

} // namespace DbSchema
