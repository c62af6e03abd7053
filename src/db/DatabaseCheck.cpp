#include "db/DatabaseCheck.h"

#include "base/HomeFolder.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbSchema.h"
#include "db/SqliteDb.h"
#include "db/TableFiles.h"
#include "db/TablePasswords.h"

#include <QFileInfo>

QVector<DatabaseCheck::TableResult> DatabaseCheck::checkTables(const QString &folder, const QString &version,
                                                               bool repair, ProgressReporter *progress)
{
    const QString dir = HomeFolder::withSlash(folder);
    const QStringList passwords = TablePasswords::sessionPasswords();
    const QVector<TableDef> defs = DbSchema::tables(version);
    if (progress) {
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
        if (!v.ok && repair && !v.accessDenied) {
            try {
                const QString password = def.passwordKind() == TableDef::PasswordKind::Config
                                             ? TablePasswords::configPassword()
                                             : TablePasswords::dataPassword();
                const TableFiles::RepairResult rr = TableFiles::repair(dir, def, passwords, password);
                r.rowsKept = rr.rowsKept;
                r.rowsLost = rr.rowsLost;
                r.backupFile = rr.backupFile;
                const TableFiles::VerifyResult again = TableFiles::verify(dir, def, passwords, true);
                r.repaired = again.ok;
                if (!again.ok)
                    r.repairError = again.problems.join(QStringLiteral("; "));
            } catch (const OrvantaError &e) {
                r.repairError = e.message();
            }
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
    const QString levels[] = {DbSchema::Tables::Factory, DbSchema::Tables::Workshop, DbSchema::Tables::Routes,
                              DbSchema::Tables::Location, DbSchema::Tables::Measurements};
    QVector<Orphans> result;
    for (int level = 1; level < 5; ++level) {
        const QString child = dir + levels[level] + QStringLiteral(".DAT");
        const QString parent = dir + levels[level - 1] + QStringLiteral(".DAT");
        if (!QFileInfo::exists(child) || !QFileInfo::exists(parent))
            continue;
        try {
            SqliteDb db;
            db.open(child, true);
            db.attach(parent, QStringLiteral("parent"), true);
            const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM main.%1 WHERE PID NOT IN "
                                                      "(SELECT ID FROM parent.%2)")
                                           .arg(TableDef::quoted(levels[level]), TableDef::quoted(levels[level - 1])))
                                 .toInt();
            if (rows > 0)
                result << Orphans {levels[level], levels[level - 1], rows};
        } catch (const OrvantaError &) {}
    }
    return result;
}
