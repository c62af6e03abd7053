#pragma once

#include <QString>
#include <QtGlobal>

// One entry of an archive's directory, decoded. On disk it is 532 bytes (see ZLBLayout).
struct ArchiveDirEntry {
    QString FileName; // name only, no folder
    QString FilePath; // stored folder with '\' separators ("" unless paths were saved)
    quint32 UncompressedSize = 0;
    quint32 StoredSize = 0; // bytes of the data block
    quint32 Offset = 0;     // of the data block from the start of the file
    quint32 CRC32 = 0;      // of the uncompressed content
    bool Stored = false;    // true: the block is the content itself, else one zlib stream
    quint8 Level = 0;       // TFileCompressionLevel code used, 0 when stored
};
