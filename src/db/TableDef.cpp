/*
 * Holds one table's definition and turns it into SQLite schema SQL and into a JSON form and back.
 * The constructor records the first AutoInc field; datSchemaSql makes it the rowid-aliasing
 * primary key, or adds a hidden "_RID" key when there is none. Fields whose isBlob() is true are
 * left out of the main table, and blobSchemaSql gives each one its own table keyed by "RID".
 * fromJson checks names, types, sizes, duplicates and the fields named by indexes before it builds
 * a definition; on any failure it returns a default, invalid one. kTypeNames maps each type to its
 * JSON name in both directions.
 */
#include "db/TableDef.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

struct TypeName {
    FieldType type;
    const char *name;
};

// typeName and typeFromName both scan this table. Names match exactly, so "Integer" is not a known
// type.
const TypeName kTypeNames[] = {
    {FieldType::AutoInc, "autoinc"}, {FieldType::Integer, "integer"}, {FieldType::SmallInt, "smallint"},
    {FieldType::Word, "word"},       {FieldType::Float, "float"},     {FieldType::DateTime, "datetime"},
    {FieldType::Date, "date"},       {FieldType::Boolean, "boolean"}, {FieldType::String, "string"},
    {FieldType::Memo, "memo"},       {FieldType::Blob, "blob"},
};

// Gives the SQLite column type. AutoInc, Integer, SmallInt, Word and Boolean all fall to INTEGER.
QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::String:
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

} // namespace

TableDef::TableDef(const QString &name, const QVector<FieldDef> &fields, const QVector<IndexDef> &indexes,
                   const QString &fileBase)
    : m_name(name), m_fileBase(fileBase.isEmpty() ? name : fileBase), m_fields(fields), m_indexes(indexes)
{
    // Only the first AutoInc field becomes the row key. A second one gets a plain INTEGER column
    // from sqlType.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::AutoInc && m_autoInc < 0)
            m_autoInc = i;
}

bool TableDef::isValidIdentifier(const QString &identifier)
{
    // A name must start with a letter and is at most 64 characters long. "A1_b" passes; "_RID" and
    // "1A" fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(identifier).hasMatch();
}

QString TableDef::quoted(const QString &identifier)
{
    QString q = identifier;
    // Inner quotes are doubled. For example, a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

int TableDef::fieldIndex(const QString &name) const
{
    // Names compare without regard to case, and the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef *TableDef::index(const QString &name) const
{
    for (const IndexDef &ix : m_indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

bool TableDef::hasBlobFile() const
{
    for (const FieldDef &f : m_fields)
        if (f.isBlob())
            return true;
    return false;
}

QString TableDef::rowKeyColumn() const { return m_autoInc >= 0 ? m_fields.at(m_autoInc).name : QStringLiteral("_RID"); }

QString TableDef::sqliteIndexName(const IndexDef &index)
{
    // An index without a name is the primary one, which SQLite knows as "pk".
    return index.name.isEmpty() ? QStringLiteral("pk") : index.name;
}

bool TableDef::indexIsRowKey(const IndexDef &index) const
{
    // Only the first field is checked. An index on (ID, Name) whose ID is the AutoInc field counts
    // as the row key, so datSchemaSql creates no SQLite index for it.
    return m_autoInc >= 0 && !index.fields.isEmpty()
           && index.fields.first().compare(m_fields.at(m_autoInc).name, Qt::CaseInsensitive) == 0;
}

QStringList TableDef::datSchemaSql() const
{
    QStringList columns;
    // A column declared INTEGER PRIMARY KEY aliases SQLite's rowid, so "_RID" is the row key
    // without a separate index.
    if (m_autoInc < 0)
        columns << QStringLiteral("\"_RID\" INTEGER PRIMARY KEY");
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef &f = m_fields.at(i);
        if (f.isBlob())
            continue;
        if (i == m_autoInc) {
            // AUTOINCREMENT keeps SQLite from reusing the keys of deleted rows.
            columns << quoted(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            continue;
        }
        QString c = quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
        if (f.required)
            c += QStringLiteral(" NOT NULL");
        columns << c;
    }
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m_name), columns.join(QStringLiteral(", ")));
    for (const IndexDef &ix : m_indexes) {
        if (indexIsRowKey(ix))
            continue;
        QStringList cols;
        for (const QString &name : ix.fields) {
            const int fi = fieldIndex(name);
            // Known fields use the definition's spelling of the name; an unknown name is quoted as
            // given.
            QString c = quoted(fi >= 0 ? m_fields.at(fi).name : name);
            // NOCASE is added only to text fields; a case-insensitive flag on other fields has no
            // effect.
            if (ix.caseInsensitive && fi >= 0 && m_fields.at(fi).isText())
                c += QStringLiteral(" COLLATE NOCASE");
            cols << c;
        }
        // For example, a unique, case-insensitive index ByName on Name of table T gives: CREATE
        // UNIQUE INDEX "ByName" ON "T" ("Name" COLLATE NOCASE).
        sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(sqliteIndexName(ix)), quoted(m_name),
                        cols.join(QStringLiteral(", ")));
    }
    return sql;
}

QStringList TableDef::blobSchemaSql() const
{
    QStringList sql;
    for (const FieldDef &f : m_fields)
        if (f.isBlob())
            sql << QStringLiteral("CREATE TABLE %1 (\"RID\" INTEGER PRIMARY KEY, \"V\")").arg(quoted(f.name));
    return sql;
}

QString TableDef::typeName(FieldType type)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    // A type missing from kTypeNames gives an empty name, which typeFromName would refuse.
    return QString();
}

bool TableDef::typeFromName(const QString &name, FieldType *type)
{
    for (const TypeName &t : kTypeNames)
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    return false;
}

QJsonObject TableDef::toJson() const
{
    QJsonArray fields;
    for (const FieldDef &f : m_fields) {
        QJsonObject o {{QStringLiteral("name"), f.name}, {QStringLiteral("type"), typeName(f.type)}};
        // The size is written only for String fields, matching fromJson, which reads it only for
        // them.
        if (f.type == FieldType::String)
            o.insert(QStringLiteral("size"), f.size);
        if (f.required)
            o.insert(QStringLiteral("required"), true);
        fields.append(o);
    }
    QJsonArray indexes;
    for (const IndexDef &ix : m_indexes) {
        QJsonObject o {{QStringLiteral("name"), ix.name},
                       {QStringLiteral("fields"), QJsonArray::fromStringList(ix.fields)}};
        if (ix.caseInsensitive)
            o.insert(QStringLiteral("caseInsensitive"), true);
        if (ix.unique)
            o.insert(QStringLiteral("unique"), true);
        indexes.append(o);
    }
    // The password kind is written as "config" or "data"; fromJson treats anything other than
    // "config" as Data.
    QJsonObject root {{QStringLiteral("table"), m_name},
                      {QStringLiteral("fields"), fields},
                      {QStringLiteral("indexes"), indexes},
                      {QStringLiteral("defaultIndex"), m_defaultIndex},
                      {QStringLiteral("password"),
                       m_passwordKind == PasswordKind::Config ? QStringLiteral("config") : QStringLiteral("data")}};
    return root;
}

namespace {

// SQLite keeps these names for its own tables and indexes.
bool isReservedName(const QString &name) { return name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive); }

} // namespace

TableDef TableDef::fromJson(const QJsonObject &root, QString *error)
{
    // The default TableDef has no name and no fields, so isValid() is false for every failure.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return TableDef();
    };
    const QString name = root.value(QStringLiteral("table")).toString();
    if (!isValidIdentifier(name))
        return fail(QStringLiteral("invalid table name"));
    QVector<FieldDef> fields;
    for (const QJsonValue &v : root.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject o = v.toObject();
        FieldDef f;
        f.name = o.value(QStringLiteral("name")).toString();
        // Blob fields become tables of their own in the .BLB, so SQLite's reserved names are
        // refused for every field as for the table.
        if (!isValidIdentifier(f.name) || f.name.compare(QStringLiteral("_RID"), Qt::CaseInsensitive) == 0
            || isReservedName(f.name))
            return fail(QStringLiteral("invalid field name"));
        if (!typeFromName(o.value(QStringLiteral("type")).toString(), &f.type))
            return fail(QStringLiteral("unknown type of field %1").arg(f.name));
        // Only text fields have a size.
        f.size = f.type == FieldType::String ? o.value(QStringLiteral("size")).toInt() : 0;
        // A String field needs a size from 1 to 4096. A missing size reads as 0 and is refused.
        if (f.type == FieldType::String && (f.size <= 0 || f.size > 4096))
            return fail(QStringLiteral("invalid size of field %1").arg(f.name));
        f.required = o.value(QStringLiteral("required")).toBool();
        // Duplicates compare without regard to case, as fieldIndex and SQLite column names do;
        // "Name" and "NAME" clash.
        for (const FieldDef &other : std::as_const(fields))
            if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
                return fail(QStringLiteral("field %1 appears twice").arg(f.name));
        fields.append(f);
    }
    if (fields.isEmpty())
        return fail(QStringLiteral("no fields"));
    QVector<IndexDef> indexes;
    for (const QJsonValue &v : root.value(QStringLiteral("indexes")).toArray()) {
        const QJsonObject o = v.toObject();
        IndexDef ix;
        ix.name = o.value(QStringLiteral("name")).toString();
        // An empty index name is allowed and means the primary index.
        if (!ix.name.isEmpty() && !isValidIdentifier(ix.name))
            return fail(QStringLiteral("invalid index name"));
        for (const QJsonValue &fv : o.value(QStringLiteral("fields")).toArray())
            ix.fields << fv.toString();
        ix.caseInsensitive = o.value(QStringLiteral("caseInsensitive")).toBool();
        ix.unique = o.value(QStringLiteral("unique")).toBool();
        indexes.append(ix);
    }
    // This check comes after the fields are parsed, so a bad field is reported before a reserved
    // table name.
    if (isReservedName(name))
        return fail(QStringLiteral("invalid table name"));
    // The definition is built before the indexes are checked, so that fieldIndex and field can be
    // used on it.
    TableDef def(name, fields, indexes);
    QStringList indexNames;
    for (const IndexDef &ix : indexes) {
        // Index names share SQLite's name space with the table and the primary index ("pk").
        const QString sqliteName = sqliteIndexName(ix).toLower();
        // Two unnamed indexes both map to "pk" and clash. An index named "PK", or named like the
        // table, is also refused.
        if (indexNames.contains(sqliteName) || sqliteName == name.toLower()
            || (!ix.name.isEmpty() && sqliteName == QLatin1String("pk")))
            return fail(QStringLiteral("index name %1 is used twice").arg(ix.name));
        indexNames << sqliteName;
        if (ix.fields.isEmpty())
            return fail(QStringLiteral("index without fields"));
        for (const QString &f : ix.fields)
            if (def.fieldIndex(f) < 0 || def.field(def.fieldIndex(f)).isBlob())
                return fail(QStringLiteral("index %1 names an unknown field").arg(ix.name));
    }
    // The default index is taken as given; it is not checked against the indexes.
    def.setDefaultIndex(root.value(QStringLiteral("defaultIndex")).toString());
    def.setPasswordKind(root.value(QStringLiteral("password")).toString() == QLatin1String("config")
                            ? PasswordKind::Config
                            : PasswordKind::Data);
    return def;
}

bool TableDef::sameStructure(const TableDef &other) const
{
    // Table names compare without regard to case. Fields and indexes compare element by element
    // and in order. The default index, password kind and file base are not compared.
    return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0 && m_fields == other.m_fields
           && m_indexes == other.m_indexes;
}
