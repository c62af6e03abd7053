/*
 * Fills the InfoLevelTypes and Masks tables of a fresh database with one language's reference
 * rows, then packs the database files into an archive. buildArchive builds the database in a
 * scratch folder, compresses it to a ".part" file and renames that over the target. buildDatabase
 * creates the schema and then fills each table inside its own transaction, with addRows turning
 * each LevelType into one posted row.
 */
#include "TemplateBuilder.h"

#include "BearingCatalogue.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/TablePasswords.h"
#include "db/archive/Cp1251.h"
#include "db/archive/TZLBArchive.h"
#include "db/tree/LevelTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace TemplateBuilder {

namespace {

// If a formula line's name or formula falls outside CP1251, this throws FormatError after append()
// but before post() is reached for that row.
void addRows(DbTable &table, const QVector<ReferenceData::LevelType> &rows)
{
    for (const ReferenceData::LevelType &r : rows) {
        table.append();
        table.setValue(DbColumns::InfoLevelTypes::ID, r.id);
        table.setValue(DbColumns::InfoLevelTypes::LTYPE, r.ltype);
        table.setValue(DbColumns::InfoLevelTypes::Name, r.name);
        for (int i = 0; i < 3; ++i) {
            // Column names come from the index, e.g. i = 0 gives DBM1 and, for bearing types,
            // DBC1.
            table.setValue(QStringLiteral("DBM%1").arg(i + 1), r.dbm[i]);
            if (r.hasDbc)
                table.setValue(QStringLiteral("DBC%1").arg(i + 1), r.dbc[i]);
        }
        for (int i = 0; i < 4; ++i) {
            // The four recommendation columns follow the four ranges of dbmText and dbcText, so
            // DBMRECOMMEND1 holds the text below DBM1.
            table.setValue(QStringLiteral("DBMRECOMMEND%1").arg(i + 1), r.dbmText[i]);
            if (r.hasDbc)
                table.setValue(QStringLiteral("DBCRECOMMEND%1").arg(i + 1), r.dbcText[i]);
        }
        QVector<DefectFormulaLine> lines;
        for (const ReferenceData::FormulaLine &line : r.lines) {
            // Shipped texts must fit the code page: the stored lines would show "?".
            QByteArray check;
            if (!Cp1251::fromUnicode(line.name, &check) || !Cp1251::fromUnicode(line.formula, &check))
                throw FormatError(
                    QStringLiteral("'%1' has characters outside the Windows Cyrillic code page").arg(line.name));
            lines.append({line.name, line.formula, line.harmonics});
        }
        const QByteArray data = DefectFormulaLine::encode(lines);
        // DData is written only when the encoding is non-empty.
        if (!data.isEmpty())
            table.setBlob(DbColumns::InfoLevelTypes::DData, data);
        table.post();
    }
}

} // namespace

void buildDatabase(const QString &folder, ReferenceData::Language language)
{
    // The schema must exist before the tables below can be opened in this folder.
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    DbTable types;
    types.setFolder(folder);
    types.setDefinition(DbSchema::table(DbSchema::Tables::InfoLevelTypes));
    types.setPasswords(TablePasswords::sessionPasswords());
    types.open();
    // Bearing and defect rows share one transaction, and a throw from addRows skips the commit.
    types.startTransaction();
    addRows(types, ReferenceData::bearingTypes(language));
    addRows(types, ReferenceData::defectTypes(language));
    types.commit();

    DbTable masks;
    masks.setFolder(folder);
    masks.setDefinition(DbSchema::table(DbSchema::Tables::Masks));
    masks.setPasswords(TablePasswords::sessionPasswords());
    masks.open();
    masks.startTransaction();
    BearingCatalogue::addTo(masks, language);
    masks.commit();
}

void buildArchive(const QString &archive, ReferenceData::Language language)
{
    // The scratch folder is removed when this function returns or throws.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw FileError(QStringLiteral("cannot create a scratch folder"));
    const QString folder = scratch.path() + QStringLiteral("/db/");
    buildDatabase(folder, language);
    QStringList files;
    for (const QString &f : DbSchema::versionFileList(DbSchema::currentVersion()))
        files << folder + f;
    // Writing to ".part" first leaves an existing archive in place until the new one is complete.
    const QString part = archive + QStringLiteral(".part");
    QFile::remove(part);
    {
        TZLBArchive z;
        z.CompressionLevel = fcMaximum;
        z.create(part);
        z.addFiles(files);
        z.close();
    }
    // QFile::rename fails when the destination exists, so the old archive is removed first.
    QFile::remove(archive);
    if (!QFile::rename(part, archive))
        throw FileError(QStringLiteral("cannot write %1").arg(archive), archive);
}

} // namespace TemplateBuilder
