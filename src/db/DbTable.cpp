/*
 * Sets up, opens and closes a DbTable. The setters are allowed only while the table is closed.
 * open() and openVerified() both go through openFiles, which takes the expected definition for a
 * server table, or, for files, checks the .DAT, .IDX and .BLB, the passwords and the structure,
 * decides whether the table is read-only, and connects at once or at first use. finishOpening then
 * rebuilds the field lookup and the SQL texts for the definition in force, and leaves the table in
 * Browse state with its positioning deferred. generationOf gives every table object that opens the
 * same file the same commit counter, which changeMark() and localChanges() read.
 */
#include "db/DbTable.h"

#include "base/OrvantaError.h"
#include "db/DbTableInternal.h"
#include "db/IdxFile.h"
#include "db/SqliteError.h"
#include "db/TableFiles.h"
#include "db/server/ServerUri.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <memory>

using namespace DbTableInternal;

namespace {

// Changes committed to a file by any table object of this process, by file.
std::shared_ptr<std::atomic<quint64>> generationOf(const QString &file)
{
    // Keyed by absolute path, so two objects opening one file through different relative paths
    // share one counter; entries are never removed.
    static QHash<QString, std::shared_ptr<std::atomic<quint64>>> generations;
    const QString key = QFileInfo(file).absoluteFilePath();
    // operator[] inserts an empty pointer for a new path, which the next line fills.
    auto &g = generations[key];
    if (!g)
        g = std::make_shared<std::atomic<quint64>>(0);
    return g;
}

} // namespace

// ---------------------------------------------------------------- set-up

DbTable::DbTable(const QString &componentName) : m_component(componentName) {}

// close() may fail while rolling back or closing the connection; the error is swallowed because an
// exception leaving a destructor would end the program.
DbTable::~DbTable()
{
    try {
        close();
    } catch (...) {}
}

void DbTable::setFolder(const QString &folder)
{
    if (isOpen())
        fail(tr("The table must be closed to change its folder."));
    // A slash is added so that m_folder plus a file name forms a path: "data" becomes "data/". An
    // empty folder and a server address stay as given.
    m_folder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || ServerUri::isUri(folder)
                   ? folder
                   : folder + QLatin1Char('/');
}

bool DbTable::isOnServer() const { return ServerUri::isUri(m_folder); }

void DbTable::setTableName(const QString &name)
{
    if (isOpen())
        fail(tr("The table must be closed to change its name."));
    // "config.DAT" becomes "config"; the suffix is matched without regard to case.
    m_tableName = name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

void DbTable::setDefinition(const TableDef &def)
{
    if (isOpen())
        fail(tr("The table must be closed to change its definition."));
    m_expected = def;
    m_def = def;
    // A name set explicitly wins over the definition's name.
    if (m_tableName.isEmpty())
        m_tableName = def.name();
    m_fieldLookup.clear();
    for (int i = 0; i < m_def.fields().size(); ++i)
        m_fieldLookup.insert(m_def.field(i).name.toUpper(), i);
    // Calculated fields are numbered after the stored ones: with 5 stored fields the first
    // calculated field is index 5.
    for (int i = 0; i < m_calculated.size(); ++i)
        m_fieldLookup.insert(m_calculated.at(i).def.name.toUpper(), int(m_def.fields().size()) + i);
}

QString DbTable::label() const { return QStringLiteral("'%1'").arg(m_tableName.isEmpty() ? m_component : m_tableName); }

void DbTable::fail(const QString &message) const
{
    throw DatabaseError(tr("Table %1: %2").arg(label(), message), m_folder + m_tableName);
}

QString DbTable::resolveFile(const QString &extension) const
{
    // The expected definition's file base names the files when there is one, else the table name.
    const QString base = m_expected.isValid() ? m_expected.fileBase() : m_tableName;
    const QString wanted = base + QLatin1Char('.') + extension;
    if (QFileInfo::exists(m_folder + wanted))
        return m_folder + wanted;
    // Files copied from elsewhere may differ in case; the table name decides, as it
    // would on a file system that ignores case.
    const QStringList entries = QDir(m_folder).entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(m_tableName + QLatin1Char('.') + extension, Qt::CaseInsensitive) == 0)
            return m_folder + e;
    // When nothing matches, the expected path is returned, so a missing file is reported under
    // that name.
    return m_folder + wanted;
}

QString DbTable::datPath() const { return resolveFile(QStringLiteral("DAT")); }
QString DbTable::blbPath() const { return resolveFile(QStringLiteral("BLB")); }
QString DbTable::idxPath() const { return resolveFile(QStringLiteral("IDX")); }

// ---------------------------------------------------------------- open and close

void DbTable::open() { openFiles(false, QString()); }

void DbTable::openVerified(const QString &indexName) { openFiles(true, indexName); }

void DbTable::openFiles(bool deferConnection, const QString &indexName)
{
    if (isOpen())
        return;
    if (m_tableName.isEmpty())
        fail(tr("no table name is set."));
    if (isOnServer()) {
        // The database's check (ServerSchema) has compared every table with the program's
        // definitions before any table opens.
        if (!m_expected.isValid())
            fail(tr("a table of a server database needs its definition."));
        // A server table has no .IDX, so the expected definition is the one in force.
        m_def = m_expected;
        if (!indexName.isEmpty() && !m_def.index(indexName))
            fail(tr("the index '%1' does not exist.").arg(indexName));
        m_readOnly = m_requestReadOnly;
        m_db.openServer(ServerUri::parse(m_folder), m_def.name(), m_def.rowKeyColumn());
        // Server tables have no file path, so the counter is keyed by the address and table name.
        m_generation = generationOf(m_folder + QLatin1Char('#') + m_def.name());
    } else {
        openTableFiles(deferConnection, indexName);
    }
    finishOpening(indexName);
}

void DbTable::openTableFiles(bool deferConnection, const QString &indexName)
{
    const QString dat = datPath();
    const QString idx = idxPath();
    if (!QFileInfo::exists(dat))
        throw DatabaseError(tr("Table %1: the file %2 does not exist.").arg(label(), dat), dat);

    const IdxFile stored = IdxFile::read(idx);
    // The password is checked before the structure, so a table that cannot be opened reveals
    // nothing of its definition.
    if (!stored.accepts(m_passwords))
        throw DatabaseError(tr("Table %1: access denied, the table password does not match.").arg(label()), idx);
    if (m_expected.isValid() && !m_expected.sameStructure(stored.definition()))
        throw DatabaseError(tr("Table %1 has a structure other than this program expects "
                               "(it was written by another version).")
                                .arg(label()),
                            idx);
    // Without an expected definition the table opens with whatever the .IDX holds.
    m_def = m_expected.isValid() ? m_expected : stored.definition();
    if (!indexName.isEmpty() && !m_def.index(indexName))
        fail(tr("the index '%1' does not exist.").arg(indexName));
    const bool blobs = m_def.hasBlobFile();
    // A table without blobs has no blob file to look for (a missing one costs a folder walk).
    const QString blb = blobs ? blbPath() : QString();
    if (blobs && !QFileInfo::exists(blb))
        throw DatabaseError(tr("Table %1: the file %2 does not exist.").arg(label(), blb), blb);

    // The folder must be writable too, since SQLite creates its rollback journal beside the
    // database file.
    m_readOnly = m_requestReadOnly || !TableFiles::isWritable(dat) || (blobs && !TableFiles::isWritable(blb))
                 || !TableFiles::isWritable(QFileInfo(dat).absolutePath());
    // Only openVerified defers the connection, and only for non-exclusive tables; the callback
    // connects with the paths resolved now.
    if (deferConnection && !m_exclusive)
        m_db.openOnFirstUse(dat, [this, dat, blb] { connectFiles(dat, blb); });
    else
        connectFiles(dat, blb);
    m_generation = generationOf(dat);
}

void DbTable::finishOpening(const QString &indexName)
{
    // Rebuilt here because m_def may now be the stored definition and not the one given to
    // setDefinition.
    m_fieldLookup.clear();
    m_datFields.clear();
    m_blobFields.clear();
    for (int i = 0; i < m_def.fields().size(); ++i) {
        m_fieldLookup.insert(m_def.field(i).name.toUpper(), i);
        (m_def.field(i).isBlob() ? m_blobFields : m_datFields).append(i);
    }
    for (int i = 0; i < m_calculated.size(); ++i)
        m_fieldLookup.insert(m_calculated.at(i).def.name.toUpper(), int(m_def.fields().size()) + i);
    m_table = QStringLiteral("main.") + TableDef::quoted(m_def.name());
    m_keyColumn = TableDef::quoted(m_def.rowKeyColumn());
    // The full column list is the row key followed by every .DAT field, e.g. "ID", "Name", "Size".
    QStringList cols {m_keyColumn};
    for (int fi : std::as_const(m_datFields))
        cols << TableDef::quoted(m_def.field(fi).name);
    m_fullColumns = cols.join(QStringLiteral(", "));
    // Two insert texts: index 0 binds every .DAT field; index 1 leaves out the AutoInc field so
    // SQLite generates the key. When no field is left, DEFAULT VALUES is used.
    for (int generated = 0; generated < 2; ++generated) {
        QStringList names, marks;
        for (int fi : std::as_const(m_datFields)) {
            if (generated && fi == m_def.autoIncField())
                continue;
            names << TableDef::quoted(m_def.field(fi).name);
            marks << QStringLiteral("?");
        }
        m_insertSql[generated] =
            names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    m_blobPutSql.clear();
    m_blobDeleteSql.clear();
    for (int fi : std::as_const(m_blobFields)) {
        const QString name = TableDef::quoted(m_def.field(fi).name);
        // Each blob field is its own table in the attached blb schema, keyed by row; OR REPLACE
        // lets a rewrite of the same row overwrite its value.
        m_blobPutSql.insert(fi,
                            QStringLiteral("INSERT OR REPLACE INTO blb.%1 (\"RID\", \"V\") VALUES (?, ?)").arg(name));
        m_blobDeleteSql.insert(fi, QStringLiteral("DELETE FROM blb.%1 WHERE \"RID\" = ?").arg(name));
    }
    QStringList reads;
    for (int fi : std::as_const(m_blobFields))
        reads << QStringLiteral("(SELECT \"V\" FROM blb.%1 WHERE \"RID\" = ?)")
                     .arg(TableDef::quoted(m_def.field(fi).name));
    m_allBlobsSql = QStringLiteral("SELECT ") + reads.join(QStringLiteral(", "));
    // The counter is process-wide and pre-incremented, so every opening gets a distinct non-zero
    // number and a reopened table never matches an earlier ChangeMark.
    static std::atomic<quint64> openings {0};
    m_opening = ++openings;
    m_state = State::Browse;
    m_indexName = indexName.isEmpty() ? m_def.defaultIndex() : indexName;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    // The order must exist before the pending move to the first row, which is resolved at the next
    // read.
    buildOrder();
    invalidate(Pending::First);
}

void DbTable::connectFiles(const QString &dat, const QString &blb)
{
    // Any failure closes the half-set-up connection before rethrowing, so a failed open leaves no
    // file handle or lock behind.
    try {
        m_db.open(dat, m_readOnly);
        if (!blb.isEmpty())
            m_db.attach(blb, QStringLiteral("blb"), m_readOnly);
        if (!m_readOnly) {
            // A file left in WAL mode by another tool goes back to a rollback journal.
            m_db.exec(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
            if (!blb.isEmpty())
                m_db.exec(QStringLiteral("PRAGMA blb.journal_mode=DELETE"));
        }
        // FULL makes each commit wait until the files are synced.
        m_db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        if (!m_readOnly)
            TableFiles::clearStaleJournals(m_db.sqlite(), dat, blb);
        // Each post inside a transaction runs in a savepoint; its undo pages stay in memory.
        m_db.exec(QStringLiteral("PRAGMA cache_size=-4000; PRAGMA temp_store=MEMORY"));
        // Checked after connecting: the .IDX can match the expected definition while the .DAT
        // holds other tables or columns.
        if (!TableFiles::schemaMatches(m_db.sqlite(), m_def))
            throw DatabaseError(tr("Table %1: the definition file does not match the table files.").arg(label()), dat);
        if (m_exclusive) {
            // In exclusive locking mode SQLite keeps every lock it takes, so the short transaction
            // takes the lock now: a write lock for a writable table, a read lock (by reading
            // sqlite_master) for a read-only one.
            m_db.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            m_db.exec(m_readOnly ? QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master; COMMIT")
                                 : QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        }
    } catch (...) {
        m_db.close();
        throw;
    }
}

DbTable::ChangeMark DbTable::changeMark()
{
    // An empty mark has opening 0 and so never compares equal, since changes within an open
    // transaction are not yet committed.
    if (!isOpen() || m_userTransaction || (m_db.isServer() && m_db.transactionRunning()))
        return {};
    ChangeMark mark;
    mark.opening = m_opening;
    mark.generation = m_generation->load();
    // Other programs' commits show in each file's data version.
    mark.dataVersion = m_db.dataVersion();
    // The blob file's version counts only when a .BLB is attached.
    if (m_def.hasBlobFile())
        mark.blobVersion = m_db.dataVersion(true);
    return mark;
}

void DbTable::close()
{
    if (!isOpen())
        return;
    if (m_userTransaction) {
        try {
            // A failed rollback is ignored so that the rest of close() still runs and the table
            // ends closed.
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {}
        m_userTransaction = false;
    }
    // The slice and cache hold rows of this opening and must not survive into the next one.
    m_slice = Slice();
    dropCache();
    m_db.close();
    m_state = State::Inactive;
    m_edit = Row();
    m_modifiedFields.clear();
    m_blobCache.clear();
    m_blobCacheKey = -1;
    m_pending = Pending::None;
    m_keyRowValid = false;
    m_lazyValid = false;
    m_countCache = -1;
    // Read-only is worked out again at each opening, from the files and the request.
    m_readOnly = false;
}

void DbTable::checkOpen() const
{
    if (!isOpen())
        fail(tr("Cannot perform this operation on a closed dataset"));
}

void DbTable::checkBrowse(const char *)
{
    checkOpen();
    // An open edit is posted when fields changed and cancelled otherwise; post() may throw,
    // leaving the table in edit state.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (modified())
            post();
        else
            cancel();
    }
}

void DbTable::checkWritable() const
{
    checkOpen();
    if (m_readOnly)
        fail(tr("the table is read-only."));
}
