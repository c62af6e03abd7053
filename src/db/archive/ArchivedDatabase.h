#pragma once

#include <QStringList>

// What makes files a database to backup and restore: every version of the database has
// the plants' table (Factory.DAT; Factory.db in 1.0). Files without it are no database and
// an archive of them is no backup of one: a backup of such a folder writes nothing (an
// empty archive would push good ones out and restore refuses it).
namespace ArchivedDatabase {

// Whether the files (paths or bare names) hold the plants' table.
bool holdsDatabase(const QStringList &fileNames);

} // namespace ArchivedDatabase
