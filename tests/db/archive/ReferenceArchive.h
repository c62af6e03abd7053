#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A second, deliberately plain implementation of the .z layout, written from the format
// description only, to check the archive class against: whole files in memory, one-shot
// zlib calls, a table CRC of its own, explicit little-endian fields.
namespace ReferenceArchive {

struct Entry {
    QByteArray name;    // raw single-byte name
    QByteArray path;    // raw single-byte folder ("" for none)
    QByteArray content; // uncompressed content
    quint32 uncompressedSize = 0;
    quint32 storedSize = 0;
    quint32 offset = 0;
    quint32 crc = 0;
    bool stored = false;
    int level = 0;
};

struct Archive {
    QVector<Entry> entries;
    quint32 crc = 0;
    quint32 one = 0;
    bool directoryCompressed = false;
};

quint32 crc32(const QByteArray &data);

// Parses bytes and inflates every entry; false with a reason on any inconsistency.
bool read(const QByteArray &bytes, Archive *out, QString *error);

// Writes entries (name, path, content, level used for the zlib streams 0..3 codes;
// stored when compressing does not shrink) with the directory compressed or plain.
QByteArray write(const QVector<Entry> &entries, int level, bool compressDirectory);

// Recomputes the trailer's CRC after a test changed bytes before it.
void fixCrc(QByteArray &bytes);
// Position of directory entry i in an archive written with a plain directory.
qsizetype plainEntryAt(const QByteArray &bytes, int i);
void put32(QByteArray &bytes, qsizetype at, quint32 value);

} // namespace ReferenceArchive
