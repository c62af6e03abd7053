/*
 * Converts the 74-byte measurement header between its little-endian byte form and the named fields
 * of TFirstClusterRec, using the offsets in Offset and the LeBytes readers and writers. fromBytes
 * reads every field at its offset. writeTo stores them into an existing buffer and grows it first
 * when it is short. toBytes builds a zeroed 74-byte buffer and hands it to writeTo.
 * lowPassFrequency and WindowConstants::forWindow turn small codes from the flag bytes into
 * numbers through fixed tables.
 */
#include "meas/TFirstClusterRec.h"

#include "meas/LeBytes.h"

TFirstClusterRec TFirstClusterRec::fromBytes(const QByteArray &b)
{
    using namespace LeBytes;
    TFirstClusterRec r;
    r.ModeFlags = u8(b, Offset::ModeFlags);
    r.ChannelFlags = u8(b, Offset::ChannelFlags);
    r.SpectrumFlags = u8(b, Offset::SpectrumFlags);
    r.StateFlags = u8(b, Offset::StateFlags);
    r.Level = u16(b, Offset::Level);
    r.Delay = u16(b, Offset::Delay);
    r.Averages = u16(b, Offset::Averages);
    r.SamplePeriod = u16(b, Offset::SamplePeriod);
    r.SensMantissa = u16(b, Offset::SensMantissa);
    r.SensExponent = u8(b, Offset::SensExponent);
    r.FormatFlags = u8(b, Offset::FormatFlags);
    r.FirstLine = u16(b, Offset::FirstLine);
    r.AmpCode = u16(b, Offset::AmpCode);
    r.ValueCount = u16(b, Offset::ValueCount);
    // The markers sit back to back from byte 22 in 4-byte steps and end exactly at TriggerLevel
    // (22 + 4 × 10 = 62). For example, marker 3 starts at 34, with its phase in bytes 34..35 and
    // twiceLine in 36..37.
    for (int k = 0; k < PhaseMarkerCount; ++k) {
        const int at = Offset::PhaseMarkers + Offset::PhaseMarkerSize * k;
        r.PhaseMarkers[k].phase = i16(b, at);
        r.PhaseMarkers[k].twiceLine = u16(b, at + 2);
    }
    r.TriggerLevel = i16(b, Offset::TriggerLevel);
    r.MaxFrequency = u16(b, Offset::MaxFrequency);
    r.SynchroK = f32(b, Offset::SynchroK);
    r.OverallLevel = f32(b, Offset::OverallLevel);
    return r;
}

void TFirstClusterRec::writeTo(QByteArray &b) const
{
    using namespace LeBytes;
    // Growing the buffer first keeps every set call inside it. Bytes past 74 in a longer buffer
    // are left as they are.
    if (b.size() < Size)
        b.append(QByteArray(Size - b.size(), '\0'));
    setU8(b, Offset::ModeFlags, ModeFlags);
    setU8(b, Offset::ChannelFlags, ChannelFlags);
    setU8(b, Offset::SpectrumFlags, SpectrumFlags);
    setU8(b, Offset::StateFlags, StateFlags);
    setU16(b, Offset::Level, Level);
    setU16(b, Offset::Delay, Delay);
    setU16(b, Offset::Averages, Averages);
    setU16(b, Offset::SamplePeriod, SamplePeriod);
    setU16(b, Offset::SensMantissa, SensMantissa);
    setU8(b, Offset::SensExponent, SensExponent);
    setU8(b, Offset::FormatFlags, FormatFlags);
    setU16(b, Offset::FirstLine, FirstLine);
    setU16(b, Offset::AmpCode, AmpCode);
    setU16(b, Offset::ValueCount, ValueCount);
    for (int k = 0; k < PhaseMarkerCount; ++k) {
        const int at = Offset::PhaseMarkers + Offset::PhaseMarkerSize * k;
        // The cast keeps the two's-complement bit pattern, so i16 in fromBytes reads the same
        // signed phase back; -90 is stored as 0xFFA6.
        setU16(b, at, quint16(PhaseMarkers[k].phase));
        setU16(b, at + 2, PhaseMarkers[k].twiceLine);
    }
    // Same signed round trip as the phase markers: the qint16 trigger level is stored as its raw
    // 16-bit pattern.
    setU16(b, Offset::TriggerLevel, quint16(TriggerLevel));
    setU16(b, Offset::MaxFrequency, MaxFrequency);
    setF32(b, Offset::SynchroK, SynchroK);
    setF32(b, Offset::OverallLevel, OverallLevel);
}

QByteArray TFirstClusterRec::toBytes() const
{
    // The buffer already has exactly Size bytes, so writeTo never grows it and overwrites every
    // field.
    QByteArray b(Size, '\0');
    writeTo(b);
    return b;
}

int TFirstClusterRec::lowPassFrequency() const
{
    // lowPassCode is three bits, so the index is always 0..7. ModeFlags 0x0C gives code (0x0C >>
    // 2) & 7 = 3, which is 1000 Hz.
    static const int list[8] = {10000, 4000, 2000, 1000, 400, 200, 100, 40};
    return list[lowPassCode()];
}

WindowConstants WindowConstants::forWindow(int window)
{
    // Only codes 1 and 2 have their own pair; 0, 3 and any other value take the default pair.
    switch (window) {
    case 1:
        return {0.0095849, 1.0};
    case 2:
        return {0.0115497, 1.2052917};
    default:
        return {0.00586176, 0.61235};
    }
}
