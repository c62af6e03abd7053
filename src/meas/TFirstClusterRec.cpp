#include "meas/TFirstClusterRec.h"

#include "meas/LeBytes.h"

TFirstClusterRec TFirstClusterRec::fromBytes(const QByteArray &b)
{
    using namespace LeBytes;
    TFirstClusterRec r;
    r.ModeFlags = u8(b, 0);
    r.ChannelFlags = u8(b, 1);
    r.SpectrumFlags = u8(b, 2);
    r.StateFlags = u8(b, 3);
    r.Level = u16(b, 4);
    r.Delay = u16(b, 6);
    r.Averages = u16(b, 8);
    r.SamplePeriod = u16(b, 10);
    r.SensMantissa = u16(b, 12);
    r.SensExponent = u8(b, 14);
    r.FormatFlags = u8(b, 15);
    r.FirstLine = u16(b, 16);
    r.AmpCode = u16(b, 18);
    r.ValueCount = u16(b, 20);
    for (int k = 0; k < 10; ++k) {
        r.PhaseMarkers[k].phase = i16(b, 22 + 4 * k);
        r.PhaseMarkers[k].twiceLine = u16(b, 24 + 4 * k);
    }
    r.TriggerLevel = i16(b, 62);
    r.MaxFrequency = u16(b, 64);
    r.SynchroK = f32(b, 66);
    r.OverallLevel = f32(b, 70);
    return r;
}

void TFirstClusterRec::writeTo(QByteArray &b) const
{
    using namespace LeBytes;
    if (b.size() < Size)
        b.append(QByteArray(Size - b.size(), '\0'));
    setU8(b, 0, ModeFlags);
    setU8(b, 1, ChannelFlags);
    setU8(b, 2, SpectrumFlags);
    setU8(b, 3, StateFlags);
    setU16(b, 4, Level);
    setU16(b, 6, Delay);
    setU16(b, 8, Averages);
    setU16(b, 10, SamplePeriod);
    setU16(b, 12, SensMantissa);
    setU8(b, 14, SensExponent);
    setU8(b, 15, FormatFlags);
    setU16(b, 16, FirstLine);
    setU16(b, 18, AmpCode);
    setU16(b, 20, ValueCount);
    for (int k = 0; k < 10; ++k) {
        setU16(b, 22 + 4 * k, quint16(PhaseMarkers[k].phase));
        setU16(b, 24 + 4 * k, PhaseMarkers[k].twiceLine);
    }
    setU16(b, 62, quint16(TriggerLevel));
    setU16(b, 64, MaxFrequency);
    setF32(b, 66, SynchroK);
    setF32(b, 70, OverallLevel);
}

QByteArray TFirstClusterRec::toBytes() const
{
    QByteArray b(Size, '\0');
    writeTo(b);
    return b;
}

int TFirstClusterRec::lowPassFrequency() const
{
    static const int list[8] = {10000, 4000, 2000, 1000, 400, 200, 100, 40};
    return list[lowPassCode()];
}

WindowConstants WindowConstants::forWindow(int window)
{
    switch (window) {
    case 1: return {0.0095849, 1.0};
    case 2: return {0.0115497, 1.2052917};
    default: return {0.00586176, 0.61235};
    }
}
