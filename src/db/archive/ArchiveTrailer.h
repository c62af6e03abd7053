#pragma once

#include <QtGlobal>

// The last 36 bytes of an archive, decoded.
struct ArchiveTrailer {
    quint32 CRC32 = 0;         // of every byte of the file before the trailer
    quint32 Count = 0;         // number of directory entries
    quint32 Signature = 1;     // always 1
    quint32 DirectorySize = 0; // bytes of the directory as written
    quint32 DirectoryOffset = 0;
    bool DirectoryCompressed = false;
};
