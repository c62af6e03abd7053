#pragma once

#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/TableDef.h"
#include "db/TableFiles.h"
#include "db/TablePasswords.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A small table with every kind of field, for the engine tests.
inline TableDef itemsDef()
{
    TableDef def(QStringLiteral("Items"),
                 {{QStringLiteral("ID"), FieldType::AutoInc},
                  {QStringLiteral("PID"), FieldType::Integer, 0, true},
                  {QStringLiteral("NAME"), FieldType::String, 10, true},
                  {QStringLiteral("KIND"), FieldType::SmallInt},
                  {QStringLiteral("STAMP"), FieldType::DateTime},
                  {QStringLiteral("FLAG"), FieldType::Boolean},
                  {QStringLiteral("VAL"), FieldType::Float},
                  {QStringLiteral("NOTE"), FieldType::Memo},
                  {QStringLiteral("DATA"), FieldType::Blob}},
                 {{QStringLiteral("PID_ID"), {QStringLiteral("PID"), QStringLiteral("ID")}},
                  {QStringLiteral("PID_STAMP"), {QStringLiteral("PID"), QStringLiteral("STAMP")}, true}});
    return def;
}

// A table without an AutoInc field (rows keyed by the hidden row key).
inline TableDef linksDef()
{
    return TableDef(QStringLiteral("Links"),
                    {{QStringLiteral("PID"), FieldType::Integer, 0, true},
                     {QStringLiteral("REF"), FieldType::Integer, 0, true},
                     {QStringLiteral("LABEL"), FieldType::String, 20}},
                    {{QString(), {QStringLiteral("PID"), QStringLiteral("REF")}, false, true}});
}

inline QStringList testPasswords() { return TablePasswords::sessionPasswords(); }

// Creates the table in folder and opens it.
inline void createAndOpen(DbTable &t, const QString &folder, const TableDef &def)
{
    TableFiles::create(folder, def, TablePasswords::dataPassword());
    t.setFolder(folder);
    t.setDefinition(def);
    t.setPasswords(testPasswords());
    t.open();
}

inline QStringList folderFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    return files;
}

// Readable QString output in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Posts one row into a table of the program's database in folder (a folder or a server
// address) through the table engine, as the program writes it; returns its key.
inline qint64 addDatabaseRow(const QString &folder, const QString &table,
                             const QList<QPair<const char *, QVariant>> &values)
{
    DbTable t;
    t.setFolder(folder);
    t.setDefinition(DbSchema::table(table));
    t.setPasswords(TablePasswords::sessionPasswords());
    t.open();
    t.append();
    for (const auto &[field, value] : values)
        t.setValue(QString::fromLatin1(field), value);
    t.post();
    return t.rowKey();
}
