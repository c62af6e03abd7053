/*
 * Reads, writes and extracts archives laid out as data blocks, then a directory of fixed-size
 * entries (optionally zlib-compressed), then a trailer whose CRC-32 covers every byte before it.
 * open() verifies that CRC and loads the directory into m_entries. addFiles() copies the existing
 * data blocks into a scratch file beside the archive and appends each new file, deflated by
 * ParallelDeflate or stored as it is. It then writes a new directory and trailer and renames the
 * scratch file over the archive. Extraction checks every entry's bounds and target path first,
 * then inflates each entry through PieceWriter into a ReplacingFile, so reading, inflating,
 * checksumming and writing overlap.
 */
#include "db/archive/TZLBArchive.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/archive/Crc32.h"
#include "db/archive/ParallelDeflate.h"
#include "db/archive/ReplacingFile.h"
#include "db/archive/ZLBLayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// The unit of reading, inflating and writing. PieceWriter's buffers and the inflate input buffers
// are this size.
constexpr qint64 kPiece = 256 * 1024;
// Offsets and sizes are stored as 32-bit values, so the archive and each entry must stay at or
// below this.
constexpr quint32 kMaxU32 = 0xFFFFFFFFu;
// A directory beyond this many entries is taken for damage rather than allocated.
constexpr quint64 kMaxEntries = 1u << 20;

QString corrupt(int index) { return QCoreApplication::translate("TZLBArchive", "File (%1) is corrupt").arg(index); }

QString corruptedArchive()
{
    return QCoreApplication::translate("TZLBArchive", "The archive file appears to be corrupted");
}

QString listUnreadable() { return QCoreApplication::translate("TZLBArchive", "Unable to read archive file list"); }

QString cannotOpen(const QString &file)
{
    return QCoreApplication::translate("TZLBArchive", "Unable to open file (%1)").arg(file);
}

QString cannotWrite(const QString &file)
{
    return QCoreApplication::translate("TZLBArchive", "Unable to write file (%1)").arg(file);
}

// A short write counts as failure: any count other than size throws, naming the device.
void writeAll(QIODevice &out, const char *data, qint64 size, const QString &name)
{
    if (out.write(data, size) != size)
        throw FileError(cannotWrite(name), name);
}

// Frees an inflate stream however the extraction ends.
struct InflateStream {
    z_stream zs {};
    // ready is false when inflateInit2 fails. In that case inflateEnd must not run, and callers
    // throw before using zs.
    bool ready = false;
    // windowBits as inflateInit2 takes it (negative: raw deflate data).
    explicit InflateStream(int windowBits = MAX_WBITS) { ready = inflateInit2(&zs, windowBits) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&zs);
    }
};

// Takes the CRC-32 of extracted pieces and writes them to the sink on a thread of its
// own, so that reading and inflating the next piece overlap both. The caller fills
// buffer(), hands it over with submit() and ends with finish(); a write failure is thrown
// on the caller's thread by the next submit() or finish().
class PieceWriter
{
public:
    // All kBuffers buffers are sized to kPiece up front. The thread starts last, so run() never
    // sees an unset member.
    PieceWriter(QIODevice *sink, const QString &sinkName) : m_sink(sink), m_sinkName(sinkName)
    {
        for (QByteArray &b : m_buffers)
            b.resize(kPiece);
        m_thread = std::thread([this] { run(); });
    }
    ~PieceWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Setting m_stop makes run() return at its next wake-up even with pieces still
            // pending, so a destructor reached through an exception does not wait for the rest to
            // be written.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PieceWriter(const PieceWriter &) = delete;
    PieceWriter &operator=(const PieceWriter &) = delete;

    // The buffer to fill next (kPiece bytes); waits until the writer is done with it.
    char *buffer()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Blocks only while all three buffers are handed over. An error stored by the writer
        // thread also wakes it, and the error is thrown here instead.
        m_wake.wait(lock, [this] { return m_pending < kBuffers || m_error; });
        rethrow();
        return m_buffers[m_next].data();
    }
    void submit(qsizetype size)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            rethrow();
            // size may be less than kPiece for the last piece. The caller and run() walk the ring
            // in the same order, starting at 0, so run()'s index always points at the oldest
            // pending buffer.
            m_sizes[m_next] = size;
            m_next = (m_next + 1) % kBuffers;
            ++m_pending;
        }
        m_wake.notify_all();
    }
    // Waits for every piece to be written; returns the CRC-32 of all of them.
    quint32 finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns only once run() has processed every submitted buffer, so m_crc then covers all
        // pieces in submission order.
        m_wake.wait(lock, [this] { return m_pending == 0 || m_error; });
        rethrow();
        return m_crc;
    }

private:
    static constexpr int kBuffers = 3;

    void rethrow()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

    void run()
    {
        int at = 0;
        for (;;) {
            qsizetype size;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_pending > 0; });
                // Stopped before finish(): the extraction failed and the rest is not wanted.
                if (m_stop || m_error)
                    return;
                size = m_sizes[at];
            }
            // The write and the CRC run without the lock. The caller cannot refill this buffer
            // meanwhile, because buffer() waits until m_pending drops.
            const char *data = m_buffers[at].constData();
            std::exception_ptr error;
            try {
                if (m_sink)
                    writeAll(*m_sink, data, size, m_sinkName);
            } catch (...) {
                error = std::current_exception();
            }
            // The CRC is taken even with no sink, which is how testEntry() checks an entry without
            // writing it.
            const quint32 crc = Crc32::update(m_crc, data, size);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_crc = crc;
                // A write failure is kept for the caller. The loop then ends at its next wake-up,
                // because m_error is set.
                m_error = error;
                --m_pending;
            }
            m_wake.notify_all();
            at = (at + 1) % kBuffers;
        }
    }

    QIODevice *m_sink;
    QString m_sinkName;
    std::array<QByteArray, kBuffers> m_buffers;
    std::array<qsizetype, kBuffers> m_sizes {};
    int m_next = 0;    // the buffer the caller fills next
    int m_pending = 0; // buffers handed over and not yet written
    quint32 m_crc = 0;
    std::exception_ptr m_error;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

// The folder of an entry split into parts; false when a part would leave the destination.
bool safeFolderParts(const QString &path, QStringList *parts)
{
    for (const QString &p : path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..") || p.contains(QChar(0)) || (p.size() >= 2 && p.at(1) == QLatin1Char(':')))
            return false;
        parts->append(p);
    }
    return true;
}

bool safeName(const QString &name)
{
    // The name must be one plain component: not empty, not . or .., and with no separator or NUL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

void appendFolderFiles(const QString &folder, QStringList *out)
{
    // Adds the folder's files in name order, hidden and system ones included, then recurses into
    // each subfolder in name order. Each folder's files therefore come before those of its
    // subfolders.
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : files)
        out->append(fi.absoluteFilePath());
    // Linked folders are not followed: they may lead back up the tree.
    const QFileInfoList subs =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fi : subs)
        appendFolderFiles(fi.absoluteFilePath(), out);
}

} // namespace

TZLBArchive::TZLBArchive() = default;

TZLBArchive::~TZLBArchive() { m_file.reset(); }

QString TZLBArchive::levelName(int level)
{
    switch (level) {
    case fcNone:
        return QStringLiteral("none");
    case fcFastest:
        return QStringLiteral("fastest");
    case fcDefault:
        return QStringLiteral("default");
    case fcMaximum:
        return QStringLiteral("maximum");
    default:
        // An unknown value comes back as its number.
        return QString::number(level);
    }
}

int TZLBArchive::zlibLevel(TFileCompressionLevel level)
{
    switch (level) {
    case fcNone:
        return Z_NO_COMPRESSION;
    case fcFastest:
        return Z_BEST_SPEED;
    case fcMaximum:
        return Z_BEST_COMPRESSION;
    case fcDefault:
        break;
    }
    // Only values outside the enum reach here besides fcDefault.
    return Z_DEFAULT_COMPRESSION;
}

void TZLBArchive::progress(const QString &text, int percent)
{
    // Each update goes both to OnProgress and to m_progress. The reporter's maximum is set to 100
    // each time, so its position reads as a percentage.
    if (OnProgress)
        OnProgress(text, percent);
    if (m_progress) {
        m_progress->setText(text);
        m_progress->setMaximum(100);
        m_progress->setPosition(percent);
    }
}

// Cancellation is noticed only where this is called: between read pieces in open(), in addFiles()
// copies and during inflation.
void TZLBArchive::checkCancel() const
{
    if (m_progress && m_progress->isCancelled())
        throw OperationCancelled();
}

void TZLBArchive::requireOpen() const
{
    if (!isOpen())
        throw FileError(QCoreApplication::translate("TZLBArchive", "No archive is currently open"));
}

bool TZLBArchive::open(const QString &fileName)
{
    // close() runs first, so a failed open leaves no archive open. An empty name returns false;
    // every other failure throws.
    close();
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        throw FileError(QCoreApplication::translate("TZLBArchive", "Archive file not found"), fileName);
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw FileError(cannotOpen(fileName), fileName);

    const qint64 size = file->size();
    if (size < ZLBLayout::kTrailerSize)
        throw FormatError(corruptedArchive(), fileName);
    // Takes the CRC-32 of everything before the trailer in 1 MB reads and compares it with the
    // trailer's. A damaged byte anywhere, directory included, is caught before the directory is
    // parsed.
    quint32 crc = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (qint64 left = size - ZLBLayout::kTrailerSize; left > 0;) {
        const qint64 n = file->read(buf.data(), std::min<qint64>(left, buf.size()));
        if (n <= 0)
            throw FileError(cannotOpen(fileName), fileName);
        crc = Crc32::update(crc, buf.constData(), n);
        left -= n;
        checkCancel();
    }
    char raw[ZLBLayout::kTrailerSize];
    if (file->read(raw, sizeof raw) != qint64(sizeof raw))
        throw FileError(cannotOpen(fileName), fileName);
    const ArchiveTrailer trailer = ZLBLayout::decodeTrailer(raw);
    if (trailer.CRC32 != crc)
        throw FormatError(corruptedArchive(), fileName);

    // readDirectory() reads m_trailer, so it is set first and cleared again if reading fails. Any
    // error except cancellation is reported as an unreadable list.
    m_trailer = trailer;
    try {
        readDirectory(*file, size);
    } catch (const OperationCancelled &) {
        m_trailer = ArchiveTrailer();
        m_entries.clear();
        throw;
    } catch (const std::exception &) {
        m_trailer = ArchiveTrailer();
        m_entries.clear();
        throw FormatError(listUnreadable(), fileName);
    }
    // m_file and m_fileName change only after every check passed.
    m_file = std::move(file);
    m_fileName = fileName;
    m_newlyCreated = false;
    if (OnArchiveOpened)
        OnArchiveOpened();
    return true;
}

void TZLBArchive::readDirectory(QFile &file, qint64 fileSize)
{
    const ArchiveTrailer &t = m_trailer;
    const qint64 dataEnd = fileSize - ZLBLayout::kTrailerSize;
    // The sum is taken in 64 bits. Offset 0xFFFFFF00 with size 0x200 would wrap to 0x100 in 32
    // bits and pass; here it exceeds dataEnd and is rejected. kMaxEntries caps expected before
    // anything is allocated.
    if (quint64(t.DirectoryOffset) + t.DirectorySize > quint64(dataEnd) || t.Count > kMaxEntries)
        throw FormatError(listUnreadable());
    const qsizetype expected = qsizetype(t.Count) * ZLBLayout::kDirEntrySize;
    progress(QCoreApplication::translate("TZLBArchive", "Extracting archive registry"), 0);
    if (!file.seek(t.DirectoryOffset))
        throw FormatError(listUnreadable());

    QByteArray dir;
    if (!t.DirectoryCompressed) {
        // Uncompressed, the stored size must be exactly Count entries.
        if (qint64(t.DirectorySize) != expected)
            throw FormatError(listUnreadable());
        dir = file.read(expected);
        if (dir.size() != expected)
            throw FormatError(listUnreadable());
    } else {
        // Grown as the data come, so a lying count costs no more than the real data.
        InflateStream s;
        if (!s.ready)
            throw FormatError(listUnreadable());
        // Input is read in pieces of at most kPiece, and never more than DirectorySize bytes in
        // all.
        QByteArray in(qsizetype(std::min<quint32>(t.DirectorySize, quint32(kPiece))), Qt::Uninitialized);
        quint32 left = t.DirectorySize;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            if (s.zs.avail_in == 0) {
                // Input ran out before Z_STREAM_END, so the stream is cut off.
                if (left == 0)
                    throw FormatError(listUnreadable());
                const qint64 n = file.read(in.data(), std::min<qint64>(left, in.size()));
                if (n <= 0)
                    throw FormatError(listUnreadable());
                left -= quint32(n);
                s.zs.next_in = reinterpret_cast<Bytef *>(in.data());
                s.zs.avail_in = uInt(n);
            }
            const qsizetype have = dir.size();
            // Output grows by at most kPiece at a time and never past expected, so a stream that
            // inflates to more than Count entries cannot make dir larger than that.
            const qsizetype room = std::min<qsizetype>(expected - have, kPiece);
            if (room <= 0) {
                // Full: the stream must end now without producing more.
                char probe;
                s.zs.next_out = reinterpret_cast<Bytef *>(&probe);
                s.zs.avail_out = 1;
                rc = inflate(&s.zs, Z_NO_FLUSH);
                if (rc != Z_STREAM_END && !(rc == Z_OK && s.zs.avail_out == 1 && s.zs.avail_in == 0))
                    throw FormatError(listUnreadable());
                if (s.zs.avail_out == 0)
                    throw FormatError(listUnreadable());
                continue;
            }
            dir.resize(have + room);
            s.zs.next_out = reinterpret_cast<Bytef *>(dir.data() + have);
            s.zs.avail_out = uInt(room);
            rc = inflate(&s.zs, Z_NO_FLUSH);
            // dir is trimmed to what inflate actually wrote. Z_BUF_ERROR with all input used only
            // means the next piece must be read.
            dir.resize(have + room - qsizetype(s.zs.avail_out));
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && s.zs.avail_in == 0))
                throw FormatError(listUnreadable());
        }
        // A stream that ends early, short of Count entries, is rejected too.
        if (dir.size() != expected)
            throw FormatError(listUnreadable());
    }
    m_entries.clear();
    m_entries.reserve(qsizetype(t.Count));
    // Each entry is decoded from its fixed-size slot, in directory order.
    for (quint32 i = 0; i < t.Count; ++i)
        m_entries.append(ZLBLayout::decodeDirEntry(dir.constData() + qsizetype(i) * ZLBLayout::kDirEntrySize));
    progress(QCoreApplication::translate("TZLBArchive", "Extracting archive registry"), 100);
}

void TZLBArchive::create(const QString &fileName)
{
    close();
    // Only records the name; nothing is written until addFiles(). Because m_newlyCreated is set,
    // addFiles() then starts from an empty data area. An existing file is refused rather than
    // overwritten.
    if (fileName.isEmpty())
        throw FileError(cannotOpen(fileName));
    if (QFileInfo::exists(fileName))
        throw FileError(QCoreApplication::translate("TZLBArchive", "File already exists"), fileName);
    m_fileName = fileName;
    m_newlyCreated = true;
}

void TZLBArchive::close()
{
    m_file.reset();
    m_entries.clear();
    m_trailer = ArchiveTrailer();
    m_fileName.clear();
    m_newlyCreated = false;
    // Empty text and 0 clear what a reporter shows.
    progress(QString(), 0);
}

int TZLBArchive::count() const
{
    requireOpen();
    return int(m_entries.size());
}

ArchiveDirEntry TZLBArchive::entry(int index) const
{
    // Also serves as the open and bounds check for extractFile() and testEntry().
    requireOpen();
    if (index < 0 || index >= m_entries.size())
        throw OrvantaError(QCoreApplication::translate("TZLBArchive", "Index out of bounds"));
    return m_entries.at(index);
}

QString TZLBArchive::storedPath(const QString &absoluteFile) const
{
    if (!SavePaths)
        return QString();
    // The file's folder with the format's own separators; there is no drive to remove.
    QString folder = QFileInfo(absoluteFile).absolutePath();
    // A leading drive such as C: is stripped.
    if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':'))
        folder.remove(0, 2);
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

int TZLBArchive::find(const QString &fileName) const
{
    const QFileInfo fi(fileName);
    // Matches case-insensitively on folder plus name, the same key addFiles() uses. Returns -1
    // when absent, and the first match when several entries share a key.
    const QString key = (storedPath(fi.absoluteFilePath()) + fi.fileName()).toLower();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if ((m_entries.at(i).FilePath + m_entries.at(i).FileName).toLower() == key)
            return int(i);
    return -1;
}

QStringList TZLBArchive::expandFiles(const QStringList &files) const
{
    // Files keep their given order and come first. Folders are expanded after them when
    // RecursePaths is set and are otherwise dropped.
    QStringList plain;
    QStringList folders;
    for (const QString &f : files)
        (QFileInfo(f).isDir() ? folders : plain).append(f);
    if (RecursePaths)
        for (const QString &folder : folders)
            appendFolderFiles(folder, &plain);
    return plain;
}

void TZLBArchive::removeStaleScratchFiles(const QString &folder)
{
    // Scratch files of runs that were killed: our own name pattern, and untouched for long
    // enough that no running update can own them.
    static const QRegularExpression own(QStringLiteral("^ZLB[A-Za-z0-9]{6}\\.tmp$"));
    // The pattern is the addFiles() template ZLBXXXXXX.tmp with its six X replaced, so other
    // ZLB*.tmp files stay. Only files older than StaleScratchSeconds are removed.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-StaleScratchSeconds);
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("ZLB*.tmp")}, QDir::Files | QDir::Hidden))
        if (own.match(f.fileName()).hasMatch() && f.lastModified() < before)
            QFile::remove(f.absoluteFilePath());
}

void TZLBArchive::addFiles(const QStringList &files)
{
    requireOpen();
    // Builds the whole new archive in a scratch file and swaps it in at the end. On any throw,
    // QTemporaryFile removes the scratch file, and m_entries, m_trailer and m_file still describe
    // the old archive.
    const QStringList list = expandFiles(files);
    const QFileInfo archiveInfo(m_fileName);

    // The scratch file lies beside the archive so that the final rename cannot cross file
    // systems; it is removed on every way out except success.
    removeStaleScratchFiles(archiveInfo.absolutePath());
    QTemporaryFile scratch(archiveInfo.absolutePath() + QStringLiteral("/ZLBXXXXXX.tmp"));
    if (!scratch.open())
        throw FileError(cannotWrite(m_fileName), m_fileName);
    const QString scratchName = scratch.fileName();

    // entries collects the old entries plus the new ones. fileCrc is the CRC-32 of everything
    // written to the scratch file so far, and end is the offset where the next block starts.
    QVector<ArchiveDirEntry> entries = m_entries;
    quint32 fileCrc = 0;
    qint64 end = 0;
    QByteArray buf(kPiece * 4, Qt::Uninitialized);

    // Copies in[from..) to the scratch file; returns the bytes copied and their CRC.
    auto copyInto = [&](QIODevice &in, const QString &inName, qint64 limit, quint32 *crc,
                        const std::function<void(qint64)> &onPiece) {
        qint64 copied = 0;
        // limit < 0 copies to the end of in; otherwise at most limit bytes are copied. A zero read
        // ends the copy early, so callers compare the count returned.
        while (limit < 0 || copied < limit) {
            const qint64 want = limit < 0 ? buf.size() : std::min<qint64>(buf.size(), limit - copied);
            const qint64 n = in.read(buf.data(), want);
            if (n < 0)
                throw FileError(QCoreApplication::translate("TZLBArchive", "Unable to read file (%1)").arg(inName),
                                inName);
            if (n == 0)
                break;
            writeAll(scratch, buf.constData(), n, scratchName);
            *crc = Crc32::update(*crc, buf.constData(), n);
            copied += n;
            if (onPiece)
                onPiece(copied);
            checkCancel();
        }
        return copied;
    };

    if (!m_newlyCreated) {
        // Only the old data blocks, up to DirectoryOffset, are copied; the directory and trailer
        // are rebuilt below. A short copy means the archive is damaged or shrank.
        const qint64 dataSize = m_trailer.DirectoryOffset;
        if (!m_file->seek(0) || copyInto(*m_file, m_fileName, dataSize, &fileCrc, nullptr) != dataSize)
            throw FormatError(corruptedArchive(), m_fileName);
        end = dataSize;
    }

    std::unique_ptr<ParallelDeflate> deflater;
    if (CompressionLevel != fcNone) {
        // Without m_threads, this is min(2, hardware_concurrency) workers, and 1 when that reports
        // 0.
        int threads = m_threads > 0 ? m_threads : int(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
        deflater = std::make_unique<ParallelDeflate>(zlibLevel(CompressionLevel), threads);
    }

    // The files are opened one ahead, so that the deflater starts on the next one while
    // the last pieces of the current one are finished. Names are checked and problems
    // logged as each is opened, in the order given.
    struct Source {
        QString file;
        ArchiveDirEntry entry;
        QFile in;
    };
    QSet<QString> keys; // of the entries so far, lower case
    for (const ArchiveDirEntry &x : std::as_const(entries))
        keys.insert((x.FilePath + x.FileName).toLower());
    qsizetype listed = 0;
    // Returns the next usable file from list, or null when none is left. A name the directory
    // entry cannot encode throws. A duplicate key is only logged and is still added. A folder or
    // unopenable file is logged and skipped.
    auto openNext = [&]() -> std::unique_ptr<Source> {
        while (listed < list.size()) {
            const QString &file = list.at(listed++);
            const QFileInfo fi(file);
            auto source = std::make_unique<Source>();
            source->file = file;
            ArchiveDirEntry &e = source->entry;
            e.FileName = fi.fileName();
            e.FilePath = storedPath(fi.absoluteFilePath());
            char probe[ZLBLayout::kDirEntrySize];
            if (!ZLBLayout::encodeDirEntry(e, probe))
                throw FileError(
                    QCoreApplication::translate("TZLBArchive", "The name %1 cannot be stored in the archive")
                        .arg(fi.absoluteFilePath()),
                    file);
            const QString key = (e.FilePath + e.FileName).toLower();
            if (keys.contains(key) && OnErrorLogged)
                OnErrorLogged(QCoreApplication::translate("TZLBArchive", "%1 already exists in the archive").arg(file));
            source->in.setFileName(fi.absoluteFilePath());
            if (fi.isDir() || !source->in.open(QIODevice::ReadOnly)) {
                if (OnErrorLogged)
                    OnErrorLogged(cannotOpen(file));
                continue;
            }
            keys.insert(key);
            return source;
        }
        return nullptr;
    };

    // next always holds the file after current. It is opened before current is compressed, so it
    // can be passed to compress() as the read-ahead input.
    for (std::unique_ptr<Source> next = openNext(); next;) {
        const std::unique_ptr<Source> current = std::move(next);
        const QString &file = current->file;
        ArchiveDirEntry &e = current->entry;
        QFile &in = current->in;
        const qint64 size = in.size();
        // end is checked here, before this file's Offset is stored as a 32-bit value.
        if (size > qint64(kMaxU32) || end > qint64(kMaxU32))
            throw FileError(
                QCoreApplication::translate("TZLBArchive", "The archive cannot hold more than 4 GB (%1)").arg(file),
                file);

        const QString text = QCoreApplication::translate("TZLBArchive", "Updating %1").arg(e.FileName);
        int lastPercent = -1;
        auto onBytes = [&](qint64 done) {
            // An empty file reports 100 at once instead of dividing by zero.
            const int percent = size > 0 ? int(std::min<qint64>(100, done * 100 / size)) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(text, percent);
            }
        };
        progress(text, 0);
        e.Offset = quint32(end);
        quint32 blockCrc = 0;
        bool store = true;
        // Opened before compress(), so the deflater can read ahead into it.
        next = openNext();
        if (deflater) {
            // giveUpAt is the file's size, so compression stops as soon as its output would be no
            // smaller than the input.
            const ParallelDeflate::Result r = deflater->compress(
                in, file, scratch, scratchName, size,
                [&](qint64 done) {
                    onBytes(done);
                    return !(m_progress && m_progress->isCancelled());
                },
                next ? &next->in : nullptr, next ? next->file : QString());
            // The compressed form is kept only when strictly smaller. Otherwise the scratch file
            // and the input both go back to where this block started, and the file is stored
            // instead, over the abandoned output.
            if (!r.gaveUp && r.outputSize < r.inputSize) {
                store = false;
                e.Stored = false;
                e.Level = quint8(CompressionLevel);
                e.UncompressedSize = quint32(r.inputSize);
                e.StoredSize = quint32(r.outputSize);
                e.CRC32 = r.inputCrc;
                blockCrc = r.outputCrc;
                if (r.inputSize > qint64(kMaxU32))
                    throw FileError(
                        QCoreApplication::translate("TZLBArchive", "The archive cannot hold more than 4 GB (%1)")
                            .arg(file),
                        file);
            } else if (!scratch.seek(end) || !in.seek(0)) {
                throw FileError(cannotWrite(scratchName), scratchName);
            }
        }
        if (store) {
            // Not smaller compressed (or no compression asked): the content as it is.
            quint32 crc = 0;
            const qint64 copied = copyInto(in, file, -1, &crc, onBytes);
            if (copied > qint64(kMaxU32))
                throw FileError(
                    QCoreApplication::translate("TZLBArchive", "The archive cannot hold more than 4 GB (%1)").arg(file),
                    file);
            // The abandoned compressed output can reach past the stored copy. For an empty file, 0
            // bytes are copied while anything the deflater wrote lies past end, so the scratch
            // file is cut back to end + copied.
            if (scratch.size() > end + copied && !scratch.resize(end + copied))
                throw FileError(cannotWrite(scratchName), scratchName);
            e.Stored = true;
            e.Level = 0;
            e.UncompressedSize = e.StoredSize = quint32(copied);
            e.CRC32 = blockCrc = crc;
        }
        progress(text, 100);
        // crc32_combine joins the block's CRC into the running CRC using its length, so the
        // trailer CRC needs no second pass over the data. For a compressed block, blockCrc is that
        // of the bytes written, not of the input.
        fileCrc = quint32(crc32_combine(fileCrc, blockCrc, z_off_t(e.StoredSize)));
        end += e.StoredSize;
        if (end > qint64(kMaxU32))
            throw FileError(
                QCoreApplication::translate("TZLBArchive", "The archive cannot hold more than 4 GB (%1)").arg(file),
                file);
        entries.append(e);
    }
    // Stops the worker threads before the directory is written.
    deflater.reset();

    const QString registryText = QCoreApplication::translate("TZLBArchive", "Writing archive registry");
    progress(registryText, 0);
    // The directory is the encoded entries in order. It is compressed at the archive's level and
    // kept plain only if compress2() fails, which DirectoryCompressed records for readDirectory().
    QByteArray plainDir(entries.size() * ZLBLayout::kDirEntrySize, '\0');
    for (qsizetype i = 0; i < entries.size(); ++i)
        ZLBLayout::encodeDirEntry(entries.at(i), plainDir.data() + i * ZLBLayout::kDirEntrySize);
    QByteArray dir(qsizetype(compressBound(uLong(plainDir.size()))), Qt::Uninitialized);
    uLongf dirSize = uLongf(dir.size());
    const bool packed = compress2(reinterpret_cast<Bytef *>(dir.data()), &dirSize,
                                  reinterpret_cast<const Bytef *>(plainDir.constData()), uLong(plainDir.size()),
                                  zlibLevel(CompressionLevel))
                        == Z_OK;
    if (packed)
        dir.resize(qsizetype(dirSize));
    else
        dir = plainDir;

    ArchiveTrailer trailer;
    trailer.Count = quint32(entries.size());
    trailer.DirectorySize = quint32(dir.size());
    trailer.DirectoryOffset = quint32(end);
    trailer.DirectoryCompressed = packed;
    writeAll(scratch, dir.constData(), dir.size(), scratchName);
    // The trailer CRC covers the data blocks and the directory, exactly the bytes open()
    // checksums.
    trailer.CRC32 = Crc32::update(fileCrc, dir.constData(), dir.size());
    char raw[ZLBLayout::kTrailerSize];
    ZLBLayout::encodeTrailer(trailer, raw);
    writeAll(scratch, raw, sizeof raw, scratchName);
    // Unlike extraction, the archive is synced before the rename, since it replaces the only copy.
    if (!scratch.flush() || ::fsync(scratch.handle()) != 0)
        throw FileError(cannotWrite(scratchName), scratchName);
    // A new archive gets owner read-write plus read for group and others; an existing one keeps
    // its permissions.
    const QFileDevice::Permissions perms =
        QFileInfo::exists(m_fileName)
            ? QFile::permissions(m_fileName)
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    scratch.setPermissions(perms);
    progress(registryText, 100);

    std::error_code ec;
    // The scratch file is in the same folder, so the rename replaces the old archive in one step.
    std::filesystem::rename(QFile::encodeName(scratchName).toStdString(), QFile::encodeName(m_fileName).toStdString(),
                            ec);
    if (ec)
        throw FileError(cannotWrite(m_fileName), m_fileName);
    // Auto-removal is turned off only after the rename succeeded. Before that point, any throw
    // deletes the scratch file.
    scratch.setAutoRemove(false);
    scratch.close();

    // The file just written is the archive now.
    auto file = std::make_unique<QFile>(m_fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw FileError(cannotOpen(m_fileName), m_fileName);
    m_file = std::move(file);
    m_entries = entries;
    m_trailer = trailer;
    m_newlyCreated = false;
    if (OnArchiveOpened)
        OnArchiveOpened();
}

void TZLBArchive::checkBlock(int index) const
{
    const ArchiveDirEntry &e = m_entries.at(index);
    // The block must end at or before the directory, summed in 64 bits so a large Offset cannot
    // wrap. A stored entry must have equal sizes. The reads in inflateEntry() rely on both.
    if (quint64(e.Offset) + e.StoredSize > m_trailer.DirectoryOffset
        || (e.Stored && e.StoredSize != e.UncompressedSize))
        throw FormatError(corrupt(index), m_fileName);
}

TZLBArchive::Target TZLBArchive::targetOf(int index, const QString &destination) const
{
    const ArchiveDirEntry &e = m_entries.at(index);
    QStringList parts;
    if (!safeName(e.FileName) || (ExtractWithPath && !safeFolderParts(e.FilePath, &parts)))
        throw FormatError(QCoreApplication::translate(
                              "TZLBArchive", "The archive entry %1 would be written outside the destination folder")
                              .arg(e.FilePath + e.FileName),
                          m_fileName);
    Target t;
    t.folder =
        QDir::cleanPath(parts.isEmpty() ? destination : destination + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    t.file = t.folder + QLatin1Char('/') + e.FileName;
    return t;
}

quint32 TZLBArchive::inflateEntry(int index, QIODevice *sink, const QString &text, bool crcCompared)
{
    // Streams the entry to sink, or only checksums it when sink is null, and returns the CRC-32 of
    // the data produced. The caller compares it; the size must equal UncompressedSize exactly.
    checkBlock(index);
    const ArchiveDirEntry &e = m_entries.at(index);
    const QString sinkName = sink ? static_cast<QFileDevice *>(sink)->fileName() : QString();
    if (!m_file->seek(e.Offset))
        throw FormatError(corrupt(index), m_fileName);

    PieceWriter writer(sink, sinkName);
    qint64 written = 0;
    int lastPercent = -1;
    // Hands the piece filled in writer.buffer() over.
    auto emitData = [&](qint64 n) {
        writer.submit(n);
        written += n;
        // An empty entry reports 100 instead of dividing by zero.
        const int percent = e.UncompressedSize ? int(written * 100 / e.UncompressedSize) : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            progress(text, percent);
        }
        checkCancel();
    };

    qint64 left = e.StoredSize;
    progress(text, 0);
    if (e.Stored) {
        while (left > 0) {
            // Stored data is read straight into the writer's buffers, with no copy in between.
            const qint64 n = m_file->read(writer.buffer(), std::min<qint64>(left, kPiece));
            if (n <= 0)
                throw FormatError(corrupt(index), m_fileName);
            left -= n;
            emitData(n);
        }
    } else {
        // When the caller compares the CRC-32 anyway, the zlib header is checked here and
        // the stream inflated raw: its Adler-32 would be a second checksum pass over the
        // same data. The four bytes must still be there.
        int windowBits = MAX_WBITS;
        if (crcCompared) {
            unsigned char head[2];
            if (left < 2 || m_file->read(reinterpret_cast<char *>(head), 2) != 2)
                throw FormatError(corrupt(index), m_fileName);
            left -= 2;
            const int window = head[0] >> 4;
            // The header is checked as zlib defines it: method deflate, window field at most 7,
            // the 16-bit header a multiple of 31, and no preset dictionary. A window field of 7
            // gives windowBits -15, a 32 KB window.
            if ((head[0] & 0x0f) != Z_DEFLATED || window > 7 || (head[0] << 8 | head[1]) % 31 != 0 || (head[1] & 0x20))
                throw FormatError(corrupt(index), m_fileName);
            windowBits = -(window + 8);
        }
        InflateStream s(windowBits);
        if (!s.ready)
            throw FormatError(corrupt(index), m_fileName);
        QByteArray in(kPiece, Qt::Uninitialized);
        for (;;) {
            // Reads only when inflate used up the previous piece and the block has bytes left, so
            // no read goes past StoredSize.
            if (s.zs.avail_in == 0 && left > 0) {
                const qint64 n = m_file->read(in.data(), std::min<qint64>(left, in.size()));
                if (n <= 0)
                    throw FormatError(corrupt(index), m_fileName);
                left -= n;
                s.zs.next_in = reinterpret_cast<Bytef *>(in.data());
                s.zs.avail_in = uInt(n);
            }
            // Each pass inflates into a fresh writer buffer; buffer() waits while all of them are
            // still being written.
            s.zs.next_out = reinterpret_cast<Bytef *>(writer.buffer());
            s.zs.avail_out = uInt(kPiece);
            const int rc = inflate(&s.zs, Z_NO_FLUSH);
            const qint64 produced = kPiece - qint64(s.zs.avail_out);
            // More data than declared is damage, not something to write out.
            if (written + produced > qint64(e.UncompressedSize))
                throw FormatError(corrupt(index), m_fileName);
            if (produced > 0)
                emitData(produced);
            if (rc == Z_STREAM_END) {
                // Raw inflation stops before the Adler-32 trailer, which must still fit in the
                // block. Fewer than 4 bytes left marks a cut-off stream.
                if (windowBits < 0 && s.zs.avail_in + left < 4)
                    throw FormatError(corrupt(index), m_fileName);
                break;
            }
            // Z_BUF_ERROR is accepted only while input remains to be given. With none left, the
            // stream ended without Z_STREAM_END.
            if (rc != Z_OK && !(rc == Z_BUF_ERROR && (s.zs.avail_in > 0 || left > 0)))
                throw FormatError(corrupt(index), m_fileName);
            if (rc == Z_BUF_ERROR && s.zs.avail_in == 0 && left == 0)
                throw FormatError(corrupt(index), m_fileName);
        }
    }
    // finish() waits until every piece is written and rethrows a write failure, before the size is
    // compared.
    const quint32 crc = writer.finish();
    if (written != qint64(e.UncompressedSize))
        throw FormatError(corrupt(index), m_fileName);
    return crc;
}

void TZLBArchive::extractOne(int index, const Target &target)
{
    const ArchiveDirEntry &e = m_entries.at(index);
    if (!QDir().mkpath(target.folder))
        throw FileError(QCoreApplication::translate("TZLBArchive", "Unable to create destination path"), target.folder);
    const QFileInfo existing(target.file);
    // An existing target, or a link pointing nowhere (which exists() reports as absent), goes
    // through OnReplaceFile. A declined file is skipped without an error.
    if (existing.exists() || existing.isSymLink()) {
        bool replace = true;
        if (OnReplaceFile)
            OnReplaceFile(target.file, replace);
        if (!replace)
            return;
        // Never write through a link that happens to carry the entry's name.
        if (existing.isSymLink() && !QFile::remove(target.file))
            throw FileError(cannotWrite(target.file), target.file);
    }
    // Written under a scratch name. A throw from inflateEntry() or a bad CRC leaves the target as
    // it was, since the destructor removes the uncommitted scratch file.
    ReplacingFile out(target.file);
    if (!out.open())
        throw FileError(cannotOpen(target.file), target.file);
    // CheckCRC is passed as crcCompared, so the raw inflate that skips Adler-32 is used only when
    // the CRC is compared right after.
    const quint32 crc = inflateEntry(
        index, &out.device(), QCoreApplication::translate("TZLBArchive", "Extracting %1").arg(e.FileName), CheckCRC);
    if (CheckCRC && crc != e.CRC32)
        throw FormatError(corrupt(index), m_fileName);
    if (!out.commit())
        throw FileError(cannotWrite(target.file), target.file);
    if (OnFileExtracted)
        OnFileExtracted(target.file);
}

void TZLBArchive::extractAll(const QString &destination)
{
    requireOpen();
    // Everything is checked before the first byte is written.
    QVector<Target> targets;
    // A bad block or unsafe path anywhere throws before anything is created in destination. A
    // failure later, in the extraction loop, leaves the earlier files extracted.
    for (int i = 0; i < m_entries.size(); ++i) {
        checkBlock(i);
        targets.append(targetOf(i, destination));
    }
    for (int i = 0; i < m_entries.size(); ++i)
        extractOne(i, targets.at(i));
}

void TZLBArchive::extractFile(int index, const QString &destination)
{
    // Called only for its open and bounds check; the returned entry is not used.
    entry(index);
    checkBlock(index);
    extractOne(index, targetOf(index, destination));
}

void TZLBArchive::testEntry(int index)
{
    // Inflates without writing and always compares the CRC, whatever CheckCRC says. Passing true
    // lets inflateEntry() skip Adler-32.
    const ArchiveDirEntry e = entry(index);
    const quint32 crc =
        inflateEntry(index, nullptr, QCoreApplication::translate("TZLBArchive", "Testing %1").arg(e.FileName), true);
    if (crc != e.CRC32)
        throw FormatError(corrupt(index), m_fileName);
}
