#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <vector>

// Brings big-endian instrument fields into the little-endian order the measurement code
// reads, field by field at explicit offsets. Fields outside the buffer are left alone;
// a byte is never swapped twice, so overlapping field lists cannot undo each other.
class ByteOrderConverter
{
public:
    explicit ByteOrderConverter(QByteArray &buffer) : m_buf(buffer), m_done((buffer.size() + 63) / 64, 0) {}

    void u16(qsizetype off) { swap(off, 2); }
    void u32(qsizetype off) { swap(off, 4); }
    // Every field from first to last (inclusive), step bytes apart.
    void u16Range(qsizetype first, qsizetype last, qsizetype step = 2)
    {
        if (step != 2 || !swapPacked(first, last, 2))
            for (qsizetype o = first; o <= last; o += step)
                u16(o);
    }
    void u32Range(qsizetype first, qsizetype last, qsizetype step = 4)
    {
        if (step != 4 || !swapPacked(first, last, 4))
            for (qsizetype o = first; o <= last; o += step)
                u32(o);
    }

    // Big-endian readers of raw file bytes (0 outside).
    static quint16 be16(const QByteArray &b, qsizetype off)
    {
        if (off < 0 || off + 2 > b.size())
            return 0;
        return quint16((quint8(b[off]) << 8) | quint8(b[off + 1]));
    }
    static quint32 be32(const QByteArray &b, qsizetype off)
    {
        if (off < 0 || off + 4 > b.size())
            return 0;
        return (quint32(quint8(b[off])) << 24) | (quint32(quint8(b[off + 1])) << 16)
               | (quint32(quint8(b[off + 2])) << 8) | quint32(quint8(b[off + 3]));
    }
    static void setBe16(QByteArray &b, qsizetype off, quint16 v)
    {
        if (off < 0 || off + 2 > b.size())
            return;
        b[off] = char(v >> 8);
        b[off + 1] = char(v & 0xFF);
    }
    static void setBe32(QByteArray &b, qsizetype off, quint32 v)
    {
        if (off < 0 || off + 4 > b.size())
            return;
        for (int i = 0; i < 4; ++i)
            b[off + i] = char((v >> (24 - 8 * i)) & 0xFF);
    }

private:
    void swap(qsizetype off, int width)
    {
        if (off < 0 || off + width > m_buf.size())
            return;
        if (anyDone(off, width))
            return;
        char *p = m_buf.data() + off;
        for (int i = 0; i < width / 2; ++i)
            std::swap(p[i], p[width - 1 - i]);
        markDone(off, width);
    }

    // Packed fields inside the buffer, none swapped yet: one pass (the value arrays of the
    // spectrum files). False when the fast path does not apply.
    bool swapPacked(qsizetype first, qsizetype last, int width)
    {
        if (first < 0 || last < first || last + width > m_buf.size())
            return false;
        const qsizetype n = last + width - first;
        if (anyDone(first, n))
            return false;
        char *p = m_buf.data() + first;
        if (width == 4)
            qbswap<4>(p, n / 4, p);
        else
            qbswap<2>(p, n / 2, p);
        markDone(first, n);
        return true;
    }

    // The flags of bytes [from, from + n) in 64-bit words: the word index and the mask of
    // the word's bits in the range, handed to f until it returns true.
    template<typename F>
    bool eachWord(qsizetype from, qsizetype n, F f)
    {
        for (qsizetype at = from, end = from + n; at < end;) {
            const int bit = int(at % 64);
            const int count = int(std::min<qsizetype>(64 - bit, end - at));
            const quint64 mask = (count == 64 ? ~quint64(0) : ((quint64(1) << count) - 1)) << bit;
            if (f(m_done[size_t(at / 64)], mask))
                return true;
            at += count;
        }
        return false;
    }
    bool anyDone(qsizetype from, qsizetype n)
    {
        return eachWord(from, n, [](quint64 &word, quint64 mask) { return (word & mask) != 0; });
    }
    void markDone(qsizetype from, qsizetype n)
    {
        eachWord(from, n, [](quint64 &word, quint64 mask) {
            word |= mask;
            return false;
        });
    }

    QByteArray &m_buf;
    std::vector<quint64> m_done; // one bit a byte: swapped already
};
