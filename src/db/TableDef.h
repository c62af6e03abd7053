#pragma once

#include "db/FieldDef.h"
#include "db/IndexDef.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The definition of one table: its fields, named indexes and file name. The program's
// schema (DbSchema) holds one per table and version; a table's .IDX file stores the
// definition the table was written with, and opening compares the two.
class TableDef
{
public:
    // Which of the two session passwords guards the table.
    enum class PasswordKind { Data, Config };

    TableDef() = default;
    // fileBase is the file name without extension ("WMBSetup" for the table WMBSETUP);
    // empty means the table name.
    TableDef(const QString &name, const QVector<FieldDef> &fields, const QVector<IndexDef> &indexes = {},
             const QString &fileBase = QString());

    const QString &name() const { return m_name; }
    const QString &fileBase() const { return m_fileBase; }
    const QVector<FieldDef> &fields() const { return m_fields; }
    const QVector<IndexDef> &indexes() const { return m_indexes; }
    PasswordKind passwordKind() const { return m_passwordKind; }
    void setPasswordKind(PasswordKind kind) { m_passwordKind = kind; }
    // The index a freshly opened table uses ("" = primary).
    const QString &defaultIndex() const { return m_defaultIndex; }
    void setDefaultIndex(const QString &name) { m_defaultIndex = name; }

    bool isValid() const { return !m_name.isEmpty() && !m_fields.isEmpty(); }
    // Position of a field (names compare without regard to case), -1 when absent.
    int fieldIndex(const QString &name) const;
    const FieldDef &field(int i) const { return m_fields.at(i); }
    const IndexDef *index(const QString &name) const;
    bool hasBlobFile() const;
    // The AutoInc field that doubles as the row key, -1 when the table has none (then a
    // hidden "_RID" column keys the rows).
    int autoIncField() const { return m_autoInc; }
    QString rowKeyColumn() const;

    // SQL of the .DAT schema: the table and its indexes, in creation order.
    QStringList datSchemaSql() const;
    // SQL of the .BLB schema: one table per memo/blob field.
    QStringList blobSchemaSql() const;
    // SQLite's name for an index of this definition (the primary index has no name).
    static QString sqliteIndexName(const IndexDef &index);
    // True when the index needs no SQLite index of its own (it orders by the row key).
    bool indexIsRowKey(const IndexDef &index) const;

    // The JSON form stored in .IDX (IdxFile adds the engine version and the password).
    QJsonObject toJson() const;
    // Parses the JSON form; returns an invalid definition and sets *error on failure.
    static TableDef fromJson(const QJsonObject &root, QString *error);

    // Same fields and indexes (names, types, sizes, flags); the file name is not compared.
    bool sameStructure(const TableDef &other) const;

    static QString typeName(FieldType type);
    static bool typeFromName(const QString &name, FieldType *type);
    // Quotes an identifier for SQL; definitions only hold names of letters, digits and '_'.
    static QString quoted(const QString &identifier);
    static bool isValidIdentifier(const QString &identifier);

private:
    QString m_name;
    QString m_fileBase;
    QVector<FieldDef> m_fields;
    QVector<IndexDef> m_indexes;
    QString m_defaultIndex;
    PasswordKind m_passwordKind = PasswordKind::Data;
    int m_autoInc = -1;
};
