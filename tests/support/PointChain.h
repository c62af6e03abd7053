#pragma once
// A fresh database with one node on every level from a plant down to a point, for tests
// that put measurements, templates or masks under one point.

#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/TdmData.h"

#include <QDir>
#include <QString>

namespace PointChain {

// Creates the database in folder (made if missing), opens it in module and adds the
// nodes "N0" ... "N3"; returns the point's ID.
inline int create(TdmData &module, const QString &folder)
{
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    module.setDataFolder(folder);
    module.openTablesChecked();
    int pid = 0;
    for (int level = 0; level < 4; ++level) {
        DbTable *t = module.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue(QStringLiteral("PID"), pid);
        t->setValue(QStringLiteral("NAME"), QStringLiteral("N%1").arg(level));
        t->post();
        pid = t->value(QStringLiteral("ID")).toInt();
    }
    return pid;
}

} // namespace PointChain
