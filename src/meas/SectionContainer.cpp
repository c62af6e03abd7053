/*
 * Converts section containers between raw and normalised layout. normaliseContainer rebuilds the
 * fixed 34-byte table from the raw count, lengths and flag, then copies the data after it.
 * sectionSum adds the recorded lengths. normaliseAlgImage detects six-section alignment images
 * still in raw layout, rebuilds them with that function, and derives their usable length from
 * sectionSum.
 */
#include "meas/SectionContainer.h"

#include "meas/LeBytes.h"

#include <cstring>

namespace SectionContainer {

namespace {

// Reads a word in either byte order; a big-endian word that runs past the end reads as 0.
quint16 rawWord(const QByteArray &b, qsizetype off, bool bigEndian)
{
    if (!bigEndian)
        return LeBytes::u16(b, off);
    if (!LeBytes::has(b, off, 2))
        return 0;
    return quint16((quint8(b[off]) << 8) | quint8(b[off + 1]));
}

// An unused slot i holds 0xFFFF - i, so slot 7 holds 0xFFF8.
constexpr quint16 marker(int section) { return quint16(0xFFFF - section); }

} // namespace

QByteArray normaliseContainer(const QByteArray &raw, bool bigEndian, int minimum, int minSections)
{
    const quint16 w0 = rawWord(raw, 0, bigEndian);
    const int n = w0 & 0xFF;
    const int flag = w0 >> 8;
    const int dataOffset = 2 + 2 * n;
    // The buffer has at least `minimum` bytes plus 32 spare. Only the table part is zeroed here,
    // because the data part is filled below.
    QByteArray d(qMax<qsizetype>(raw.size(), minimum) + 32, Qt::Uninitialized);
    std::memset(d.data(), 0, size_t(qMin<qsizetype>(TableSize, d.size())));
    // The count is capped at 15 slots. Slots between the raw count and minSections get length 0:
    // with n = 4 and minSections = 6, slots 1 to 4 keep their lengths, 5 and 6 are zero, and 7 to
    // 15 get markers.
    const int sections = qMin(15, qMax(n, minSections));
    LeBytes::setU16(d, 0, quint16(sections));
    for (int i = 1; i <= 15; ++i) {
        quint16 w;
        if (i <= sections)
            w = i <= n ? rawWord(raw, 2 * i, bigEndian) : 0;
        else
            w = marker(i);
        LeBytes::setU16(d, 2 * i, w);
    }
    LeBytes::setU16(d, 32, quint16(flag));
    // The data from offset 34, zeros after them (the table above is written in full).
    const qsizetype room = qMax<qsizetype>(0, d.size() - TableSize);
    // Copies whatever the raw image holds after its own table, limited to the room after offset
    // 34; the room left over is zero-filled.
    const qsizetype len = qBound<qsizetype>(0, raw.size() - dataOffset, room);
    if (len > 0)
        std::memcpy(d.data() + TableSize, raw.constData() + dataOffset, size_t(len));
    if (room > len)
        std::memset(d.data() + TableSize + len, 0, size_t(room - len));
    return d;
}

int sectionSum(const QByteArray &image)
{
    // Only the low byte is the count, capped at 15, so marker slots are never summed.
    const int n = qMin<int>(15, LeBytes::u16(image, 0) & 0xFF);
    int sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += LeBytes::u16(image, 2 * i);
    return sum;
}

QByteArray normaliseAlgImage(const QByteArray &image, int *length)
{
    QByteArray d = image;
    const int n = LeBytes::u16(d, 0) & 0xFF;
    // Only six-section images are checked. If slots 7 to 15 are not all markers and the bytes
    // after the six lengths differ from those at 34, the image is taken as raw, rebuilt, and given
    // a cleared flag.
    if (n == 6) {
        bool markers = true;
        for (int i = 7; i <= 15 && markers; ++i)
            markers = LeBytes::u16(d, 2 * i) == marker(i);
        const int span = 29 - 2 * 6;
        if (!markers && d.mid(2 + 2 * 6, span) != d.mid(TableSize, span)) {
            d = normaliseContainer(image, false, 0, 0);
            LeBytes::setU16(d, 32, 0);
        }
    }
    // With a count of 0, the full maximum is used. Otherwise the length is 36 plus the section
    // lengths, capped at AlgMaximum.
    const int len = n == 0 ? AlgMaximum : qMin(AlgMaximum, 36 + sectionSum(d));
    if (length)
        *length = len;
    return d;
}

} // namespace SectionContainer
