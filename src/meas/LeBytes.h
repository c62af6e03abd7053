/*
 * Reads and writes little-endian integers and IEEE floats at byte offsets in a QByteArray,
 * building each value from single bytes so that results do not depend on the host's byte order or
 * on alignment. The checked readers and the setters all go through the one bounds test `has`. The
 * appenders are the only functions that grow a buffer, and they are used to build records field by
 * field.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>

// Little-endian access to byte buffers. Every reader checks the bounds and gives 0 for a
// field that lies (partly) outside the buffer; `ok` tells whether the field was there.
// Writers grow nothing: a field outside the buffer is not written and false is returned.
namespace LeBytes {

inline bool has(const QByteArray &b, qsizetype off, qsizetype width)
{
    // The width is compared with the room left after off rather than computing off + width, so
    // large arguments cannot overflow. Example: size 10, off 8, width 4 fails because 4 > 10 - 8.
    // An empty field at off == size passes.
    return off >= 0 && width >= 0 && off <= b.size() && width <= b.size() - off;
}

inline quint8 u8(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    const bool in = has(b, off, 1);
    if (ok)
        *ok = in;
    // The cast to quint8 keeps bytes of 0x80 and above positive even where char is signed.
    return in ? quint8(b.constData()[off]) : 0;
}

inline quint16 u16(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    const bool in = has(b, off, 2);
    if (ok)
        *ok = in;
    if (!in)
        return 0;
    // The bytes go through unsigned char so that the high byte is not sign-extended before it is
    // shifted.
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + off);
    return quint16(p[0] | (p[1] << 8));
}

// Gives the same 16 bits read as signed: bytes FF FF give -1.
inline qint16 i16(const QByteArray &b, qsizetype off, bool *ok = nullptr) { return qint16(u16(b, off, ok)); }

inline quint32 u32(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    const bool in = has(b, off, 4);
    if (ok)
        *ok = in;
    if (!in)
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + off);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

inline quint64 u64(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    const bool in = has(b, off, 8);
    if (ok)
        *ok = in;
    if (!in)
        return 0;
    // The two inner reads pass no ok, because the single 8-byte check above has already decided
    // the result.
    return quint64(u32(b, off)) | (quint64(u32(b, off + 4)) << 32);
}

inline float f32(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    // The bits are copied, not converted. A missing field gives all-zero bits, which is 0.0f, with
    // ok set to false.
    const quint32 bits = u32(b, off, ok);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline double f64(const QByteArray &b, qsizetype off, bool *ok = nullptr)
{
    const quint64 bits = u64(b, off, ok);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Decodes one little-endian double from raw memory the caller has bounds-checked.
inline double f64Unchecked(const char *p)
{
    quint64 bits;
    std::memcpy(&bits, p, 8);
    // Swaps the bytes only on a big-endian host. The memcpy means p needs no particular alignment.
    bits = qFromLittleEndian(bits);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

inline bool setU8(QByteArray &b, qsizetype off, quint8 v)
{
    if (!has(b, off, 1))
        return false;
    // Writes through the non-const operator[]. The size of b never changes.
    b[off] = char(v);
    return true;
}

inline bool setU16(QByteArray &b, qsizetype off, quint16 v)
{
    if (!has(b, off, 2))
        return false;
    b[off] = char(v & 0xFF);
    b[off + 1] = char(v >> 8);
    return true;
}

inline bool setU32(QByteArray &b, qsizetype off, quint32 v)
{
    if (!has(b, off, 4))
        return false;
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
    return true;
}

inline bool setF32(QByteArray &b, qsizetype off, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    return setU32(b, off, bits);
}

inline bool setF64(QByteArray &b, qsizetype off, double d)
{
    if (!has(b, off, 8))
        return false;
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b[off + i] = char((bits >> (8 * i)) & 0xFF);
    return true;
}

// Appenders for building records.
inline void appendU8(QByteArray &b, quint8 v) { b.append(char(v)); }
inline void appendU16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void appendU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void appendF32(QByteArray &b, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    appendU32(b, bits);
}
inline void appendF64(QByteArray &b, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
}

} // namespace LeBytes
