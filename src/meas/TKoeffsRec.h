#pragma once

#include <QByteArray>
#include <QtGlobal>

// The instrument's 256-byte calibration block: 128 little-endian u16 words K[0..127].
// It leads DATA of types 3, 4 and 6. Records built from two-channel instrument files carry
// their calibration tables at fixed byte positions of the same block (marked by byte 248).
class TKoeffsRec
{
public:
    static constexpr int Size = 256;

    // Byte offsets of the file calibration inside the block (little-endian f32 tables).
    struct Offset {
        static constexpr int SensorUnit = 75;           // bit 7: sensor given in mV/g
        static constexpr int InputFactors = 106;        // P[k0], 3 values
        static constexpr int RangeGains = 124;          // R[k0][r], 3 x 4 values
        static constexpr int IntegratorFactors = 172;   // F[k0][m], 3 x 4 values
        static constexpr int ReferenceValues = 220;     // 4 values
        static constexpr int FinalFactors = 236;        // Q[i], 3 values
        static constexpr int FileCalibrationMark = 248; // both bits 0x82: a file calibration
        static constexpr int FileChannel = 249;         // channel index of the file record
    };
    static constexpr int InputStride = 16; // bytes per input k0 of the range and integrator tables

    TKoeffsRec();
    // Takes the first 256 bytes; a shorter buffer is zero-padded.
    explicit TKoeffsRec(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    QByteArray &bytes() { return m_bytes; }

    quint16 word(int n) const; // K[n], 0 outside 0..127
    // K(a, b) = K[a] / 2^K[b]; an exponent word above 255 gives 0.
    double scaled(int a, int b) const;
    quint8 byte(int offset) const;
    float f32(int offset) const;
    void setByte(int offset, quint8 v);
    void setWord(int n, quint16 v);
    void setF32(int offset, float v);

    // Calibration words of the analyser.
    double gain(int ampCode) const { return scaled(ampCode / 2, ampCode / 2 + 9); } // G
    double firstIntegration() const { return scaled(18, 19); }                      // I1
    double secondIntegration() const { return scaled(20, 21); }                     // I2
    double envelopeIntegration() const { return scaled(28, 29); }                   // E2
    double lowBandCorrection() const { return scaled(52, 61); }                     // LB

    // Byte 248 has both bits 0x82 set: the block carries a file calibration.
    bool hasFileCalibration() const { return (byte(Offset::FileCalibrationMark) & 0x82) == 0x82; }
    // The sensor is given in mV/g (file calibration and byte 75 bit 7).
    bool sensorInMilliVoltPerG() const { return hasFileCalibration() && (byte(Offset::SensorUnit) & 0x80); }

    // Two-channel calibration tables (k0 = input 0..2).
    float rangeGain(int k0, int r) const { return f32(Offset::RangeGains + InputStride * k0 + 4 * r); } // R[k0][r]
    float integratorFactor(int k0, int m) const
    {
        return f32(Offset::IntegratorFactors + InputStride * k0 + 4 * m);
    }                                                                              // F[k0][m]
    float inputFactor(int k0) const { return f32(Offset::InputFactors + 4 * k0); } // P[k0]
    float referenceValue(int i) const { return f32(Offset::ReferenceValues + 4 * i); }
    float finalFactor(int i) const { return f32(Offset::FinalFactors + 4 * i); } // Q[i]
    // Writes the default tables (ranges, integrators, inputs, references, final factors).
    void putDefaultTables();

private:
    QByteArray m_bytes;
};
