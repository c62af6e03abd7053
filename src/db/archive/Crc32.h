#pragma once

#include <QtGlobal>

// CRC-32 as zlib's crc32() computes it (the archive's entry and file checksums), with the
// bulk of long buffers folded by carry-less multiplication where the processor has it:
// several times faster than zlib's tables, and extraction checks every byte twice.
namespace Crc32 {

// The CRC-32 of data appended to data whose CRC-32 is crc (0 for none).
quint32 update(quint32 crc, const char *data, qsizetype size);

} // namespace Crc32
