/*
 * Turns directory entries and the trailer into fixed byte buffers and back, one field at a time in
 * little-endian order through put32 and get32. Names and paths go through encodeText and
 * decodeText, so they are stored as code-page bytes after a single length byte.
 */
#include "db/archive/ZLBLayout.h"

#include "db/archive/Cp1251.h"

#include <QtEndian>

#include <cstring>

namespace ZLBLayout {

namespace {

void put32(char *p, quint32 v) { qToLittleEndian<quint32>(v, p); }

quint32 get32(const char *p) { return qFromLittleEndian<quint32>(p); }

} // namespace

// The field is zeroed first, so after a false return it decodes as an empty string. For example,
// "abc" becomes length byte 3, then the three bytes, then zeros up to byte 255. Text whose
// code-page form is longer than 255 bytes is refused.
bool encodeText(const QString &text, char *field)
{
    std::memset(field, 0, kTextFieldSize);
    QByteArray bytes;
    if (!Cp1251::fromUnicode(text, &bytes) || bytes.size() > kTextFieldSize - 1)
        return false;
    field[0] = char(bytes.size());
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
    return true;
}

QString decodeText(const char *field)
{
    // The length byte is at most 255 and the field holds 255 characters, so it always fits.
    const int len = static_cast<unsigned char>(field[0]);
    return Cp1251::toUnicode(field + 1, len);
}

bool encodeDirEntry(const ArchiveDirEntry &e, char *out)
{
    // After a false return the buffer may already hold the encoded name, so it must not be written
    // out.
    std::memset(out, 0, kDirEntrySize);
    if (!encodeText(e.FileName, out) || !encodeText(e.FilePath, out + 256))
        return false;
    put32(out + 512, e.UncompressedSize);
    put32(out + 516, e.StoredSize);
    put32(out + 520, e.Offset);
    put32(out + 524, e.CRC32);
    out[528] = e.Stored ? 1 : 0;
    // A stored entry always records level 0, whatever e.Level holds.
    out[529] = char(e.Stored ? 0 : e.Level);
    return true;
}

ArchiveDirEntry decodeDirEntry(const char *in)
{
    ArchiveDirEntry e;
    e.FileName = decodeText(in);
    e.FilePath = decodeText(in + 256);
    e.UncompressedSize = get32(in + 512);
    e.StoredSize = get32(in + 516);
    e.Offset = get32(in + 520);
    e.CRC32 = get32(in + 524);
    e.Stored = in[528] != 0;
    e.Level = static_cast<quint8>(in[529]);
    return e;
}

void encodeTrailer(const ArchiveTrailer &t, char *out)
{
    // Bytes 21 to 35 stay zero.
    std::memset(out, 0, kTrailerSize);
    put32(out + 0, t.CRC32);
    put32(out + 4, t.Count);
    put32(out + 8, t.Signature);
    put32(out + 12, t.DirectorySize);
    put32(out + 16, t.DirectoryOffset);
    out[20] = t.DirectoryCompressed ? 1 : 0;
}

ArchiveTrailer decodeTrailer(const char *in)
{
    ArchiveTrailer t;
    t.CRC32 = get32(in + 0);
    t.Count = get32(in + 4);
    t.Signature = get32(in + 8);
    t.DirectorySize = get32(in + 12);
    t.DirectoryOffset = get32(in + 16);
    t.DirectoryCompressed = in[20] != 0;
    return t;
}

} // namespace ZLBLayout
