/*
 * Holds one module's tables, all opened from one folder or server address, and keeps them
 * consistent. Table events stamp dates and cascade each deletion down the five-level tree and into
 * the link tables. Opening first recovers an unfinished operation, verifies each table against a
 * cache in the home folder and offers repair, then drops rows of unfinished copies. The class also
 * copies databases, creates them from the template archive, reads and writes the Config row, and
 * upgrades a folder through scratch and staging folders. Messages and progress go through m_prompt
 * and m_progress, both optional.
 */
#include "db/TdmData.h"

#include "base/HomeFolder.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "db/DatabaseCheck.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/FolderChooser.h"
#include "db/SqliteDb.h"
#include "db/TableFiles.h"
#include "db/TableFilter.h"
#include "db/TablePasswords.h"
#include "db/UnfinishedOperation.h"
#include "db/archive/ReplacingFile.h"
#include "db/archive/TZLBArchive.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerUri.h"
#include "meas/MeasTexts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("TdmData", text); }

// A folder with its trailing slash; a server database's address as it is.
QString slashed(const QString &folder)
{
    // Example: a local D:/base comes back as D:/base/, while a server address passes unchanged.
    return ServerUri::isUri(folder) ? folder : HomeFolder::withSlash(QDir::fromNativeSeparators(folder));
}

QString passwordFor(const TableDef &def)
{
    // Definitions of the Config kind get the config password; every other kind gets the data
    // password.
    return def.passwordKind() == TableDef::PasswordKind::Config ? TablePasswords::configPassword()
                                                                : TablePasswords::dataPassword();
}

// The Config table's data file in folder ("config.dat" in any case), empty when absent.
QString configFile(const QString &folder)
{
    const QString dir = slashed(folder);
    // The folder is listed rather than probed by name, so Config.DAT or CONFIG.dat is found on a
    // case-sensitive file system too.
    for (const QString &e : QDir(dir).entryList(QDir::Files))
        if (e.compare(QStringLiteral("config.dat"), Qt::CaseInsensitive) == 0)
            return dir + e;
    return QString();
}

bool openConfig(DbTable &config, const QString &folder, bool readOnly)
{
    // Returns false without touching config when there is no Config data file. Otherwise both
    // session passwords are set, so either may unlock the table, and errors from open propagate.
    if (configFile(folder).isEmpty())
        return false;
    config.setFolder(slashed(folder));
    config.setTableName(QStringLiteral("config.dat"));
    config.setPasswords(TablePasswords::sessionPasswords());
    config.setRequestReadOnly(readOnly);
    config.open();
    return true;
}

// An interrupted change leaves a journal beside a table file; opening the file rolls it
// back, so that copying the file alone copies a consistent table.
void settleJournal(const QString &file)
{
    // A file that cannot be written is skipped, since rolling the journal back writes into it.
    if (!QFileInfo::exists(file + QStringLiteral("-journal")) || !TableFiles::isWritable(file))
        return;
    try {
        SqliteDb db;
        db.open(file, false);
        // Any read of the schema makes SQLite roll the hot journal back; the count itself is
        // discarded.
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const OrvantaError &) {
        // A damaged file is copied as it is; checking it is the check's business.
    }
}

void removeFolder(const QString &folder)
{
    // An empty path is skipped because QDir with an empty path means the current directory.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace

TdmData::TdmData(const QString &sessionName, const QString &databaseName)
    : m_session(sessionName), m_database(databaseName)
{
    using namespace DbSchema;
    setUpTable(tbFactory, Tables::Factory);
    setUpTable(tbWorkShop, Tables::Workshop);
    setUpTable(tbRoute, Tables::Routes);
    setUpTable(tbLocation, Tables::Location);
    setUpTable(tbMeas, Tables::Measurements);
    setUpTable(tbMasks, Tables::Masks);
    setUpTable(tbMaskLinks, Tables::MaskLinks);
    setUpTable(tbPictures, Tables::Pictures);
    setUpTable(tbPictureLinks, Tables::PictureLinks);
    setUpTable(tbAlarms, Tables::Alarms);
    setUpTable(tbReportsData, Tables::ReportsData);
    setUpTable(tbDeletedNodes, Tables::DeletedNodes);
    setUpTable(tbAttributes, Tables::Attributes);
    setUpTable(tbInfoLevel, Tables::InfoLevel);
    setUpTable(tbInfoLevelTypes, Tables::InfoLevelTypes);
    setUpTable(tbWMBSetup, Tables::WMBSETUP);
    setUpTable(tbElVozWorkOut, Tables::ElVozWorkOut);
    // Config is set up last and gets the file name config.dat, the name that configFile and
    // openConfig use.
    setUpTable(tbConfig, Tables::Config);
    tbConfig.setTableName(QStringLiteral("config.dat"));

    // Masks show the names of their data type and vibration parameter.
    auto bothCodes = [](DbTable &t) {
        // Both codes must be set: when either is null, both calculated name fields are null
        // together.
        return !t.value(DbColumns::Masks::DataType).isNull() && !t.value(DbColumns::Masks::DataSubType).isNull();
    };
    tbMasks.addCalculatedField({QStringLiteral("DataTypeName"), FieldType::String, 50}, [bothCodes](DbTable &t) {
        return bothCodes(t) ? QVariant(Texts::dataTypeName(t.value(DbColumns::Masks::DataType).toInt())) : QVariant();
    });
    tbMasks.addCalculatedField({QStringLiteral("DataSubTypeName"), FieldType::String, 50}, [bothCodes](DbTable &t) {
        return bothCodes(t) ? QVariant(Texts::modeUnit(t.value(DbColumns::Masks::DataSubType).toInt())) : QVariant();
    });
    // The module shows bearing types and defect types, never rows of other kinds.
    tbInfoLevelTypes.setFilter(TableFilter().where(DbColumns::InfoLevelTypes::LTYPE, TableFilter::Op::LessEqual, 0));
    tbInfoLevelTypes.setFiltered(true);

    installEvents();
    // The namer is used by copyTableRows to name measurements during an upgrade.
    measurementNamer = MeasTexts::measurementName;
}

TdmData::~TdmData()
{
    // A destructor must not throw, so any failure while closing is swallowed.
    try {
        closeTables();
    } catch (...) {}
}

void TdmData::setUpTable(DbTable &table, const QString &name) { table.setDefinition(DbSchema::table(name)); }

QList<DbTable *> TdmData::tables()
{
    // The order is the order in which openTables, closeTables and packTables walk the tables;
    // Config comes last.
    return {&tbFactory,    &tbWorkShop,  &tbRoute,          &tbLocation, &tbMeas,         &tbMasks,
            &tbMaskLinks,  &tbPictures,  &tbPictureLinks,   &tbAlarms,   &tbReportsData,  &tbDeletedNodes,
            &tbAttributes, &tbInfoLevel, &tbInfoLevelTypes, &tbWMBSetup, &tbElVozWorkOut, &tbConfig};
}

DbTable *TdmData::levelTable(int level)
{
    // Tree levels: 0 factory, 1 workshop, 2 route, 3 location, 4 measurement. Any other level
    // gives nullptr, which the callers here never pass since they stay within 0 to 4.
    switch (level) {
    case 0:
        return &tbFactory;
    case 1:
        return &tbWorkShop;
    case 2:
        return &tbRoute;
    case 3:
        return &tbLocation;
    case 4:
        return &tbMeas;
    default:
        return nullptr;
    }
}

DbTable *TdmData::findTable(const QString &componentName)
{
    // The first table whose component name matches, ignoring case, wins; no match gives nullptr.
    for (DbTable *t : tables())
        if (t->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// ---------------------------------------------------------------- events

void TdmData::installEvents()
{
    // The five tree tables share these events. New rows get a creation date, each post refreshes
    // the modification date, and a delete first runs cascadeDelete for that level.
    for (int level = 0; level <= 4; ++level) {
        DbTable *t = levelTable(level);
        t->onNewRecord = [](DbTable &table) { table.setValue(DbColumns::CREATION_DATE, QDateTime::currentDateTime()); };
        t->beforePost = [](DbTable &table) {
            table.setValue(DbColumns::MODIFICATION_DATE, QDateTime::currentDateTime());
        };
        // level is captured by value, so each table's handler knows its own depth.
        t->beforeDelete = [this, level](DbTable &table) { cascadeDelete(table, level); };
    }
    // New masks start with zero codes and frequencies. Zero is not null, so a new mask's
    // calculated name fields are already computed.
    tbMasks.onNewRecord = [](DbTable &t) {
        t.setValue(DbColumns::Masks::DataType, 0);
        t.setValue(DbColumns::Masks::DataSubType, 0);
        t.setValue(DbColumns::Masks::MinFrq, 0);
        t.setValue(DbColumns::Masks::MaxFrq, 0);
        t.setValue(DbColumns::Masks::Name, tr("(Noname)"));
    };
    tbMasks.beforePost = [](DbTable &t) {
        // Only an empty date is filled, so a mask keeps the date of its first post.
        if (t.value(DbColumns::Masks::Date).isNull())
            t.setValue(DbColumns::Masks::Date, QDateTime::currentDateTime());
    };
    tbMasks.beforeDelete = [this](DbTable &t) {
        // Removes the mask-link rows whose MID equals the deleted mask's ID.
        deleteMatching(tbMaskLinks, {DbColumns::MaskLinks::MID}, {t.value(DbColumns::Masks::ID)});
    };
    tbPictures.onNewRecord = [](DbTable &t) { t.setValue(DbColumns::Pictures::NAME, tr("[Unnamed picture]")); };
    tbPictures.beforeDelete = [this](DbTable &t) {
        // Picture links are matched on their ID column against the picture's ID.
        deleteMatching(tbPictureLinks, {DbColumns::PictureLinks::ID}, {t.value(DbColumns::Pictures::ID)});
    };
    // New level rows take the module's defaults. A POINTS_TO_ROUND of 0 becomes 1, while 5 stays
    // 5.
    tbInfoLevel.onNewRecord = [this](DbTable &t) {
        t.setValue(DbColumns::InfoLevel::DBC1, m_infoDefaults.DBC1);
        t.setValue(DbColumns::InfoLevel::DBC2, m_infoDefaults.DBC2);
        t.setValue(DbColumns::InfoLevel::DBM1, m_infoDefaults.DBM1);
        t.setValue(DbColumns::InfoLevel::DBM2, m_infoDefaults.DBM2);
        t.setValue(DbColumns::InfoLevel::DBM3, m_infoDefaults.DBM3);
        t.setValue(DbColumns::InfoLevel::POINTS_TO_ROUND,
                   m_infoDefaults.POINTS_TO_ROUND ? m_infoDefaults.POINTS_TO_ROUND : 1);
    };
    // Unlike the mask date, this DATE is overwritten on every post.
    tbInfoLevel.beforePost = [](DbTable &t) { t.setValue(DbColumns::InfoLevel::DATE, QDateTime::currentDateTime()); };
}

// Runs from beforeDelete while the row is still current, so its ID is read before anything moves.
// Children at level + 1 go through deleteMatching, whose removals fire their own beforeDelete, so
// the cascade walks down to measurements. Link, alarm, report and deleted-node rows are matched on
// the id together with the level as their type.
void TdmData::cascadeDelete(DbTable &table, int level)
{
    const QVariant id = table.value(DbColumns::ID);
    using DbColumns::PID;
    if (level < 4)
        deleteMatching(*levelTable(level + 1), {PID}, {id});
    deleteMatching(tbPictureLinks, {PID, DbColumns::PictureLinks::PTYPE}, {id, level});
    deleteMatching(tbAlarms, {PID, DbColumns::Alarms::PTYPE}, {id, level});
    // Level rows of routes (2) and points (3); the bearing-state report reads a point's
    // row by TYPE 3.
    if (level == 2 || level == 3)
        deleteMatching(tbInfoLevel, {DbColumns::InfoLevel::TYPE, PID}, {level, id});
    deleteMatching(tbReportsData, {DbColumns::ReportsData::NODE_ID, DbColumns::ReportsData::NODE_TYPE}, {id, level});
    deleteMatching(tbDeletedNodes, {DbColumns::DeletedNodes::ID, DbColumns::DeletedNodes::TYPE}, {id, level});
}

void TdmData::deleteMatching(DbTable &table, const QStringList &fields, const QVariantList &values)
{
    // An empty field list deletes nothing.
    if (fields.isEmpty())
        return;
    // Rows without delete events of their own go in one statement.
    if (!table.beforeDelete && !table.afterDelete) {
        // The table's own filter is cleared first and stays cleared afterwards.
        table.setFiltered(false);
        table.setFilter(TableFilter());
        table.deleteWhere(TableFilter::allEqual(fields, values));
        return;
    }
    table.setFiltered(false);
    // A range left by a walk would hide rows from the deletion and leave them orphaned.
    if (table.hasRange())
        table.cancelRange();
    table.setFilter(TableFilter::allEqual(fields, values));
    table.setFiltered(true);
    auto restore = [&table]() {
        table.setFiltered(false);
        table.setFilter(TableFilter());
    };
    try {
        // With the filter on, recordCount gives the number of matching rows, counted once. The
        // loop calls remove that many times, and each removal may cascade through the table's
        // beforeDelete.
        table.first();
        const int n = table.recordCount();
        // One transaction for the rows of this table keeps a large cascade fast; the rows
        // of other tables go in their own transactions, as every change that spans tables.
        const bool own = n > 1 && !table.inTransaction();
        // Example: one matching row gets no transaction of its own. Fifty rows get one, unless a
        // transaction is already open on the table, in which case they join it.
        if (own)
            table.startTransaction();
        try {
            for (int i = 0; i < n; ++i)
                table.remove();
            if (own)
                table.commit();
        } catch (...) {
            // Only a transaction this call started is rolled back; one opened by a caller is left
            // to the caller.
            if (own && table.inTransaction())
                table.rollback();
            throw;
        }
    } catch (...) {
        // The filter is restored before rethrowing, so the table never stays filtered after a
        // failure.
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------- messages and progress

void TdmData::showError(const QString &text)
{
    // Without a prompt the message is dropped.
    if (m_prompt)
        m_prompt->ask(UserPrompt::Kind::Error, text, UserPrompt::Ok);
}

bool TdmData::confirm(const QString &text)
{
    // Without a prompt the answer is no, so every step that waits for a yes is skipped or refused.
    return m_prompt
           && m_prompt->ask(UserPrompt::Kind::Confirmation, text, UserPrompt::Yes | UserPrompt::No) == UserPrompt::Yes;
}

void TdmData::progressText(const QString &text, int maximum)
{
    if (!m_progress)
        return;
    m_progress->setText(text);
    m_progress->setMaximum(maximum);
    // Each phase restarts at position 0 with its own maximum.
    m_progress->setPosition(0);
}

void TdmData::progressStep()
{
    if (!m_progress)
        return;
    m_progress->step();
    // A cancel surfaces as OperationCancelled from the next step, so any loop calling this can
    // stop between two steps.
    if (m_progress->isCancelled())
        throw OperationCancelled();
}

// ---------------------------------------------------------------- folder and opening

void TdmData::setDataFolder(const QString &folder)
{
    // The folder is compared in slashed form, so D:/base and D:/base/ count as the same and leave
    // the tables open.
    const QString f = slashed(folder);
    if (f == m_folder)
        return;
    m_folder = f;
    // Tables are closed before their folder changes, so none keeps a file of the old folder.
    closeTables();
    for (DbTable *t : tables())
        t->setFolder(m_folder);
}

void TdmData::finishUnfinishedOperation()
{
    // Cleared on each call, so the notice describes only the latest recovery.
    m_recoveryNotice.clear();
    if (m_folder.isEmpty())
        return;
    QString message;
    const UnfinishedOperation::Recovery r = UnfinishedOperation::recover(m_folder, &message);
    // Only an undone or failed recovery is reported; any other result leaves no notice and asks
    // nothing.
    if (r != UnfinishedOperation::Recovery::Undone && r != UnfinishedOperation::Recovery::Failed)
        return;
    m_recoveryNotice = message;
    if (m_prompt)
        m_prompt->ask(r == UnfinishedOperation::Recovery::Undone ? UserPrompt::Kind::Information
                                                                 : UserPrompt::Kind::Error,
                      message, UserPrompt::Ok);
}

void TdmData::openTables()
{
    // Recovery runs before any table opens, so no table is read in the state an interrupted
    // operation left.
    finishUnfinishedOperation();
    const QStringList passwords = TablePasswords::sessionPasswords();
    for (DbTable *t : tables()) {
        t->setPasswords(passwords);
        t->open();
        // One read-only table makes the whole module read-only; openTables itself never clears the
        // flag.
        if (t->isReadOnly())
            m_readOnly = true;
    }
    // Runs only after every table is open, since the drop touches the tree tables and two link
    // tables.
    dropUnfinishedCopies();
}

void TdmData::dropUnfinishedCopies()
{
    // A read-only module cannot delete, so leftover copies stay until the folder is opened
    // writable.
    if (m_readOnly)
        return;
    using DbColumns::ID;
    using DbColumns::PID;
    constexpr int Workshop = 1, Point = 3, Measurement = 4; // tree levels
    // On a server one statement tells whether a copy was left unfinished (the usual answer
    // is no); a folder's tables are files of their own, each asked below in turn.
    if (tbWorkShop.connection().isServer()) {
        QStringList tops;
        for (int level = Workshop; level <= Measurement; ++level)
            tops << QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                        .arg(TableDef::quoted(levelTable(level)->definition().name()), TableDef::quoted(PID));
        DbStatement st =
            tbWorkShop.connection().prepare(tops.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1"));
        for (int i = 0; i < tops.size(); ++i)
            st.bindInt(i + 1, UnfinishedCopyParent);
        if (!st.step())
            return;
    }
    // Rows of the unfinished copies by level: their top rows and everything below them.
    QVector<qint64> rows[Measurement + 1];
    bool any = false;
    for (int level = Workshop; level <= Measurement; ++level) {
        DbTable &t = *levelTable(level);
        QVector<qint64> parents = rows[level - 1];
        parents.prepend(UnfinishedCopyParent);
        DbStatement st = t.connection().prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(TableDef::quoted(ID), TableDef::quoted(t.definition().name()), TableDef::quoted(PID)));
        for (qint64 parent : std::as_const(parents)) {
            st.reset();
            st.bindInt(1, parent);
            while (st.step())
                rows[level].append(st.columnInt(0));
        }
        any = any || !rows[level].isEmpty();
    }
    if (!any)
        return;
    // Deletion runs from measurements upward. For each level, its rows' picture links (and, for
    // points, mask links) go first, then the rows under the parents found above, then the level's
    // own top rows.
    for (int level = Measurement; level >= Workshop; --level) {
        for (qint64 id : std::as_const(rows[level])) {
            tbPictureLinks.deleteWhere(TableFilter().equal(PID, id).equal(DbColumns::PTYPE, level));
            if (level == Point)
                tbMaskLinks.deleteWhere(TableFilter().equal(PID, id));
        }
        // Parents before children would leave rows that no unfinished copy reaches.
        DbTable &t = *levelTable(level);
        for (qint64 parent : rows[level - 1])
            t.deleteWhere(TableFilter().equal(PID, parent));
        t.deleteWhere(TableFilter().equal(PID, UnfinishedCopyParent));
    }
}

void TdmData::closeTables()
{
    for (DbTable *t : tables())
        t->close();
}

bool TdmData::tablesOpen() const
{
    // Checks only the first eleven tables of tables(), so DeletedNodes, Attributes, InfoLevel,
    // InfoLevelTypes, WMBSETUP, ElVozWorkOut and Config do not count.
    for (const DbTable *t : {&tbFactory, &tbWorkShop, &tbRoute, &tbLocation, &tbMeas, &tbMasks, &tbMaskLinks,
                             &tbPictures, &tbPictureLinks, &tbAlarms, &tbReportsData})
        if (!t->isOpen())
            return false;
    return true;
}

void TdmData::postPendingEdits(const QList<TdmData *> &modules)
{
    for (TdmData *m : modules) {
        // Null and unopened modules are skipped. A failed post is swallowed per table, so one
        // table's error does not keep the others from posting.
        if (!m || !m->tablesOpen())
            continue;
        for (DbTable *t : m->tables()) {
            try {
                if (t->state() == DbTable::State::Edit || t->state() == DbTable::State::Insert)
                    t->post();
            } catch (...) {}
        }
    }
}

namespace {

// Size and modification time of a table's files: a file that verified sound and has not
// changed since is not walked again.
QString fileSignature(const QString &folder, const TableDef &def)
{
    QString signature;
    for (const char *ext : {".DAT", ".BLB", ".IDX"}) {
        const QFileInfo info(QDir(folder).filePath(def.fileBase() + QLatin1String(ext)));
        // Each file adds its existence, size and modification time in milliseconds, joined by
        // colons and ended with a semicolon. A change in any of the three files' size or time
        // changes the whole string.
        signature += QStringLiteral("%1:%2:%3;")
                         .arg(info.exists())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return signature;
}

} // namespace

namespace {

// Table files that verified sound, by file base path: their signature then. Kept in
// memory for the run and in the home folder across runs, so that a start checks only the
// files that changed since they last verified. The file is a cache (written without a
// sync): a line that does not match is checked again.
class SoundTables
{
public:
    bool contains(const QString &key, const QString &signature)
    {
        const QMutexLocker locked(&m_lock);
        // Memory is consulted first; the file's entries cover tables verified in earlier runs.
        if (m_sound.value(key) == signature)
            return true;
        return stored().value(key) == signature;
    }
    void set(const QString &key, const QString &signature, bool sound)
    {
        const QMutexLocker locked(&m_lock);
        QHash<QString, QString> &file = stored();
        // The file is rewritten only when a sound result differs from its entry, or when a failed
        // result removes one. Repeated opens of unchanged tables never touch the file.
        if (sound) {
            m_sound.insert(key, signature);
            if (file.value(key) == signature)
                return;
            file.insert(key, signature);
        } else {
            m_sound.remove(key);
            if (!file.remove(key))
                return;
        }
        // The whole file is rebuilt from the hash, one key, a tab and a signature per line. It is
        // written to a temporary file and renamed over the old one, so a reader finds the old file
        // or the new one, not a half-written one. A failed open or write leaves the old file.
        QString text;
        for (auto i = file.cbegin(); i != file.cend(); ++i)
            text += i.key() + QLatin1Char('\t') + i.value() + QLatin1Char('\n');
        const QString temporary = m_path + QStringLiteral(".tmp");
        QFile out(temporary);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) >= 0) {
            out.close();
            std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_path).constData());
        }
    }

private:
    // The entries of the current home folder's file (read again when the home changes).
    QHash<QString, QString> &stored()
    {
        const QString path = HomeFolder::path() + QStringLiteral("VerifiedTables.txt");
        // Entries are read again only when the home folder's path changes; a missing file gives an
        // empty set.
        if (path != m_path) {
            m_path = path;
            m_stored.clear();
            QFile in(path);
            if (in.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
                    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
                    // A line needs a tab after at least one character, so the empty piece after
                    // the final newline is ignored.
                    if (tab > 0)
                        m_stored.insert(line.left(tab), line.mid(tab + 1));
                }
        }
        return m_stored;
    }

    QMutex m_lock;
    QHash<QString, QString> m_sound;
    QString m_path;
    QHash<QString, QString> m_stored;
};

SoundTables &soundTables()
{
    // One instance for the whole program, made on first use; its mutex guards it across threads.
    static SoundTables tables;
    return tables;
}

} // namespace

bool TdmData::verifiedBefore(DbTable &table, const TableDef &def, const QStringList &passwords)
{
    const QString key = QDir(table.folder()).filePath(def.fileBase());
    // The passwords decide whether the table opens at all, so they are part of what was checked.
    const QString signature =
        fileSignature(table.folder(), def)
        + QString::fromLatin1(
            QCryptographicHash::hash(passwords.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256).toHex());
    if (soundTables().contains(key, signature))
        return true;
    // Opening checks the blob file's structure, not every page of it (the database check does).
    const bool ok = TableFiles::verify(table.folder(), def, passwords, false, false).ok;
    // A failure is recorded too, removing any cached entry so the table is walked again next time.
    soundTables().set(key, signature, ok);
    return ok;
}

int TdmData::checkAndOpenTable(DbTable &table, bool verify, bool repair, bool rebuildIndexes)
{
    Q_UNUSED(rebuildIndexes); // a repair always builds every index anew
    return checkAndOpen(table, verify, repair, TablePasswords::sessionPasswords());
}

int TdmData::checkAndOpen(DbTable &table, bool verify, bool repair, const QStringList &passwords)
{
    // Closing and clearing the filter first means no earlier filter or open handle affects the
    // checks.
    table.close();
    table.setFiltered(false);
    table.setFilter(TableFilter());
    const TableDef def = table.expectedDefinition();
    table.setPasswords(passwords);
    bool unsound = false;
    bool repairFailed = false;
    // Return values: 0 when the table is open. 2 when verification found it unsound, or when
    // opening failed after a repair that did not verify. 1 for any other failed open.
    if (verify)
        unsound = !verifiedBefore(table, def, passwords);
    if (repair) {
        try {
            const TableFiles::RepairResult result =
                TableFiles::repair(table.folder(), def, passwords, passwordFor(def), DatabaseCheck::expectedBlobs(def));
            // Success is judged by verifying again, not by the repair's own result; the result
            // only feeds the message.
            repairFailed = !TableFiles::verify(table.folder(), def, passwords).ok;
            // What could not be saved, and where the damaged originals are, is said.
            const QStringList report = DatabaseCheck::describeRepair(result);
            if (m_prompt && !report.isEmpty())
                m_prompt->ask(result.lostData() ? UserPrompt::Kind::Warning : UserPrompt::Kind::Information,
                              tr("Table '%1' was repaired:").arg(table.tableName()) + QStringLiteral("\r\n")
                                  + report.join(QStringLiteral("\r\n")),
                              UserPrompt::Ok);
        } catch (const OrvantaError &) {
            // A repair that throws counts as failed, but opening is still tried, and a failure
            // there then returns 2.
            repairFailed = true;
        }
    }
    // A table that failed verification is not opened: writing into a damaged file spreads
    // the damage, so it goes to the repair question instead.
    if (unsound)
        return 2;
    QString index;
    // Workshops, routes and locations take the PID_ID index and measurements PID_ID_DATE; other
    // tables get no index name here.
    if (&table == &tbWorkShop || &table == &tbRoute || &table == &tbLocation)
        index = QStringLiteral("PID_ID");
    else if (&table == &tbMeas)
        index = QStringLiteral("PID_ID_DATE");
    try {
        if (verify) {
            // Verified sound just now: the connection waits for the table's first use.
            table.openVerified(index);
            // This path skips setIndexName, cancelRange, refresh and first, which only the
            // ordinary open below runs.
            return 0;
        }
        table.open();
    } catch (const OrvantaError &) {
        return repairFailed ? 2 : 1;
    }
    if (!index.isEmpty())
        table.setIndexName(index);
    table.cancelRange();
    table.refresh();
    table.first();
    return 0;
}

bool TdmData::openTablesChecked()
{
    // A server checks its own storage; the schema was compared with the program's tables
    // before (ServerSchema::check).
    if (ServerUri::isUri(m_folder)) {
        // No file checks for a server. read-only starts false, and openTables sets it if any table
        // is read-only.
        m_readOnly = false;
        openTables();
        return true;
    }
    finishUnfinishedOperation();
    m_readOnly = false;
    const QList<DbTable *> all = tables();
    if (m_progress) {
        // One progress step per table, whether it opened at once or after repairs.
        m_progress->setMaximum(int(all.size()));
        m_progress->setPosition(0);
    }
    // The passwords come from the settings file: read once, not twice per table.
    const QStringList passwords = TablePasswords::sessionPasswords();
    for (DbTable *t : all) {
        int result = checkAndOpen(*t, true, false, passwords);
        // Repeats until the table opens or the user declines; each retry repairs without
        // verifying. Without a prompt confirm answers no, so the first failure closes every table
        // and returns false.
        while (result != 0) {
            showError(tr("Error while opening table '%1'!\r\n%2").arg(t->tableName(), QString()));
            if (!confirm(tr("Do you want to repair it and to try open again?"))) {
                closeTables();
                return false;
            }
            result = checkAndOpen(*t, false, true, passwords);
        }
        if (t->isReadOnly())
            m_readOnly = true;
        if (m_progress)
            m_progress->step();
    }
    // Runs once everything is open; a read-only table anywhere makes it return at once.
    dropUnfinishedCopies();
    return true;
}

QStringList TdmData::packTables()
{
    QStringList failed;
    const QList<DbTable *> all = tables();
    // Two steps per table, after closing and after optimizing: the 18 tables give a maximum of 36.
    progressText(tr("Freeing deleted records..."), int(all.size()) * 2);
    const QStringList passwords = TablePasswords::sessionPasswords();
    for (DbTable *t : all) {
        t->close();
        t->setPasswords(passwords);
        progressStep();
        try {
            // Each table is compacted while closed. A failure adds the table's name to the result
            // instead of stopping the loop, and every table reached stays closed afterwards.
            TableFiles::optimize(t->folder(), t->expectedDefinition(), passwords);
        } catch (const OrvantaError &) {
            failed << t->tableName();
        }
        progressStep();
    }
    return failed;
}

// ---------------------------------------------------------------- versions

QString TdmData::getDatabaseVersion(const QString &folder)
{
    // With a Config file, the version is read from the row whose device_id is 0. A missing column,
    // a missing row or an empty db_ver all mean 2.0, and a Config that fails to open gives an
    // empty string. Without one, 1.0 and 2.0 are told apart by whether every 1.0 file exists.
    if (!configFile(folder).isEmpty()) {
        try {
            DbTable config;
            openConfig(config, folder, true);
            if (!config.hasField(DbColumns::Config::device_id) || !config.hasField(DbColumns::Config::db_ver))
                return QStringLiteral("2.0");
            if (config.locate(DbColumns::Config::device_id, QStringLiteral("0"))) {
                const QString v = config.value(DbColumns::Config::db_ver).toString();
                if (!v.isEmpty())
                    return v;
            }
            return QStringLiteral("2.0");
        } catch (const OrvantaError &) {
            return QString();
        }
    }
    const QString dir = slashed(folder);
    for (const QString &f : DbSchema::versionFileList(QStringLiteral("1.0")))
        if (!QFileInfo::exists(dir + f))
            return QStringLiteral("2.0");
    return QStringLiteral("1.0");
}

bool TdmData::holdsDatabaseFiles(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Any Config file, or any single file of any known version, is enough.
    if (!dir.entryList({QStringLiteral("Config.*")}, QDir::Files).isEmpty())
        return true;
    for (const QString &version : DbSchema::knownVersions())
        for (const QString &f : DbSchema::versionFileList(version))
            if (QFileInfo::exists(dir.filePath(f)))
                return true;
    return false;
}

QStringList TdmData::versionFileList(const QString &version)
{
    const QStringList files = DbSchema::versionFileList(version);
    // An unknown version is shown to the user and ends the operation with OperationCancelled
    // instead of an empty list.
    if (files.isEmpty()) {
        showError(tr("Unknown database version (%1)!").arg(version));
        throw OperationCancelled();
    }
    return files;
}

QString TdmData::dataFileExtension(const QString &version) { return DbSchema::dataFileExtension(version); }

bool TdmData::isDatabaseComplete(const QString &folder, const QString &version)
{
    const QString dir = slashed(folder);
    for (const QString &f : versionFileList(version))
        if (!QFileInfo::exists(dir + f))
            return false;
    return true;
}

bool TdmData::isUsableDatabase(const QString &folder, DatabaseRole role)
{
    // Any other role is never usable.
    if (role != DatabaseRole::Working && role != DatabaseRole::Additional)
        return false;
    if (ServerUri::isUri(folder)) {
        try {
            ServerSchema::requireDatabase(ServerUri::parse(folder));
            return true;
        } catch (const OrvantaError &e) {
            // The server's reason goes to the log, not to the user.
            Log::append(e.message());
            return false;
        }
    }
    return isDatabaseComplete(folder, getDatabaseVersion(folder));
}

bool TdmData::needsUpgrade(const QString &folder, DatabaseRole role)
{
    // A server database of another version is left alone (ServerSchema::check).
    if (ServerUri::isUri(folder))
        return false;
    // Only a complete database whose version compares below the current one needs an upgrade; an
    // incomplete one never does.
    return isUsableDatabase(folder, role)
           && DbSchema::compareVersions(getDatabaseVersion(folder), DbSchema::currentVersion()) < 0;
}

namespace {

// An integer of the Config row; def when the table or the row cannot be read.
int readConfigInt(const QString &folder, const QString &field, int def)
{
    try {
        DbTable config;
        // def also covers a missing Config file, a missing device_id 0 row and any read error. An
        // existing row with a null field gives 0, not def.
        if (openConfig(config, folder, true) && config.locate(DbColumns::Config::device_id, QStringLiteral("0")))
            return config.value(field).toInt();
    } catch (const OrvantaError &) {}
    return def;
}

} // namespace

int TdmData::readDbState(const QString &folder) { return readConfigInt(folder, DbColumns::Config::db_state, 0); }
// Defaults: state 0, type 1.
int TdmData::readDbType(const QString &folder) { return readConfigInt(folder, DbColumns::Config::db_type, 1); }

void TdmData::writeConfig(const QString &folder, const QString &version, int crc, int state, int type)
{
    try {
        DbTable config;
        // Nothing is written when the folder has no Config file, and errors are swallowed.
        if (!openConfig(config, folder, false))
            return;
        // The device_id 0 row is updated in place, or appended when absent.
        if (config.locate(DbColumns::Config::device_id, QStringLiteral("0")))
            config.edit();
        else
            config.append();
        config.setValue(DbColumns::Config::device_id, QStringLiteral("0"));
        config.setValue(DbColumns::Config::db_ver, version);
        config.setValue(DbColumns::Config::db_crc, crc);
        config.setValue(DbColumns::Config::db_type, type);
        config.setValue(DbColumns::Config::db_state, state);
        config.post();
    } catch (const OrvantaError &) {}
}

namespace {

// folder without its trailing slashes, then ".suffix": the first name of its siblings.
QString siblingBase(const QString &folder, const QString &suffix)
{
    QString base = QDir::fromNativeSeparators(folder);
    // Trailing slashes are stripped but a lone / is kept. Example: /data/base/ with suffix old
    // gives /data/base.old, and / gives /.old.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('.') + suffix;
}

} // namespace

QString TdmData::uniqueSiblingFolder(const QString &folder, const QString &suffix)
{
    const QString first = siblingBase(folder, suffix);
    QString candidate = first;
    // Numbers start at 1 after the plain name: /data/base.old, then /data/base.old1,
    // /data/base.old2 and so on. The name is only checked, not created.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = first + QString::number(n);
    return candidate + QLatin1Char('/');
}

QString TdmData::createUniqueSiblingFolder(const QString &folder, const QString &suffix)
{
    const QString first = siblingBase(folder, suffix);
    // The parent is made first, so mkdir fails mainly on a taken name. After 99,999 taken names,
    // or on any error but EEXIST, the result is empty.
    QDir().mkpath(QFileInfo(first).absolutePath());
    // mkdir fails on a name that exists: the name is taken and the folder made in one step.
    QString candidate = first;
    for (int n = 1; n < 100000; ++n) {
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0)
            return candidate + QLatin1Char('/');
        if (errno != EEXIST)
            return QString();
        candidate = first + QString::number(n);
    }
    return QString();
}

QString TdmData::templateArchiveName(int languageIndex)
{
    // Index 2 picks the archive ending En.z; every other index, out-of-range ones included, picks
    // the one ending Ru.z.
    return languageIndex == 2 ? QStringLiteral("OrvantaDataEn.z") : QStringLiteral("OrvantaDataRu.z");
}

bool TdmData::copyDatabaseFiles(const QString &source, const QString &target, const QString &caption,
                                const QString &version)
{
    const QString from = slashed(source);
    const QString to = slashed(target);
    const QStringList files = versionFileList(version);
    if (!QDir().mkpath(to))
        throw FileError(tr("Unable to create folder [%1]").arg(target), target);
    progressText(caption, int(files.size()));
    // All source journals are settled before the first copy, so each copied file is consistent on
    // its own.
    for (const QString &f : files)
        settleJournal(from + f);
    for (const QString &f : files) {
        const QString dest = to + f;
        const QString part = dest + QStringLiteral(".part");
        // A leftover .part is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(part);
        // The copy lands under the .part name and replaces the target only when complete. A failed
        // copy or rename removes the .part and throws FileError.
        if (!QFile::copy(from + f, part)) {
            QFile::remove(part);
            throw FileError(tr("The file %1 cannot be copied to %2.").arg(from + f, to), from + f);
        }
        // A journal of the file being replaced must not be applied to its successor.
        if (!ReplacingFile::removeJournalsOf(dest)
            || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(dest).constData()) != 0) {
            QFile::remove(part);
            throw FileError(tr("The file %1 cannot be written.").arg(dest), dest);
        }
        progressStep();
    }
    return true;
}

void TdmData::importReferenceTable(const QString &source, const QString &target, ReferenceTables which)
{
    QStringList names;
    // which holds flags: ImportMasks brings Masks and ImportDefects brings InfoLevelTypes; with
    // both, Masks goes first.
    if (which & ImportMasks)
        names << DbSchema::Tables::Masks;
    if (which & ImportDefects)
        names << DbSchema::Tables::InfoLevelTypes;
    const QStringList passwords = TablePasswords::sessionPasswords();
    for (const QString &name : names) {
        DbTable from;
        from.setFolder(slashed(source));
        from.setTableName(name);
        from.setPasswords(passwords);
        from.setRequestReadOnly(true);
        // The source opens read-only and the target exclusively while it is emptied and refilled.
        from.open();
        DbTable to;
        to.setFolder(slashed(target));
        to.setDefinition(DbSchema::table(name));
        to.setPasswords(passwords);
        to.setExclusive(true);
        to.open();
        // All or nothing: a failure leaves the target table as it was.
        to.startTransaction();
        try {
            to.emptyTable();
            for (from.first(); !from.eof(); from.next()) {
                to.append();
                to.copyFieldsFrom(from, false, true);
                to.post();
            }
            to.commit();
        } catch (...) {
            // Each table is its own transaction, so when the second import fails the first stays
            // imported.
            to.rollback();
            throw;
        }
    }
}

// ---------------------------------------------------------------- templates and upgrades

bool TdmData::createFromTemplate(const QString &folder, int languageIndex, bool silent)
{
    QString target = folder.isEmpty() ? HomeFolder::path() : slashed(folder);
    // created records whether this call makes the folder, so a cancelled choice removes only a
    // folder it created, and rmdir removes it only while empty.
    const bool created = !QFileInfo::exists(target);
    if (!QDir().mkpath(target))
        throw FileError(tr("Unable to create folder [%1]").arg(target), target);
    // silent skips both the folder choice and the question about existing data; upgradeDatabase
    // uses it for its scratch folder.
    if (!silent) {
        const QString chosen = m_chooser ? m_chooser->chooseFolder(tr("Folder of the new database"), target) : target;
        if (chosen.isEmpty()) {
            if (created)
                QDir().rmdir(target);
            return false;
        }
        target = slashed(chosen);
        if (!QDir().mkpath(target))
            throw FileError(tr("Unable to create folder [%1]").arg(target), target);
        // Ask before replacing any table file: besides a complete database of a known
        // version, a partial one or one of an unknown version is data the user may need.
        bool holdsData = false;
        // Files of both the detected version and the current version count as data.
        for (const QString &version : {getDatabaseVersion(target), DbSchema::currentVersion()})
            for (const QString &f : DbSchema::versionFileList(version))
                holdsData = holdsData || QFileInfo::exists(target + f);
        if (holdsData
            && !confirm(tr("This folder already contains data and") + QLatin1Char(' ')
                        + tr("it will be deleted. Continue?")))
            return false;
    }
    const QString name = templateArchiveName(languageIndex);
    // A shipped archive is preferred, with one in the home folder as fallback; an archive that
    // fails to open is reported and gives false.
    QString archivePath = HomeFolder::findShippedFile(name);
    if (archivePath.isEmpty())
        archivePath = HomeFolder::path() + name;
    TZLBArchive archive;
    archive.CheckCRC = true;
    try {
        archive.open(archivePath);
    } catch (const OrvantaError &) {
        showError(tr("Error opening required program component: [%1]").arg(archivePath));
        return false;
    }
    // Extraction removes the journals of the files it replaces: they belong to the old files.
    archive.extractAll(target);
    archive.close();
    // Stamps the new database with the current version, CRC 0, state 1 and type 1.
    writeConfig(target, DbSchema::currentVersion(), 0, 1, 1);
    return true;
}

void TdmData::copyTableRows(const QString &fromFolder, const QString &name, const QString &fromVersion,
                            const QString &toFolder, bool nameMeasurements)
{
    const QStringList passwords = TablePasswords::sessionPasswords();
    DbTable from;
    from.setFolder(fromFolder);
    from.setDefinition(DbSchema::table(name, fromVersion));
    // A verifying open comes first, then a repairing one; only when both fail is the source
    // reported.
    if (checkAndOpenTable(from, true, false, false) != 0 && checkAndOpenTable(from, false, true, true) != 0)
        throw DatabaseError(tr("Error encountered while opening table (%1)!").arg(from.datPath()), from.datPath());
    // A read-only source stops the copy with FileError, which upgradeDatabase catches to remove
    // its scratch folder.
    if (from.isReadOnly()) {
        from.close();
        throw FileError(tr("The database %1 is readonly.\r\nThe process would be interrupted.").arg(fromFolder),
                        fromFolder);
    }
    DbTable to;
    to.setFolder(toFolder);
    to.setDefinition(DbSchema::table(name));
    to.setPasswords(passwords);
    to.setExclusive(true);
    to.open();
    // Emptied first, so the copied rows replace the template's rows.
    to.emptyTable();
    // Example: a source of version 3.2 compares below 3.3, so every measurement gets a new name.
    // From 3.3 on, only measurements with an empty name get one.
    const bool renameAll = DbSchema::compareVersions(fromVersion, QStringLiteral("3.3")) < 0;
    to.startTransaction();
    for (from.first(); !from.eof(); from.next()) {
        to.append();
        to.copyFieldsFrom(from, false, false);
        if (nameMeasurements && (renameAll || to.value(DbColumns::Measurements::Name).toString().isEmpty()))
            to.setValue(DbColumns::Measurements::Name,
                        measurementNamer(MeasurementTypes::fromCode(to.value(DbColumns::Measurements::TYPE).toInt()),
                                         to.value(DbColumns::Measurements::CREATION_DATE).toDateTime()));
        to.post();
    }
    to.commit();
}

// Refuses version 1.0, asks for confirmation and makes a scratch folder under the temp path. It
// then offers a backup, fills the scratch folder from the template and copies each table's rows
// across. Last, it stamps Config and replaces the folder's files through a staging folder.
bool TdmData::upgradeDatabase(const QString &folder, DatabaseRole role)
{
    const QString dir = slashed(folder);
    const QString version = getDatabaseVersion(dir);
    const QStringList files = versionFileList(version);
    if (version == QLatin1String("1.0")) {
        showError(tr("The database in folder %1 is of version 1.0. Its tables are in a format this program "
                     "cannot read; upgrade it with the program it was made with, then open it here.")
                      .arg(dir));
        return false;
    }
    if (!confirm(tr("There is a database in folder %1 of version %2 or less!\r\nThe database would not be "
                    "accessible after upgrade in programs \r\nwith a database of version less then %3.\r\nAre you "
                    "sure to upgrade it?")
                     .arg(dir, version, DbSchema::currentVersion())))
        return false;
    const QString scratch =
        createUniqueSiblingFolder(QDir::tempPath() + QStringLiteral("/orvanta"), QStringLiteral("tmp"));
    if (scratch.isEmpty()) {
        showError(tr("Unable to create folder [%1]").arg(QDir::tempPath()));
        return false;
    }
    // Example: /data/base/ proposes /data/base.old/, or a numbered name if that one is taken.
    const QString backup = uniqueSiblingFolder(dir, QStringLiteral("old"));

    if (confirm(tr("Do you want to backup the database before it will be uprgrading?"))) {
        // The proposed folder is made only if absent, so the chooser opens on an existing folder.
        // It is removed again when the user picks another folder or cancels.
        const bool created = !QFileInfo::exists(backup) && QDir().mkpath(backup);
        QString chosen = m_chooser ? m_chooser->chooseFolder(tr("Folder of the database backup"), backup) : backup;
        if (!chosen.isEmpty() && !QFileInfo::exists(chosen)) {
            if (confirm(tr("The folder does not exists!\r\nDo you want to create it?")))
                QDir().mkpath(chosen);
            else
                chosen.clear();
        }
        if (created && (chosen.isEmpty() || slashed(chosen) != backup))
            QDir().rmdir(backup);
        // Cancelling the backup cancels the whole upgrade before anything in the folder has
        // changed.
        if (chosen.isEmpty())
            throw OperationCancelled();
        copyDatabaseFiles(dir, chosen, tr("Making database backup..."), version);
    }

    if (!createFromTemplate(scratch, settings().ActiveLanguage, true)) {
        removeFolder(scratch);
        return false;
    }
    progressText(tr("Transfering the data..."), int(files.size()));
    const QString ext = QLatin1Char('.') + dataFileExtension(version);
    for (const QString &f : files) {
        // Only files with the old version's data extension are tables to copy; the table name is
        // the part of the file name before its first dot.
        if (f.toUpper().contains(ext)) {
            const QString table = f.section(QLatin1Char('.'), 0, 0);
            // A table is copied only when both the template and the old folder have it; other
            // tables keep the template's contents.
            if (QFileInfo::exists(scratch + table + QStringLiteral(".DAT")) && QFileInfo::exists(dir + f)) {
                try {
                    copyTableRows(dir, table, version, scratch,
                                  table.compare(DbSchema::Tables::Measurements, Qt::CaseInsensitive) == 0);
                } catch (const FileError &e) {
                    // The old database is read-only: nothing was changed there.
                    showError(e.message());
                    progressText(tr("Deleting temporary files..."), 0);
                    removeFolder(scratch);
                    return false;
                }
            }
        }
        progressStep();
    }
    // Example: createFromTemplate stamped state 1, so readDbState gives 1, 1 & 0x10000 is 0 and
    // the new state is 2. A set 0x10000 bit would be kept. Working and additional databases get
    // type 1, any other role type 2.
    writeConfig(scratch, DbSchema::currentVersion(), 0, (readDbState(scratch) & 0x10000) | 2,
                role == DatabaseRole::Working || role == DatabaseRole::Additional ? 1 : 2);

    // The new files go next to the folder first and then replace the old ones file by
    // file (Config last, so that the folder keeps its old version until everything is in
    // place); the old files are never deleted before their successors exist on the same disk.
    const QString staging = uniqueSiblingFolder(dir, QStringLiteral("upgrade"));
    copyDatabaseFiles(scratch, staging, tr("Copying upgraded database files..."), DbSchema::currentVersion());
    progressText(tr("Deleting previous instance of database..."), int(files.size()));
    QStringList newFiles = DbSchema::versionFileList(DbSchema::currentVersion());
    // stable_partition moves every file starting with Config. to the end and keeps the others in
    // their order.
    std::stable_partition(newFiles.begin(), newFiles.end(), [](const QString &f) {
        return !f.startsWith(QStringLiteral("Config."), Qt::CaseInsensitive);
    });
    for (const QString &f : newFiles) {
        // A failed rename throws with the earlier files already replaced and the rest still in
        // staging.
        if (!ReplacingFile::removeJournalsOf(dir + f)
            || std::rename(QFile::encodeName(staging + f).constData(), QFile::encodeName(dir + f).constData()) != 0)
            throw FileError(tr("The file %1 cannot be written.").arg(dir + f), dir + f);
    }
    // Old files that the current version no longer lists are deleted only after every new file is
    // in place.
    for (const QString &f : files)
        if (!newFiles.contains(f))
            QFile::remove(dir + f);
    removeFolder(staging);
    progressText(tr("Deleting temporary files..."), 0);
    removeFolder(scratch);
    return true;
}
