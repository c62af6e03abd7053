#pragma once

#include "meas/MeasurementCodes.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The 74-byte measurement header of the spectrum and waveform types (3, 4, 6) and their
// templates, as parsed fields. Other types keep their own layouts in the same 74 bytes and
// read them through the raw accessors of DecodedMeasurement.
struct TFirstClusterRec {
    static constexpr int Size = 74;

    // Byte offsets of the fields in the 74 bytes (little-endian).
    struct Offset {
        static constexpr int ModeFlags = 0;
        static constexpr int ChannelFlags = 1;
        static constexpr int SpectrumFlags = 2;
        static constexpr int StateFlags = 3;
        static constexpr int Level = 4;
        static constexpr int Delay = 6;
        static constexpr int Averages = 8;
        static constexpr int SamplePeriod = 10;
        static constexpr int SensMantissa = 12;
        static constexpr int SensExponent = 14;
        static constexpr int FormatFlags = 15;
        static constexpr int FirstLine = 16;
        static constexpr int AmpCode = 18;
        static constexpr int ValueCount = 20;
        static constexpr int PhaseMarkers = 22; // PhaseMarkerCount entries: i16 phase, u16 twiceLine
        static constexpr int PhaseMarkerSize = 4;
        static constexpr int TriggerLevel = 62;
        static constexpr int MaxFrequency = 64;
        static constexpr int SynchroK = 66;
        static constexpr int OverallLevel = 70;
    };
    static constexpr int PhaseMarkerCount = 10;

    struct PhaseMarker {
        qint16 phase = 0;      // degrees
        quint16 twiceLine = 0; // twice the marker's line index
    };

    quint8 ModeFlags = 0;
    quint8 ChannelFlags = 0;
    quint8 SpectrumFlags = 0;
    quint8 StateFlags = 0;
    quint16 Level = 0;
    quint16 Delay = 0;
    quint16 Averages = 0;
    quint16 SamplePeriod = 0;
    quint16 SensMantissa = 0;
    quint8 SensExponent = 0;
    quint8 FormatFlags = 0;
    quint16 FirstLine = 0;
    quint16 AmpCode = 0;
    quint16 ValueCount = 0;
    std::array<PhaseMarker, PhaseMarkerCount> PhaseMarkers {};
    qint16 TriggerLevel = 0;
    quint16 MaxFrequency = 0;
    float SynchroK = 0;
    float OverallLevel = 0;

    // Missing bytes of a short buffer read as zero.
    static TFirstClusterRec fromBytes(const QByteArray &bytes);
    // Writes the fields over the first 74 bytes of `bytes` (grown to 74 when shorter);
    // bytes the layout does not name keep their content.
    void writeTo(QByteArray &bytes) const;
    QByteArray toBytes() const;

    // ModeFlags
    bool isThirdOctaveFlag() const { return ModeFlags & 0x01; }
    bool averagingOn() const { return ModeFlags & 0x02; }
    int lowPassCode() const { return (ModeFlags >> 2) & 0x07; }
    int lowPassFrequency() const;                             // 10000 ... 40 Hz
    int startMode() const { return (ModeFlags >> 5) & 0x03; } // 0 free, 1 front, 2 cut
    bool triggerInternal() const { return ModeFlags & 0x80; }
    // ChannelFlags
    Quantity quantity() const { return Quantities::fromCode(ChannelFlags & 0x03); }
    Integrator integrator() const { return Integrator::fromCode((ChannelFlags >> 2) & 0x03); }
    bool isWaveformFlag() const { return ChannelFlags & 0x10; }
    bool averagingExponential() const { return ChannelFlags & 0x20; }
    int sensorType() const { return (ChannelFlags >> 6) & 0x01; } // 0 shock-pulse probe, 1 accelerometer
    int highPassCode() const { return (ChannelFlags >> 7) & 0x01; }
    // SpectrumFlags
    int window() const { return SpectrumFlags & 0x03; } // 0 rect, 1 Hanning, 2 Blackman-Harris
    int envelopeCarrierCode() const { return ((SpectrumFlags >> 2) & 0x03) | ((SpectrumFlags >> 5) & 0x04); }
    int lineCountCode() const { return (SpectrumFlags >> 4) & 0x07; }
    // StateFlags
    bool valuesPresent() const { return StateFlags & 0x01; }
    bool stateBit1() const { return StateFlags & 0x02; }
    bool maxFrequencyNotInList() const { return StateFlags & 0x04; }
    bool tracking() const { return StateFlags & 0x08; }
    bool phaseRecorded() const { return StateFlags & 0x10; }
    bool amplifierManual() const { return StateFlags & 0x40; }
    bool averagingTimeDomain() const { return StateFlags & 0x80; }
    // FormatFlags
    bool valuesAsDoubles() const { return FormatFlags & 0x01; }
    bool explicitCount() const { return FormatFlags & 0x02; }
    int targetInstrument() const { return (FormatFlags >> 2) & 0x3F; }

    void setQuantity(Quantity q) { ChannelFlags = quint8((ChannelFlags & ~0x03) | (Quantities::index(q) & 0x03)); }
    void setIntegrator(Integrator i) { ChannelFlags = quint8((ChannelFlags & ~0x0C) | ((i.code() & 0x03) << 2)); }
    void setWindow(int w) { SpectrumFlags = quint8((SpectrumFlags & ~0x03) | (w & 0x03)); }
    void setLineCountCode(int c) { SpectrumFlags = quint8((SpectrumFlags & ~0x70) | ((c & 0x07) << 4)); }
    void setEnvelopeCarrierCode(int c)
    {
        SpectrumFlags = quint8((SpectrumFlags & ~0x8C) | ((c & 0x03) << 2) | ((c & 0x04) << 5));
    }
    void setStateBit(int bit, bool on)
    {
        StateFlags = quint8(on ? (StateFlags | (1 << bit)) : (StateFlags & ~(1 << bit)));
    }
};

// Window constants c and d of a window code (0 rectangular, 1 Hanning, 2 Blackman-Harris;
// code 3 is not defined and uses the rectangular constants).
struct WindowConstants {
    double c;
    double d;
    static WindowConstants forWindow(int window);
};
