#pragma once

#include "db/archive/ArchiveDirEntry.h"
#include "db/archive/ArchiveTrailer.h"

#include <QByteArray>

// Byte layout of the archive's directory entries and trailer, all integers little-endian.
// Every field is read and written one by one; nothing is cast over file bytes.
namespace ZLBLayout {

constexpr int kDirEntrySize = 532;
constexpr int kTrailerSize = 36;
constexpr int kTextFieldSize = 256; // length byte + up to 255 single-byte characters

// Encodes an entry into out[0..531]. Returns false when the name or path has a
// character outside the code page or is longer than 255 bytes.
bool encodeDirEntry(const ArchiveDirEntry &e, char *out);
// Decodes out of 532 bytes; never fails (a length byte beyond the field is clamped).
ArchiveDirEntry decodeDirEntry(const char *in);

void encodeTrailer(const ArchiveTrailer &t, char *out);
ArchiveTrailer decodeTrailer(const char *in);

// Single-byte text field: length byte, characters, zero fill. False when it does not fit.
bool encodeText(const QString &text, char *field);
QString decodeText(const char *field);

} // namespace ZLBLayout
