/*
 * Reads and writes the archive layout with zlib. write lays each entry's block back to back, then
 * a directory of 532-byte records (optionally deflated), then a 36-byte trailer. read walks that
 * from the trailer back, checking the file CRC, sizes, bounds, per-entry CRCs and zero padding.
 * put32, fixCrc and plainEntryAt let a caller patch bytes of a written file and restore the file
 * CRC, so that only the targeted check fails.
 */
#include "ReferenceArchive.h"

#include <zlib.h>

namespace ReferenceArchive {

namespace {

// Little-endian 32-bit read at byte at; the caller must make sure four bytes exist there.
quint32 rd32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void wr32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// A text field is a length byte followed by that many bytes; anything after the length is ignored.
QByteArray text(const QByteArray &field)
{
    const int len = static_cast<unsigned char>(field.at(0));
    return field.mid(1, len);
}

// Builds the 256-byte field that text() reads back; s must be at most 255 bytes since its size is
// stored in one byte, and an empty s yields all zeros.
QByteArray textField(const QByteArray &s)
{
    QByteArray f(256, '\0');
    if (s.isEmpty())
        return f;
    f[0] = char(s.size());
    f.replace(1, s.size(), s);
    return f;
}

// Maps the archive's level code to a zlib level: 0 to 0, 1 to 1, 3 to 9, any other code to -1,
// zlib's default level.
int zlevel(int code) { return code == 0 ? 0 : code == 1 ? 1 : code == 3 ? 9 : -1; }

} // namespace

// Table-driven reflected CRC-32 with polynomial 0xEDB88320 and inverted start and end; the table
// is filled on the first call.
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool read(const QByteArray &bytes, Archive *out, QString *error)
{
    auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    if (bytes.size() < 36)
        return fail(QStringLiteral("shorter than a trailer"));
    // t is where the trailer begins; the file CRC covers every byte before it, directory included.
    const qsizetype t = bytes.size() - 36;
    const quint32 crc = rd32(bytes, t);
    if (crc != crc32(bytes.left(t)))
        return fail(QStringLiteral("file CRC"));
    const quint32 n = rd32(bytes, t + 4);
    out->one = rd32(bytes, t + 8);
    const quint32 dirSize = rd32(bytes, t + 12);
    const quint32 dirOffset = rd32(bytes, t + 16);
    out->directoryCompressed = bytes.at(t + 20) == 1;
    for (int i = 21; i < 36; ++i)
        if (bytes.at(t + i) != 0)
            return fail(QStringLiteral("trailer padding not zero"));
    // The directory must end at or before the trailer; the 64-bit sum keeps a large offset from
    // wrapping.
    if (qint64(dirOffset) + dirSize > t)
        return fail(QStringLiteral("directory outside"));
    QByteArray dir = bytes.mid(dirOffset, dirSize);
    if (out->directoryCompressed) {
        // The inflated directory must be exactly n records, e.g. 3 entries need 1596 bytes; a
        // stream that inflates to more makes uncompress fail.
        QByteArray plain(qsizetype(n) * 532, '\0');
        uLongf len = uLongf(plain.size());
        if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &len, reinterpret_cast<const Bytef *>(dir.constData()),
                       uLong(dir.size()))
                != Z_OK
            || len != uLongf(plain.size()))
            return fail(QStringLiteral("directory stream"));
        dir = plain;
    }
    if (dir.size() != qsizetype(n) * 532)
        return fail(QStringLiteral("directory size"));
    out->crc = crc;
    // Record layout: name 0–255, path 256–511, then uncompressed size, stored size, offset and CRC
    // as 32-bit words, stored flag at 528, level at 529, two zero bytes.
    for (quint32 i = 0; i < n; ++i) {
        const QByteArray d = dir.mid(qsizetype(i) * 532, 532);
        Entry e;
        e.name = text(d.mid(0, 256));
        e.path = text(d.mid(256, 256));
        e.uncompressedSize = rd32(d, 512);
        e.storedSize = rd32(d, 516);
        e.offset = rd32(d, 520);
        e.crc = rd32(d, 524);
        e.stored = d.at(528) == 1;
        e.level = static_cast<unsigned char>(d.at(529));
        if (d.at(530) != 0 || d.at(531) != 0)
            return fail(QStringLiteral("entry padding"));
        // Every entry block must lie wholly before the directory.
        if (qint64(e.offset) + e.storedSize > dirOffset)
            return fail(QStringLiteral("entry outside"));
        const QByteArray block = bytes.mid(e.offset, e.storedSize);
        if (e.stored) {
            e.content = block;
        } else {
            e.content.resize(e.uncompressedSize);
            uLongf len = e.uncompressedSize;
            if (uncompress(reinterpret_cast<Bytef *>(e.content.data()), &len,
                           reinterpret_cast<const Bytef *>(block.constData()), uLong(block.size()))
                    != Z_OK
                || len != e.uncompressedSize)
                return fail(QStringLiteral("entry %1 stream").arg(i));
        }
        // Also checks stored entries, whose raw block size must equal uncompressedSize.
        if (quint32(e.content.size()) != e.uncompressedSize || crc32(e.content) != e.crc)
            return fail(QStringLiteral("entry %1 content").arg(i));
        out->entries.append(e);
    }
    return true;
}

QByteArray write(const QVector<Entry> &entries, int level, bool compressDirectory)
{
    QByteArray file;
    QByteArray dir;
    for (const Entry &in : entries) {
        QByteArray packed(qsizetype(compressBound(uLong(in.content.size()))), '\0');
        uLongf len = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef *>(packed.data()), &len,
                  reinterpret_cast<const Bytef *>(in.content.constData()), uLong(in.content.size()), zlevel(level));
        packed.resize(qsizetype(len));
        // Raw bytes are kept when deflate does not shrink the content, e.g. empty content, and
        // such an entry records level 0.
        const bool stored = packed.size() >= in.content.size();
        const QByteArray block = stored ? in.content : packed;
        QByteArray d = textField(in.name) + textField(in.path);
        wr32(d, quint32(in.content.size()));
        wr32(d, quint32(block.size()));
        // Each block's offset is the file size before it is appended.
        wr32(d, quint32(file.size()));
        wr32(d, crc32(in.content));
        d.append(char(stored ? 1 : 0));
        d.append(char(stored ? 0 : level));
        d.append(2, '\0');
        dir += d;
        file += block;
    }
    const quint32 dirOffset = quint32(file.size());
    QByteArray written = dir;
    if (compressDirectory) {
        QByteArray packed(qsizetype(compressBound(uLong(dir.size()))), '\0');
        uLongf len = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef *>(packed.data()), &len, reinterpret_cast<const Bytef *>(dir.constData()),
                  uLong(dir.size()), zlevel(level));
        // The trailer gets the written size; read recovers the plain size from n times 532.
        written = packed.left(qsizetype(len));
    }
    file += written;
    QByteArray trailer;
    wr32(trailer, crc32(file));
    wr32(trailer, quint32(entries.size()));
    // The third trailer word is always 1; read returns it as one.
    wr32(trailer, 1);
    wr32(trailer, quint32(written.size()));
    wr32(trailer, dirOffset);
    trailer.append(char(compressDirectory ? 1 : 0));
    trailer.append(15, '\0');
    return file + trailer;
}

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// Recomputes the trailer's file CRC after bytes were edited.
void fixCrc(QByteArray &bytes)
{
    const qsizetype t = bytes.size() - 36;
    put32(bytes, t, crc32(bytes.left(t)));
}

// Offset of record i in an uncompressed directory, taken from the trailer's directory offset.
qsizetype plainEntryAt(const QByteArray &bytes, int i)
{
    return qsizetype(rd32(bytes, bytes.size() - 36 + 16)) + qsizetype(i) * 532;
}

} // namespace ReferenceArchive
