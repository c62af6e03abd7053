#pragma once

#include "db/archive/ArchiveDirEntry.h"
#include "db/archive/ArchiveTrailer.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class ProgressReporter;

enum TFileCompressionLevel { fcNone = 0, fcFastest = 1, fcDefault = 2, fcMaximum = 3 };

// A ".z" archive: entry data blocks (each one zlib stream or stored as is), a directory of
// 532-byte entries (zlib-compressed as a whole) and a 36-byte trailer carrying the CRC-32 of
// everything before it. Backups and the template databases use it.
//
// Typical use:
//     TZLBArchive a;
//     a.open(path);                 // throws FileError/FormatError with the user's text
//     a.extractAll(folder);
// or  a.create(path); a.addFiles({file1, file2});
//
// Errors are thrown as FileError (file system) or FormatError (archive content), with the
// message ready to show. Not thread-safe; events and the progress reporter are called on the
// caller's thread.
class TZLBArchive
{
public:
    TZLBArchive();
    ~TZLBArchive();
    TZLBArchive(const TZLBArchive &) = delete;
    TZLBArchive &operator=(const TZLBArchive &) = delete;

    // Options (set before the operation they affect).
    TFileCompressionLevel CompressionLevel = fcDefault; // for files added
    bool ExtractWithPath = false;                       // extract into destination + the entry's stored folder
    bool CheckCRC = false;                              // verify each extracted file's CRC-32
    bool SavePaths = false;                             // store each added file's folder in its entry
    bool RecursePaths = false;                          // folders given to addFiles() add everything below them

    // Events; any may be left empty.
    // An existing file is about to be replaced by extraction; set replace to false to keep it.
    std::function<void(const QString &fileName, bool &replace)> OnReplaceFile;
    // A file was extracted (its full path).
    std::function<void(const QString &fileName)> OnFileExtracted;
    std::function<void()> OnArchiveOpened;
    // A problem that does not stop the operation (a file skipped, a duplicate added).
    std::function<void(const QString &message)> OnErrorLogged;
    // Progress text and percentage 0..100.
    std::function<void(const QString &text, int percent)> OnProgress;

    // Optional: receives the progress texts and percentages too, and its Stop ends the
    // operation with OperationCancelled (an update in progress leaves the archive as it was).
    void setProgressReporter(ProgressReporter *progress) { m_progress = progress; }
    // Compression threads for addFiles (default: up to two, by the processor count).
    void setThreadCount(int threads) { m_threads = threads; }

    // Opens an existing archive after checking its CRC-32 and reading its directory.
    // Returns false only for an empty name; every failure throws and leaves it closed.
    bool open(const QString &fileName);
    // Starts a new, empty archive; the file appears with the first addFiles(). Throws when
    // the file exists already.
    void create(const QString &fileName);
    void close();

    bool isOpen() const { return !m_fileName.isEmpty(); }
    QString fileName() const { return m_fileName; }
    // True between create() and the first successful addFiles().
    bool isNew() const { return m_newlyCreated; }
    const ArchiveTrailer &trailer() const { return m_trailer; }

    int count() const;
    ArchiveDirEntry entry(int index) const;
    // Index of the entry that a file of this path would get (its folder counts only with
    // SavePaths), compared without regard to case; -1 when none.
    int find(const QString &fileName) const;

    // Adds files (and, with RecursePaths, folders' contents) at the end. The new archive is
    // written to a scratch file beside the old one and takes its place only when complete;
    // on any failure the old archive stays untouched and the scratch file is removed.
    void addFiles(const QStringList &files);

    // Extracts every entry into destination (and, with ExtractWithPath, the entry's folder
    // below it). Every entry is checked before anything is written: an unsafe name or path
    // or a block outside the file throws and nothing is written. Each file is written to a
    // scratch name and renamed into place when complete.
    void extractAll(const QString &destination);
    // Same for one entry.
    void extractFile(int index, const QString &destination);
    // Inflates one entry without writing it and compares its CRC-32; throws
    // "File (%d) is corrupt" when the data are damaged.
    void testEntry(int index);

    // The text of a level for listings ("none", "fastest", "default", "maximum").
    static QString levelName(int level);
    // The zlib level of a compression level.
    static int zlibLevel(TFileCompressionLevel level);

private:
    struct Target {
        QString folder;
        QString file;
    };
    // Seconds without a write after which a scratch file of ours counts as left behind.
    static constexpr int StaleScratchSeconds = 600;
    static void removeStaleScratchFiles(const QString &folder);
    void progress(const QString &text, int percent);
    void checkCancel() const;
    void requireOpen() const;
    QString storedPath(const QString &absoluteFile) const;
    QStringList expandFiles(const QStringList &files) const;
    Target targetOf(int index, const QString &destination) const;
    void checkBlock(int index) const;
    // Streams entry index into sink (nullptr: only checks); returns the CRC-32 of the data.
    // crcCompared: the caller compares that CRC-32 with the entry's, so the stream's own
    // Adler-32 need not be computed.
    quint32 inflateEntry(int index, QIODevice *sink, const QString &text, bool crcCompared);
    void extractOne(int index, const Target &target);
    void readDirectory(QFile &file, qint64 fileSize);

    QString m_fileName;
    bool m_newlyCreated = false;
    ArchiveTrailer m_trailer;
    QVector<ArchiveDirEntry> m_entries;
    std::unique_ptr<QFile> m_file; // the open archive, read only
    ProgressReporter *m_progress = nullptr;
    int m_threads = 0;
};
