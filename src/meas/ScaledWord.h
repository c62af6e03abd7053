#pragma once

#include <QByteArray>
#include <QtGlobal>

// A physical value stored as an unsigned 16-bit mantissa m and an 8-bit exponent e:
// value = m / 2^e.
struct ScaledWord {
    quint16 mantissa = 0;
    quint8 exponent = 32;

    double value() const;
    // Encoding: not positive -> (0, 32); otherwise the smallest e >= 0 with x*2^e >= 32768
    // and m = round(x*2^e). Values too large for 16 bits are clamped to 65535 at e = 0.
    static ScaledWord encode(double x);
    static double decode(quint16 mantissa, quint8 exponent);

    // The word at mantissaOffset (u16) and exponentOffset (u8) of a buffer.
    static double read(const QByteArray &bytes, int mantissaOffset, int exponentOffset);
    static bool write(QByteArray &bytes, int mantissaOffset, int exponentOffset, double x);
};
