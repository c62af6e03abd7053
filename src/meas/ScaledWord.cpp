/*
 * Converts between doubles and the instrument's mantissa/exponent word, where value = m / 2^e. It
 * also reads or writes such a word at given offsets of a byte buffer through LeBytes.
 */
#include "meas/ScaledWord.h"

#include "meas/LeBytes.h"
#include "meas/Rounding.h"

#include <cmath>

double ScaledWord::decode(quint16 mantissa, quint8 exponent) { return std::ldexp(double(mantissa), -int(exponent)); }

double ScaledWord::value() const { return decode(mantissa, exponent); }

ScaledWord ScaledWord::encode(double x)
{
    ScaledWord w;
    // Zero, negatives, NaN and infinities return the default word (0, 32), which decodes to 0.
    if (!(x > 0.0) || !std::isfinite(x))
        return w;
    int e = 0;
    // Values below 2^-255 cannot reach 32768 within an 8-bit exponent: they stay small.
    while (e < 255 && std::ldexp(x, e) < 32768.0)
        ++e;
    const double m = Rounding::halfEven(std::ldexp(x, e));
    w.exponent = quint8(e);
    // Values of 65535.5 and above at e = 0 saturate instead of wrapping.
    w.mantissa = quint16(m > 65535.0 ? 65535.0 : m);
    return w;
}

double ScaledWord::read(const QByteArray &bytes, int mantissaOffset, int exponentOffset)
{
    return decode(LeBytes::u16(bytes, mantissaOffset), LeBytes::u8(bytes, exponentOffset));
}

bool ScaledWord::write(QByteArray &bytes, int mantissaOffset, int exponentOffset, double x)
{
    const ScaledWord w = encode(x);
    const bool a = LeBytes::setU16(bytes, mantissaOffset, w.mantissa);
    const bool b = LeBytes::setU8(bytes, exponentOffset, w.exponent);
    // Both stores run even if the first fails, and the result is false when either reports
    // failure.
    return a && b;
}
