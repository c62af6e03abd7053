// The folded CRC-32 against zlib's, over every length around the block sizes it folds,
// unaligned starts and running checksums.
#include "db/archive/Crc32.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <zlib.h>

namespace {

quint32 zlibCrc(quint32 crc, const char *data, qsizetype size)
{
    return quint32(crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

TEST(Crc32Test, MatchesZlib)
{
    QByteArray bytes(3 * 1024 * 1024 + 77, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char &c : bytes)
        c = char(random.generate());
    const char *data = bytes.constData();
    for (qsizetype size = 0; size <= 300; ++size)
        for (qsizetype offset : {0, 1, 7, 16})
            for (quint32 start : {0u, 0xFFFFFFFFu, 0x1234ABCDu})
                ASSERT_EQ(Crc32::update(start, data + offset, size), zlibCrc(start, data + offset, size))
                    << "size " << size << " offset " << offset << " start " << start;
    for (qsizetype size : {qsizetype(4095), qsizetype(65536), qsizetype(65536 + 13), bytes.size() - 3})
        EXPECT_EQ(Crc32::update(0, data + 3, size), zlibCrc(0, data + 3, size)) << size;
    // Pieces in a row give the CRC of the whole.
    quint32 running = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 100003)
        running = Crc32::update(running, data + at, std::min<qsizetype>(100003, bytes.size() - at));
    EXPECT_EQ(running, zlibCrc(0, data, bytes.size()));
    // Zero bytes and all ones: the reduction must not depend on the data being mixed.
    for (char fill : {'\0', '\xFF'}) {
        const QByteArray same(1000, fill);
        EXPECT_EQ(Crc32::update(0, same.constData(), same.size()), zlibCrc(0, same.constData(), same.size()));
    }
}

} // namespace
