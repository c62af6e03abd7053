/*
 * Wraps the 256-byte calibration block. word and scaled read the K words by index, while byte, f32
 * and the setters work at byte offsets. putDefaultTables fills the two-channel file calibration
 * tables at their fixed positions.
 */
#include "meas/TKoeffsRec.h"

#include "meas/LeBytes.h"

#include <cmath>

// A default block is 256 zero bytes, so every word, byte and table reads as zero.
TKoeffsRec::TKoeffsRec() : m_bytes(Size, '\0') {}

// A longer input is cut to 256 bytes and a shorter one is zero-padded, so the block always has
// exactly Size bytes for the offset accessors.
TKoeffsRec::TKoeffsRec(const QByteArray &bytes) : m_bytes(bytes.left(Size))
{
    if (m_bytes.size() < Size)
        m_bytes.append(QByteArray(Size - m_bytes.size(), '\0'));
}

// n counts words, so K[n] sits at byte 2n. An index outside 0..127 returns 0 without reading the
// buffer.
quint16 TKoeffsRec::word(int n) const { return (n < 0 || n >= Size / 2) ? 0 : LeBytes::u16(m_bytes, 2 * n); }

// K[a] is divided by 2 to the power K[b] through ldexp. With K[a] = 1000 and K[b] = 3 the result
// is 1000 / 8 = 125.
double TKoeffsRec::scaled(int a, int b) const
{
    const quint16 e = word(b);
    if (e > 255)
        return 0.0;
    return std::ldexp(double(word(a)), -int(e));
}

quint8 TKoeffsRec::byte(int offset) const { return LeBytes::u8(m_bytes, offset); }
float TKoeffsRec::f32(int offset) const { return LeBytes::f32(m_bytes, offset); }
void TKoeffsRec::setByte(int offset, quint8 v) { LeBytes::setU8(m_bytes, offset, v); }
void TKoeffsRec::setWord(int n, quint16 v) { LeBytes::setU16(m_bytes, 2 * n, v); }
void TKoeffsRec::setF32(int offset, float v) { LeBytes::setF32(m_bytes, offset, v); }

// For input k0 the range gain and integrator factor i go to 124 + 16·k0 + 4·i and 172 + 16·k0 +
// 4·i; k0 = 1, i = 2 gives bytes 148 and 204. The final factors end at byte 247, so byte 248, the
// file-calibration mark, is not written here.
void TKoeffsRec::putDefaultTables()
{
    static const float ranges[4] = {0.5f, 5.f, 50.f, 500.f};
    static const float integrators[3][4] = {
        {1.f, 0.09f, 0.009f, 1.f}, {1.f, 0.09f, 0.009f, 1.f}, {0.15f, 0.09f, 0.009f, 0.15f}};
    static const float inputs[3] = {100.f, 100.f, 10.f};
    static const float references[4] = {0.0003136f, 0.00005f, 0.0001f, 0.00005f};
    static const float finals[3] = {1.f, 1.f, 2.32f};
    for (int k0 = 0; k0 < 3; ++k0) {
        for (int i = 0; i < 4; ++i) {
            setF32(Offset::RangeGains + InputStride * k0 + 4 * i, ranges[i]);
            setF32(Offset::IntegratorFactors + InputStride * k0 + 4 * i, integrators[k0][i]);
        }
        setF32(Offset::InputFactors + 4 * k0, inputs[k0]);
        setF32(Offset::FinalFactors + 4 * k0, finals[k0]);
    }
    for (int i = 0; i < 4; ++i)
        setF32(Offset::ReferenceValues + 4 * i, references[i]);
}
