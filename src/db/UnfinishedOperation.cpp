#include "db/UnfinishedOperation.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/SqliteDb.h"
#include "db/server/ServerSession.h"
#include "db/server/ServerUri.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("UnfinishedOperation", text); }

const QString MarkName = QStringLiteral("Operation.unfinished");
const QString UndoName = QStringLiteral("Operation.undo");
const QString CreatedList = QStringLiteral("created");
const QString AsideFolder = QStringLiteral("aside");
const QString JournalSuffix = QStringLiteral("-journal");

// ---------------------------------------------------------------- small file helpers

QString canonicalFolder(const QString &folder)
{
    QString f = QFileInfo(folder).canonicalFilePath();
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The start of a process in clock ticks after boot (field 22 of /proc/PID/stat); -1 when
// there is no such process.
qint64 processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces: count fields after its end.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toLongLong() : -1;
}

// SQLite's file change counter (bytes 24..27 of the header), bumped by every commit.
quint32 changeCounter(const QString &databaseFile)
{
    QFile f(databaseFile);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return 0;
    const QByteArray b = f.read(4);
    if (b.size() != 4)
        return 0;
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8)
           | quint32(quint8(b[3]));
}

quint32 bigEndian32(const QByteArray &b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8)
           | quint32(quint8(b[at + 3]));
}

// ---------------------------------------------------------------- kept journals
//
// A kept journal's file name in Operation.undo: the commit it belongs to (commits are
// numbered in the order they happened), its place in that commit (0: the commit's only
// journal, or its super-journal; 1...: the journals of a commit over several files), what
// it is ("S" super-journal, "J" plus the change counter its database file had after the
// commit) and its own name.

struct KeptJournal {
    QString path;
    int commit = 0;
    int member = 0;
    bool super = false;
    quint32 counter = 0;
    QString name;
};

QString keptName(int commit, int member, const QString &tag, const QString &name)
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(commit, 8, 10, QLatin1Char('0'))
        .arg(member, 4, 10, QLatin1Char('0'))
        .arg(tag, name);
}

std::optional<KeptJournal> parseKept(const QString &folder, const QString &fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('-'));
    if (parts.size() < 4)
        return std::nullopt;
    KeptJournal k;
    bool okCommit = false, okMember = false;
    k.commit = parts.at(0).toInt(&okCommit);
    k.member = parts.at(1).toInt(&okMember);
    const QString tag = parts.at(2);
    if (!okCommit || !okMember || tag.isEmpty())
        return std::nullopt;
    k.super = tag == QLatin1String("S");
    if (!k.super) {
        bool okCounter = false;
        k.counter = tag.mid(1).toUInt(&okCounter, 16);
        if (!tag.startsWith(QLatin1Char('J')) || !okCounter)
            return std::nullopt;
    }
    k.name = fileName.section(QLatin1Char('-'), 3);
    k.path = folder + QLatin1Char('/') + fileName;
    return k;
}

QString journalTag(const QString &journalPath)
{
    return QStringLiteral("J%1").arg(changeCounter(journalPath.chopped(JournalSuffix.size())), 8, 16, QLatin1Char('0'));
}

// The operation of this process on a folder.
struct Active {
    QString undoFolder;
    QString kind;
    int depth = 1;
    int commits = 0;
    // The journals of the last commit over several files: kept when its super-journal was,
    // deleted for real when SQLite ends them.
    QSet<QString> keptMembers;
};

std::mutex activeMutex;
QHash<QString, Active> active; // canonical folder -> its operation

sqlite3_vfs keepingVfs;
sqlite3_vfs *underlyingVfs = nullptr;

// Keeps a journal that SQLite deletes at the end of a transaction while an operation runs
// on its folder. A commit over several files (a table's .DAT with its .BLB) is committed
// by deleting its super-journal: its journals are linked into the undo folder first, so
// that the commit's undo data is complete the moment it counts as committed.
int keepOrDelete(sqlite3_vfs *, const char *fileName, int syncDir)
{
    const QString path = QFile::decodeName(fileName);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const bool journal = name.endsWith(JournalSuffix);
    const bool super = !journal && name.contains(QLatin1String("-mj"));
    if ((journal || super) && slash > 0) {
        std::lock_guard lock(activeMutex);
        if (!active.isEmpty()) {
            const auto it = active.find(canonicalFolder(path.left(slash)));
            if (it != active.end()) {
                Active &a = *it;
                if (journal && a.keptMembers.remove(path))
                    return underlyingVfs->xDelete(underlyingVfs, fileName, syncDir);
                const int commit = ++a.commits;
                if (super) {
                    QFile f(path);
                    if (!f.open(QIODevice::ReadOnly))
                        return SQLITE_IOERR_DELETE;
                    const QList<QByteArray> members = f.readAll().split('\0');
                    f.close();
                    QSet<QString> kept;
                    int member = 0;
                    for (const QByteArray &m : members) {
                        const QString memberPath = QFile::decodeName(m);
                        if (memberPath.isEmpty() || !QFileInfo::exists(memberPath))
                            continue;
                        const QString target =
                            a.undoFolder + QLatin1Char('/')
                            + keptName(commit, ++member, journalTag(memberPath), QFileInfo(memberPath).fileName());
                        if (::link(m.constData(), QFile::encodeName(target).constData()) != 0)
                            return SQLITE_IOERR_DELETE;
                        kept.insert(memberPath);
                    }
                    syncFolder(a.undoFolder);
                    const QString target =
                        a.undoFolder + QLatin1Char('/') + keptName(commit, 0, QStringLiteral("S"), name);
                    if (::rename(fileName, QFile::encodeName(target).constData()) != 0)
                        return SQLITE_IOERR_DELETE;
                    a.keptMembers = kept;
                    syncFolder(a.undoFolder);
                    syncFolder(path.left(slash));
                    return SQLITE_OK;
                }
                const QString target = a.undoFolder + QLatin1Char('/') + keptName(commit, 0, journalTag(path), name);
                if (::rename(fileName, QFile::encodeName(target).constData()) != 0)
                    return SQLITE_IOERR_DELETE;
                if (syncDir) {
                    syncFolder(a.undoFolder);
                    syncFolder(path.left(slash));
                }
                return SQLITE_OK;
            }
        }
    }
    return underlyingVfs->xDelete(underlyingVfs, fileName, syncDir);
}

// ---------------------------------------------------------------- undo

// Rolls back the interrupted change of every table file that has a journal beside it
// (SQLite does so at the first read of a writable connection).
void settleJournals(const QString &folder)
{
    const QStringList journals = QDir(folder).entryList({QStringLiteral("*") + JournalSuffix}, QDir::Files);
    for (const QString &j : journals) {
        const QString file = folder + QLatin1Char('/') + j.chopped(JournalSuffix.size());
        if (!QFileInfo::exists(file)) {
            QFile::remove(folder + QLatin1Char('/') + j);
            continue;
        }
        try {
            SqliteDb db;
            db.open(file, false);
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const OrvantaError &e) {
            throw DatabaseError(tr("The interrupted change of %1 cannot be rolled back: %2").arg(file, e.message()));
        }
        // A journal that SQLite leaves is not hot: its header was never completed, which
        // happens before the first page of the file itself is written. It holds nothing.
        QFile left(folder + QLatin1Char('/') + j);
        if (left.open(QIODevice::ReadOnly)) {
            const QByteArray head = left.read(1);
            left.close();
            if (head.isEmpty() || head.at(0) == '\0')
                left.remove();
        }
        if (left.exists())
            throw DatabaseError(tr("The interrupted change of %1 cannot be rolled back.").arg(file));
    }
}

// A journal of a commit over several files ends with the name of its super-journal; without
// it the journal is played back on its own (its commit's other journals are as well).
void dropSuperJournalName(const QString &journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadWrite))
        throw DatabaseError(tr("The kept journal %1 cannot be read: %2").arg(journal, f.errorString()));
    const qint64 size = f.size();
    if (size < 28 + 20)
        return;
    static const char magic[8] = {char(0xd9), char(0xd5), char(0x05), char(0xf9),
                                  char(0x20), char(0xa1), char(0x63), char(0xd7)};
    f.seek(size - 16);
    const QByteArray tail = f.read(16);
    if (tail.size() != 16 || tail.mid(8) != QByteArray::fromRawData(magic, 8))
        return;
    const quint32 length = bigEndian32(tail, 0);
    if (length == 0 || qint64(length) + 20 > size - 28)
        return;
    const qint64 start = size - 20 - qint64(length);
    f.seek(0);
    const QByteArray header = f.read(28);
    f.seek(start);
    const QByteArray page = f.read(4);
    const quint32 pageSize = header.size() == 28 ? bigEndian32(header, 24) : 0;
    if (page.size() != 4 || pageSize == 0 || bigEndian32(page, 0) != 0x40000000u / pageSize + 1)
        throw DatabaseError(tr("The kept journal %1 is not in a form this program knows.").arg(journal));
    if (!f.resize(start))
        throw DatabaseError(tr("The kept journal %1 cannot be changed: %2").arg(journal, f.errorString()));
}

// Puts folder back as it was before the operation whose undo data is in undo.
void undoOperation(const QString &folder, const QString &undo, const QString &kind)
{
    // Changes not yet committed when the operation stopped are the newest.
    settleJournals(folder);

    std::map<int, QVector<KeptJournal>, std::greater<int>> commits;
    const QStringList names = QDir(undo).entryList(QDir::Files);
    for (const QString &n : names)
        if (const auto k = parseKept(undo, n))
            commits[k->commit].append(*k);
    for (auto &[commit, kept] : commits) {
        const bool super = std::any_of(kept.cbegin(), kept.cend(), [](const KeptJournal &k) { return k.super; });
        const bool several = std::any_of(kept.cbegin(), kept.cend(), [](const KeptJournal &k) { return k.member > 0; });
        if (several && !super) {
            // Its journals were being kept when the process stopped, before the commit
            // counted: the first step rolled it back already.
            for (const KeptJournal &k : std::as_const(kept))
                QFile::remove(k.path);
            continue;
        }
        for (const KeptJournal &k : std::as_const(kept)) {
            if (k.super)
                continue;
            const QString file = folder + QLatin1Char('/') + k.name.chopped(JournalSuffix.size());
            if (!QFileInfo::exists(file)) {
                QFile::remove(k.path);
                continue;
            }
            if (changeCounter(file) != k.counter)
                throw DatabaseError(
                    tr("%1 was changed after the %2 stopped; the %2 cannot be undone.").arg(file, kind));
            dropSuperJournalName(k.path);
            // Moved, not copied: a journal is either kept here or beside its file, so an
            // undo that stops half way goes on where it stopped.
            if (::rename(QFile::encodeName(k.path).constData(),
                         QFile::encodeName(folder + QLatin1Char('/') + k.name).constData())
                != 0)
                throw DatabaseError(tr("The kept journal %1 cannot be moved back.").arg(k.path));
            settleJournals(folder);
        }
        for (const KeptJournal &k : std::as_const(kept))
            if (k.super)
                QFile::remove(k.path);
    }

    QFile created(undo + QLatin1Char('/') + CreatedList);
    if (created.open(QIODevice::ReadOnly)) {
        const QStringList made = QString::fromUtf8(created.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        created.close();
        for (const QString &name : made) {
            const QString path = folder + QLatin1Char('/') + name;
            if ((QFileInfo::exists(path) && !QFile::remove(path))
                || (QFileInfo::exists(path + JournalSuffix) && !QFile::remove(path + JournalSuffix)))
                throw DatabaseError(tr("The file %1 made by the %2 cannot be removed.").arg(path, kind));
        }
    }
    const QString aside = undo + QLatin1Char('/') + AsideFolder;
    for (const QString &name : QDir(aside).entryList(QDir::Files | QDir::Hidden)) {
        const QString back = folder + QLatin1Char('/') + name;
        if (::rename(QFile::encodeName(aside + QLatin1Char('/') + name).constData(),
                     QFile::encodeName(back).constData())
            != 0)
            throw DatabaseError(tr("The file %1 cannot be put back.").arg(back));
    }
    // Scratch files of an extraction that stopped.
    for (const QString &scratch : QDir(folder).entryList({QStringLiteral(".zlb*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder + QLatin1Char('/') + scratch);
    syncFolder(folder);
}

struct Mark {
    qint64 pid = 0;
    qint64 start = -1;
    QString kind;
    QDateTime began;
};

std::optional<Mark> readMark(const QString &folder)
{
    QFile f(folder + QLatin1Char('/') + MarkName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Mark m;
    m.kind = tr("change");
    // Bounded: the mark is a few short lines.
    for (const QByteArray &line : f.read(4096).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1).trimmed();
        if (key == "pid")
            m.pid = value.toLongLong();
        else if (key == "start")
            m.start = value.toLongLong();
        else if (key == "operation" && !value.isEmpty())
            m.kind = QString::fromUtf8(value).left(100);
        else if (key == "began")
            m.began = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    }
    return m;
}

bool markRuns(const QString &canonical, const Mark &m)
{
    if (m.pid == ::getpid() && m.start == processStart(::getpid())) {
        std::lock_guard lock(activeMutex);
        return active.contains(canonical);
    }
    return m.start >= 0 && processStart(m.pid) == m.start;
}

// text with its first letter made a capital.
QString sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString describe(const Mark &m)
{
    return m.began.isValid() ? tr("the %1 begun at %2 by process %3")
                                   .arg(m.kind, m.began.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                                   .arg(m.pid)
                             : tr("the %1 of process %2").arg(m.kind).arg(m.pid);
}

} // namespace

// ---------------------------------------------------------------- the operation

void UnfinishedOperation::installJournalKeeping()
{
    static std::once_flag once;
    std::call_once(once, [] {
        underlyingVfs = sqlite3_vfs_find(nullptr);
        keepingVfs = *underlyingVfs;
        keepingVfs.zName = "orvanta-keeping";
        keepingVfs.xDelete = keepOrDelete;
        sqlite3_vfs_register(&keepingVfs, 1);
    });
}

namespace {
// Installed before main(): tests that wrap the file system for their own purposes wrap
// this one.
const bool journalKeepingInstalled = (UnfinishedOperation::installJournalKeeping(), true);
} // namespace

QString UnfinishedOperation::markFile(const QString &folder) { return QDir(folder).filePath(MarkName); }

QString UnfinishedOperation::undoFolder(const QString &folder) { return QDir(folder).filePath(UndoName); }

UnfinishedOperation::UnfinishedOperation(const QString &folder, const QString &kind) : m_kind(kind)
{
    if (ServerUri::isUri(folder)) {
        m_folder = folder;
        const ServerUri uri = ServerUri::parse(folder);
        m_session = ServerSession::forAddress(uri);
        m_session->begin(true);
        // Operations on one database take turns, as they do on a folder: an import that
        // looks for the measurements it would repeat must see those of an import that runs
        // at the same time. Held until the transaction ends.
        m_session->connection().exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext($1))"),
                                     {QStringLiteral("orvanta operation ") + uri.schema()});
        return;
    }
    installJournalKeeping();
    m_folder = canonicalFolder(folder);
    if (m_folder.isEmpty())
        throw FileError(tr("The folder %1 does not exist.").arg(folder), folder);
    {
        std::lock_guard lock(activeMutex);
        const auto it = active.find(m_folder);
        if (it != active.end()) {
            ++it->depth;
            m_joined = true;
            m_kind = it->kind;
            return;
        }
    }
    QString message;
    const Recovery before = recover(m_folder, &message);
    if (before == Recovery::Running || before == Recovery::Failed)
        throw DatabaseError(message);
    const QString undo = undoFolder(m_folder);
    if (QFileInfo::exists(undo))
        QDir(undo).removeRecursively();
    QSaveFile mark(markFile(m_folder));
    const QByteArray text = "pid=" + QByteArray::number(qint64(::getpid()))
                            + "\nstart=" + QByteArray::number(processStart(::getpid())) + "\noperation=" + kind.toUtf8()
                            + "\nbegan=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    if (!QDir().mkpath(undo) || !mark.open(QIODevice::WriteOnly) || mark.write(text) != text.size() || !mark.commit()) {
        QDir(undo).removeRecursively();
        throw FileError(
            tr("The database in %1 cannot be changed: the file %2 cannot be written.").arg(folder, markFile(m_folder)),
            markFile(m_folder));
    }
    syncFolder(m_folder);
    std::lock_guard lock(activeMutex);
    Active a;
    a.undoFolder = undo;
    a.kind = kind;
    active.insert(m_folder, a);
}

UnfinishedOperation::~UnfinishedOperation()
{
    if (!m_done) {
        try {
            finish();
        } catch (...) {}
    }
}

bool UnfinishedOperation::release()
{
    if (m_done)
        return false;
    m_done = true;
    if (m_session)
        return false;
    std::lock_guard lock(activeMutex);
    const auto it = active.find(m_folder);
    if (it == active.end())
        return false;
    if (--it->depth > 0)
        return false; // the outer operation decides
    active.erase(it);
    return true;
}

void UnfinishedOperation::finish()
{
    if (m_session && !m_done) {
        m_done = true;
        // A failure inside took the transaction back already: that is no success.
        if (!m_session->inAnyTransaction()) {
            m_session->rollback();
            throw DatabaseError(
                tr("The %1 in %2 failed; nothing of it was saved.").arg(m_kind, ServerUri::redacted(m_folder)),
                ServerUri::redacted(m_folder));
        }
        m_session->commit();
        return;
    }
    if (!release())
        return;
    // The operation's commit point: from here on nothing undoes it.
    QFile::remove(markFile(m_folder));
    syncFolder(m_folder);
    QDir(undoFolder(m_folder)).removeRecursively();
}

void UnfinishedOperation::undo()
{
    if (m_session && !m_done) {
        m_done = true;
        m_session->rollback();
        Log::append(QStringLiteral("The %1 in %2 did not finish; nothing of it was saved.")
                        .arg(m_kind, ServerUri::redacted(m_folder)));
        return;
    }
    if (!release())
        return;
    undoOperation(m_folder, undoFolder(m_folder), m_kind);
    QFile::remove(markFile(m_folder));
    syncFolder(m_folder);
    QDir(undoFolder(m_folder)).removeRecursively();
    Log::append(QStringLiteral("The %1 in %2 did not finish; the database was put back as it was before it.")
                    .arg(m_kind, m_folder));
}

void UnfinishedOperation::willCreate(const QStringList &fileNames)
{
    if (m_session)
        return;
    QFile list(undoFolder(m_folder) + QLatin1Char('/') + CreatedList);
    if (!list.open(QIODevice::Append)
        || list.write((fileNames.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !list.flush()
        || ::fsync(list.handle()) != 0)
        throw FileError(tr("The file %1 cannot be written: %2").arg(list.fileName(), list.errorString()),
                        list.fileName());
}

void UnfinishedOperation::moveAside(const QString &fileName)
{
    if (m_session)
        throw DatabaseError(tr("Files of a server database cannot be replaced."), m_folder);
    const QString aside = undoFolder(m_folder) + QLatin1Char('/') + AsideFolder;
    if (!QDir().mkpath(aside))
        throw FileError(tr("The folder %1 cannot be made.").arg(aside), aside);
    for (const QString &name : {fileName, fileName + JournalSuffix}) {
        const QString from = m_folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(from))
            continue;
        if (::rename(QFile::encodeName(from).constData(),
                     QFile::encodeName(aside + QLatin1Char('/') + name).constData())
            != 0)
            throw FileError(tr("The file %1 cannot be moved aside.").arg(from), from);
    }
    syncFolder(aside);
    syncFolder(m_folder);
}

std::optional<UnfinishedOperation::Pending> UnfinishedOperation::pending(const QString &folder)
{
    if (ServerUri::isUri(folder))
        return std::nullopt; // the server rolled back what a lost session began
    const QString canonical = canonicalFolder(folder);
    if (canonical.isEmpty())
        return std::nullopt;
    const auto mark = readMark(canonical);
    if (!mark)
        return std::nullopt;
    Pending p;
    p.kind = mark->kind;
    p.pid = mark->pid;
    p.began = mark->began;
    p.running = markRuns(canonical, *mark);
    return p;
}

UnfinishedOperation::Recovery UnfinishedOperation::recover(const QString &folder, QString *message)
{
    if (ServerUri::isUri(folder))
        return Recovery::None;
    const QString canonical = canonicalFolder(folder);
    if (canonical.isEmpty())
        return Recovery::None;
    const auto mark = readMark(canonical);
    const QString undo = undoFolder(canonical);
    if (!mark) {
        // Undo data of an operation that finished after its commit point.
        if (QFileInfo::exists(undo))
            QDir(undo).removeRecursively();
        return Recovery::None;
    }
    if (markRuns(canonical, *mark)) {
        if (message)
            *message = tr("Another program is changing the database in %1 (%2); try again when it has finished.")
                           .arg(folder, describe(*mark));
        return Recovery::Running;
    }
    try {
        undoOperation(canonical, undo, mark->kind);
    } catch (const OrvantaError &e) {
        const QString text = sentence(tr("%1 in %2 did not finish and could not be undone: %3 Check the database "
                                         "(db check).")
                                          .arg(describe(*mark), folder, e.message()));
        Log::append(text);
        if (message)
            *message = text;
        return Recovery::Failed;
    }
    QDir(undo).removeRecursively();
    QFile::remove(markFile(canonical));
    syncFolder(canonical);
    const QString text =
        sentence(tr("%1 in %2 did not finish (its program stopped); the database was put back as it was before it. "
                    "Run the %3 again.")
                     .arg(describe(*mark), folder, mark->kind));
    Log::append(text);
    if (message)
        *message = text;
    return Recovery::Undone;
}
