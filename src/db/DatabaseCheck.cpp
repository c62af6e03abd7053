/*
 * Checks and repairs the table files of a database folder. checkTables verifies each table the
 * schema lists for a version, optionally repairs a failed one and verifies it again, and then
 * counts missing blobs on sound files. orphans pairs each tree level with the level above and
 * counts child rows whose parent ID does not exist. expectedBlobs gives, per table, which blob
 * fields rows must hold as SQL conditions, and describeRepair turns a repair result into lines for
 * the user.
 */
#include "db/DatabaseCheck.h"

#include "base/HomeFolder.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/SqliteDb.h"
#include "db/TableFiles.h"
#include "db/TablePasswords.h"
#include "meas/MeasurementCodes.h"

#include <QCoreApplication>
#include <QFileInfo>

QVector<DatabaseCheck::TableResult> DatabaseCheck::checkTables(const QString &folder, const QString &version,
                                                               bool repair, ProgressReporter *progress)
{
    const QString dir = HomeFolder::withSlash(folder);
    const QStringList passwords = TablePasswords::sessionPasswords();
    const QVector<TableDef> defs = DbSchema::tables(version);
    if (progress) {
        // The progress range is the number of tables, with one step after each table.
        progress->setMaximum(int(defs.size()));
        progress->setPosition(0);
    }
    QVector<TableResult> results;
    for (const TableDef &def : defs) {
        TableResult r;
        r.table = def.name();
        const TableFiles::VerifyResult v = TableFiles::verify(dir, def, passwords, true);
        r.ok = v.ok;
        r.accessDenied = v.accessDenied;
        r.problems = v.problems;
        // A repair is tried only when verification failed, repair was asked for, and the files
        // could be opened at all.
        if (!v.ok && repair && !v.accessDenied) {
            r.repairTried = true;
            try {
                // The new files get the password of the table's kind, config or data.
                const QString password = def.passwordKind() == TableDef::PasswordKind::Config
                                             ? TablePasswords::configPassword()
                                             : TablePasswords::dataPassword();
                r.repair = TableFiles::repair(dir, def, passwords, password, expectedBlobs(def));
                // repaired reflects the second verification, not the repair's own result; its
                // problems become the error text.
                const TableFiles::VerifyResult again = TableFiles::verify(dir, def, passwords, true);
                r.repaired = again.ok;
                if (!again.ok)
                    r.repairError = again.problems.join(QStringLiteral("; "));
            } catch (const OrvantaError &e) {
                // A failed repair is recorded, and the loop goes on to the next table.
                r.repairError = e.message();
            }
        }
        // Missing blobs are counted only on sound files; if counting fails, the list simply stays
        // empty.
        if (r.ok || r.repaired) {
            try {
                r.missingBlobs = TableFiles::missingBlobs(dir, def, expectedBlobs(def), &r.rowsWithoutBlobs);
            } catch (const OrvantaError &) {}
        }
        results << r;
        if (progress)
            progress->step();
    }
    return results;
}

QVector<DatabaseCheck::Orphans> DatabaseCheck::orphans(const QString &folder)
{
    const QString dir = HomeFolder::withSlash(folder);
    // The levels run from parent to child, so levels[level - 1] is always the parent table of
    // levels[level].
    const QString levels[] = {DbSchema::Tables::Factory, DbSchema::Tables::Workshop, DbSchema::Tables::Routes,
                              DbSchema::Tables::Location, DbSchema::Tables::Measurements};
    QVector<Orphans> result;
    for (int level = 1; level < 5; ++level) {
        const QString child = dir + levels[level] + QStringLiteral(".DAT");
        const QString parent = dir + levels[level - 1] + QStringLiteral(".DAT");
        // A pair is skipped when either file is absent.
        if (!QFileInfo::exists(child) || !QFileInfo::exists(parent))
            continue;
        try {
            SqliteDb db;
            db.open(child, true);
            db.attach(parent, QStringLiteral("parent"), true);
            // Counts child rows whose PID matches no ID in the attached parent table.
            const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM main.%1 WHERE PID NOT IN "
                                                      "(SELECT ID FROM parent.%2)")
                                           .arg(TableDef::quoted(levels[level]), TableDef::quoted(levels[level - 1])))
                                 .toInt();
            // Only pairs that have orphans are reported.
            if (rows > 0)
                result << Orphans {levels[level], levels[level - 1], rows};
        } catch (const OrvantaError &) {}
    }
    return result;
}

QVector<TableFiles::ExpectedBlob> DatabaseCheck::expectedBlobs(const TableDef &def)
{
    if (def.name() == DbSchema::Tables::Masks)
        return {{DbColumns::Masks::Data, QStringLiteral("%1 > 0").arg(DbColumns::Masks::LinesCount)}};
    if (def.name() != DbSchema::Tables::Measurements)
        return {};
    using MT = MeasurementType;
    QStringList withData;
    // These are the measurement types whose values live in DATA rather than in the header.
    for (MT t : {MT::ThirdOctave, MT::Fft, MT::Signal, MT::Balance, MT::Apfc, MT::Alignment})
        withData << QString::number(MeasurementTypes::code(t));
    // HEADER has an empty condition, which applies it to every measurement row; DATA applies to
    // rows that are not templates, with a null flag counted as 0, and whose type code is in the
    // list.
    return {{DbColumns::Measurements::HEADER, QString()},
            {DbColumns::Measurements::DATA, QStringLiteral("coalesce(%1, 0) = 0 AND %2 IN (%3)")
                                                .arg(DbColumns::Measurements::IS_TEMPLATE,
                                                     DbColumns::Measurements::TYPE, withData.join(QLatin1Char(',')))}};
}

QStringList DatabaseCheck::describeRepair(const TableFiles::RepairResult &r)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("DatabaseCheck", text); };
    QStringList lines;
    QString counts = tr("%1 rows kept, %2 lost").arg(r.rowsKept).arg(r.rowsLost);
    // Blob counts are added only when any blob was kept or lost.
    if (r.blobsKept > 0 || r.blobsLost > 0)
        counts += tr("; blobs: %1 kept, %2 lost").arg(r.blobsKept).arg(r.blobsLost);
    // Any loss switches the wording, so a lossy repair never reads as a plain success.
    if (!r.lostData()) {
        lines << tr("repaired: %1; nothing was lost").arg(counts);
    } else {
        lines << tr("repaired with losses: %1").arg(counts);
        if (r.rowsWithoutBlobs > 0)
            lines << tr("%1 of the rows kept lost their blobs").arg(r.rowsWithoutBlobs);
    }
    if (!r.keptFiles.isEmpty())
        lines << tr("the damaged originals are kept as %1 (remove them once they are no longer needed)")
                     .arg(r.keptFiles.join(tr(" and ")));
    return lines;
}
