// fuzz-links: orvanta_archive
// Opens the input as a .z archive, tests and extracts every entry. The trailer's CRC is
// set right first (unless the last byte is 0xFF) so that inputs reach the directory and
// entry parsers instead of stopping at the checksum. Aborts if anything is written outside
// the destination folder.
#include "base/OrvantaError.h"
#include "db/archive/TZLBArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir root;
    const QString archive = root.path() + QStringLiteral("/in.z");
    const QString dest = root.path() + QStringLiteral("/dest");

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size >= 36 && data[size - 1] != 0xFF) {
        const uLong crc = crc32(0L, data, uInt(size - 36));
        for (int i = 0; i < 4; ++i)
            bytes[qsizetype(size) - 36 + i] = char((crc >> (8 * i)) & 0xff);
    }
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    try {
        TZLBArchive a;
        a.ExtractWithPath = (size & 1) != 0;
        a.CheckCRC = true;
        a.open(archive);
        quint64 declared = 0;
        for (int i = 0; i < a.count(); ++i) {
            declared += a.entry(i).UncompressedSize;
            try {
                a.testEntry(i);
            } catch (const FormatError &) {}
        }
        if (declared < (64u << 20))
            a.extractAll(dest);
    } catch (const OrvantaError &) {}
    const QStringList left = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        if (name != QLatin1String("in.z") && name != QLatin1String("dest"))
            std::abort();
    QDir(dest).removeRecursively();
    return 0;
}
