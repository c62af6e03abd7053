/*
 * Defines the table layouts of every database version and builds new databases from them.
 * allTables lays out each table's fields and indexes, with Measurements varying by version.
 * versionHasTable drops the tables a version predates, and tables and table hand the result to
 * callers. versionFileList derives the expected file names from the same definitions.
 * createDatabase creates each table's files with its password, then writes Config's first row.
 */
#include "db/DbSchema.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/DbTable.h"
#include "db/TableFiles.h"
#include "db/TablePasswords.h"

#include <QCoreApplication>

namespace DbSchema {

namespace {

using FT = FieldType;
using namespace DbColumns;

// size 0 stands for no size. req is the same as f but marks the field required.
FieldDef f(const QString &name, FT type, int size = 0, bool required = false)
{
    return FieldDef {name, type, size, required};
}
FieldDef req(const QString &name, FT type, int size = 0) { return f(name, type, size, true); }

// The third argument sets case-insensitivity and the fourth sets uniqueness, so ix("", {ID, Type},
// true) builds an index that is case-insensitive but not unique.
IndexDef ix(const char *name, const QStringList &fields, bool caseInsensitive = false, bool unique = false)
{
    IndexDef d;
    d.name = QString::fromLatin1(name);
    d.fields = fields;
    d.caseInsensitive = caseInsensitive;
    d.unique = unique;
    return d;
}

// Workshop, Routes and Location share their shape.
TableDef treeTable(const QString &name, bool withAlarmAndTacho)
{
    // Field order follows these appends. Location gets ID, PID, ALARM, NAME, CREATION_DATE,
    // MODIFICATION_DATE, REMARK, TACHO, ISFOLDER, while Workshop and Routes lack ALARM and TACHO.
    QVector<FieldDef> fields {f(ID, FT::AutoInc), req(PID, FT::Integer)};
    if (withAlarmAndTacho)
        fields << f(ALARM, FT::SmallInt);
    fields << req(NAME, FT::String, 50) << f(CREATION_DATE, FT::DateTime) << f(MODIFICATION_DATE, FT::DateTime)
           << f(REMARK, FT::Memo);
    if (withAlarmAndTacho)
        fields << f(TACHO, FT::Float);
    fields << f(ISFOLDER, FT::Boolean);
    return TableDef(name, fields, {ix("", {ID}), ix("PID_ID", {PID, ID})});
}

TableDef measurementsTable(const QString &version)
{
    // Name is added only from version 3.2, so for version 3.1 IS_TEMPLATE follows DATA directly.
    QVector<FieldDef> fields {f(ID, FT::AutoInc),
                              req(PID, FT::Integer),
                              req(TYPE, FT::SmallInt),
                              f(ALARM, FT::SmallInt),
                              f(CREATION_DATE, FT::DateTime),
                              f(MODIFICATION_DATE, FT::DateTime),
                              f(COMPESSED, FT::Boolean),
                              f(REMARK, FT::Memo),
                              f(DATA_REMARK, FT::Memo),
                              f(DATA, FT::Blob)};
    // Measurement names arrived with version 3.2.
    if (compareVersions(version, QStringLiteral("3.2")) >= 0)
        fields << f(Name, FT::String, 100);
    fields << f(IS_TEMPLATE, FT::Boolean) << f(HEADER, FT::Blob);
    // Only PID_TYPE_DATE is case-insensitive. Neither index is unique.
    TableDef def(Tables::Measurements, fields,
                 {ix("", {ID}), ix("PID_ID_DATE", {PID, ID, CREATION_DATE}),
                  ix("PID_TYPE_DATE", {PID, TYPE, CREATION_DATE}, true)});
    return def;
}

// Builds every table, including those a given version predates; tables() filters them through
// versionHasTable.
QVector<TableDef> allTables(const QString &version)
{
    QVector<TableDef> t;
    t << TableDef(Tables::Factory,
                  {f(ID, FT::AutoInc), req(NAME, FT::String, 50), f(CREATION_DATE, FT::DateTime),
                   f(MODIFICATION_DATE, FT::DateTime), f(REMARK, FT::Memo), f(UPPERPATH, FT::String, 200),
                   f(ISFOLDER, FT::Boolean)},
                  {ix("", {ID})});
    t << treeTable(Tables::Workshop, false) << treeTable(Tables::Routes, false) << treeTable(Tables::Location, true)
      << measurementsTable(version);
    // Masks lists Date and Name before its AutoInc ID.
    t << TableDef(Tables::Masks,
                  {f(Date, FT::DateTime), req(Name, FT::String, 100), f(ID, FT::AutoInc), req(Type, FT::SmallInt),
                   f(DataType, FT::SmallInt), f(DataSubType, FT::SmallInt), f(MinFrq, FT::SmallInt),
                   f(MaxFrq, FT::Integer), req(LinesCount, FT::Integer), f(Data, FT::Blob)},
                  {ix("", {ID, Type}, true)});
    // MaskLinks has no ID, only the two required link columns.
    t << TableDef(Tables::MaskLinks, {req(PID, FT::Integer), req(MID, FT::Integer)}, {ix("", {PID, MID}, true)});
    t << TableDef(Tables::Pictures,
                  {f(ID, FT::AutoInc), req(NAME, FT::String, 250), f(REMARK, FT::Memo), req(DATA, FT::Blob)},
                  {ix("", {ID})});
    t << TableDef(Tables::PictureLinks,
                  {req(SX, FT::Integer), req(SY, FT::Integer), req(EX, FT::Integer), req(EY, FT::Integer),
                   f(ZOOMED, FT::Boolean), f(REMARK, FT::Memo), req(PID, FT::Integer), req(PTYPE, FT::SmallInt),
                   req(ID, FT::Integer)},
                  {ix("", {PID, PTYPE, ID}, true)});
    t << TableDef(Tables::Alarms,
                  {req(PID, FT::Integer), req(PTYPE, FT::SmallInt), f(ID, FT::AutoInc), f(X, FT::Integer),
                   f(Y, FT::Integer), f(REMARK, FT::String, 250)},
                  {ix("", {PID, PTYPE, ID}, true)});
    t << TableDef(
        Tables::ReportsData,
        {req(REP_ID, FT::String, 15), req(NODE_TYPE, FT::Integer), req(NODE_ID, FT::Integer), f(NODE_DATA, FT::Blob)},
        {ix("", {REP_ID, NODE_TYPE, NODE_ID}, true)});
    // DeletedNodes and Attributes are the only tables here whose index is unique.
    t << TableDef(Tables::DeletedNodes, {req(ID, FT::Integer), req(TYPE, FT::Integer)},
                  {ix("", {ID, TYPE}, false, true)});
    t << TableDef(Tables::Attributes,
                  {req(ID, FT::Integer), req(RECTYPE, FT::Word), f(VERID, FT::Word), f(DATA, FT::Blob)},
                  {ix("", {ID, RECTYPE}, false, true)});
    t << TableDef(Tables::InfoLevel,
                  {f(ID, FT::Integer), f(PID, FT::Integer), f(TYPE, FT::Integer), f(Name, FT::String, 20),
                   f(DBM1, FT::Float), f(DBM2, FT::Float), f(DBC1, FT::Float), f(DBC2, FT::Float),
                   f(POINTS_TO_ROUND, FT::Integer), f(DATE, FT::DateTime), f(DBM3, FT::Float), f(DBC3, FT::Float)},
                  {ix("", {TYPE, ID})});
    // InfoLevelTypes and ElVozWorkOut are given no index list.
    t << TableDef(Tables::InfoLevelTypes,
                  {f(ID, FT::Integer), f(LTYPE, FT::SmallInt), f(Name, FT::String, 50), f(DBM1, FT::Float),
                   f(DBM2, FT::Float), f(DBM3, FT::Float), f(DBC1, FT::Float), f(DBC2, FT::Float), f(DBC3, FT::Float),
                   f(DBMRECOMMEND1, FT::Memo), f(DBMRECOMMEND2, FT::Memo), f(DBMRECOMMEND3, FT::Memo),
                   f(DBMRECOMMEND4, FT::Memo), f(DBCRECOMMEND1, FT::Memo), f(DBCRECOMMEND2, FT::Memo),
                   f(DBCRECOMMEND3, FT::Memo), f(DBCRECOMMEND4, FT::Memo), f(DData, FT::Blob)});
    // WMBSETUP gets an empty index list and, as the only table here, a further text argument.
    t << TableDef(Tables::WMBSETUP,
                  {req(NAME, FT::String, 11), f(ID, FT::AutoInc), f(N11, FT::Float), f(BEAR11, FT::Float),
                   f(N12, FT::Float), f(BEAR12, FT::Float), f(N21, FT::Float), f(BEAR21, FT::Float), f(N22, FT::Float),
                   f(BEAR22, FT::Float), f(N31, FT::Float), f(BEAR31, FT::Float), f(N32, FT::Float),
                   f(BEAR32, FT::Float)},
                  {}, QStringLiteral("WMBSetup"));
    t << TableDef(Tables::ElVozWorkOut, {f(ID, FT::Integer), f(DATE, FT::Date), f(WorkOut, FT::Float)});
    // Config is built as a named variable so its password kind can be set. createDatabase reads
    // that kind to choose the config password over the data password.
    TableDef config(Tables::Config,
                    {f(device_id, FT::String, 10), f(db_ver, FT::String, 10), f(db_crc, FT::Integer),
                     f(db_type, FT::Integer), f(db_state, FT::Integer)},
                    {ix("", {device_id})});
    config.setPasswordKind(TableDef::PasswordKind::Config);
    t << config;
    return t;
}

// Tables added by each version (the others exist from "2.0" on).
bool versionHasTable(const QString &version, const QString &name)
{
    // For example, "3.1" has Config but not ReportsData, and "3.51" has DeletedNodes (at least
    // "3.4") but not Attributes.
    if (name == Tables::Config)
        return compareVersions(version, QStringLiteral("3.0")) >= 0;
    if (name == Tables::ReportsData)
        return compareVersions(version, QStringLiteral("3.2")) >= 0;
    if (name == Tables::DeletedNodes)
        return compareVersions(version, QStringLiteral("3.4")) >= 0;
    if (name == Tables::Attributes)
        return compareVersions(version, QStringLiteral("3.6")) >= 0;
    return true;
}

// Version 1.0 has no table definitions, so its file names are this fixed list rather than derived.
const char *const kVersion10Files[] = {"Alarms.DB", "Factory.db",      "Location.DB",     "MaskLinks.DB",
                                       "Masks.DB",  "Measurements.DB", "PictureLinks.DB", "Pictures.DB",
                                       "Routes.DB", "Workshop.DB",     "Factory.MB",      "Location.MB",
                                       "Masks.MB",  "Measurements.MB", "PictureLinks.MB", "Pictures.MB",
                                       "Routes.MB", "Workshop.MB",     "InfoLevel.DB"};

} // namespace

QString currentVersion() { return QStringLiteral("3.6"); }

QStringList knownVersions()
{
    // Kept in ascending order, with currentVersion as the last entry.
    return {QStringLiteral("1.0"),  QStringLiteral("2.0"), QStringLiteral("3.0"), QStringLiteral("3.1"),
            QStringLiteral("3.2"),  QStringLiteral("3.3"), QStringLiteral("3.4"), QStringLiteral("3.5"),
            QStringLiteral("3.51"), QStringLiteral("3.6")};
}

bool isKnownVersion(const QString &version) { return knownVersions().contains(version); }

// This is a plain text comparison. "3.51" compares above "3.5" because it is longer with the same
// prefix, and below "3.6" because '5' < '6', which matches the order of knownVersions.
int compareVersions(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive); }

QVector<TableDef> tables(const QString &version)
{
    QVector<TableDef> result;
    // "1.0" is a known version but yields no tables, just like an unknown version.
    if (!isKnownVersion(version) || version == QLatin1String("1.0"))
        return result;
    for (const TableDef &t : allTables(version))
        if (versionHasTable(version, t.name()))
            result << t;
    return result;
}

TableDef table(const QString &name, const QString &version)
{
    // A table matches by its name or its file base, ignoring case. An unknown name or version
    // gives a default TableDef.
    for (const TableDef &t : tables(version))
        if (t.name().compare(name, Qt::CaseInsensitive) == 0 || t.fileBase().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return TableDef();
}

QStringList versionFileList(const QString &version)
{
    QStringList files;
    if (!isKnownVersion(version))
        return files;
    if (version == QLatin1String("1.0")) {
        for (const char *name : kVersion10Files)
            files << QString::fromLatin1(name);
        return files;
    }
    // The list of the original "2.0" file set is sorted by name with the .BLB/.DAT/.IDX of
    // a table together; later versions append their new tables.
    QVector<TableDef> defs = tables(QStringLiteral("2.0"));
    // Sorting by file base keeps each table's .BLB, .DAT and .IDX together; add writes them in
    // that order, with .BLB only for tables that have a blob file.
    std::sort(defs.begin(), defs.end(), [](const TableDef &a, const TableDef &b) {
        return a.fileBase().compare(b.fileBase(), Qt::CaseInsensitive) < 0;
    });
    auto add = [&files](const TableDef &t) {
        if (t.hasBlobFile())
            files << t.fileBase() + QStringLiteral(".BLB");
        files << t.fileBase() + QStringLiteral(".DAT") << t.fileBase() + QStringLiteral(".IDX");
    };
    for (const TableDef &t : defs)
        add(t);
    // These tables are appended after the sorted set in this fixed order, each only if the version
    // has it. For "3.2" that adds Config and then ReportsData, and for "2.0" it adds nothing.
    for (const QString &name : {Tables::Config, Tables::ReportsData, Tables::DeletedNodes, Tables::Attributes})
        if (versionHasTable(version, name))
            add(table(name, version));
    return files;
}

QString dataFileExtension(const QString &version)
{
    return version == QLatin1String("1.0") ? QStringLiteral("DB") : QStringLiteral("DAT");
}

void createDatabase(const QString &folder, const QString &version)
{
    const QVector<TableDef> defs = tables(version);
    // This check runs before any file exists, so an unknown version or "1.0" leaves the folder
    // untouched.
    if (defs.isEmpty())
        throw DatabaseError(QCoreApplication::translate("TdmData", "Unknown database version (%1)!").arg(version),
                            folder);
    for (const TableDef &def : defs)
        TableFiles::create(folder, def,
                           def.passwordKind() == TableDef::PasswordKind::Config ? TablePasswords::configPassword()
                                                                                : TablePasswords::dataPassword());
    // The starting row is written only after all tables' files exist. The table is given its
    // folder, definition and session passwords before open(), and the row is filled between
    // append() and post().
    if (versionHasTable(version, Tables::Config)) {
        DbTable config;
        config.setFolder(folder);
        config.setDefinition(table(Tables::Config, version));
        config.setPasswords(TablePasswords::sessionPasswords());
        config.open();
        config.append();
        config.setValue(DbColumns::Config::device_id, QStringLiteral("0"));
        config.setValue(DbColumns::Config::db_ver, version);
        config.setValue(DbColumns::Config::db_crc, 0);
        config.setValue(DbColumns::Config::db_type, 1);
        config.setValue(DbColumns::Config::db_state, 1);
        config.post();
    }
}

} // namespace DbSchema
