/*
 * Turns a loaded InstrumentFile into channels, each with a measurement type, a header in the
 * TFirstClusterRec layout and a data block; folder files give level names instead. build
 * dispatches on the kind, and .FFT files go to buildFft or buildTwoChannel depending on their
 * layout. The constructor builds with m_withData false, so value arrays are left out of the stored
 * channels, then names each channel by decoding it. data(channel) builds a fresh record from the
 * kept file and returns that record's channel data.
 */
#include "device/files/InstrumentFileRecord.h"

#include "device/files/InstrumentFileSet.h"
#include "device/files/InstrumentImport.h"
#include "meas/Cp866.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementDecoder.h"
#include "meas/Rounding.h"
#include "meas/ScaledWord.h"
#include "meas/TFirstClusterRec.h"
#include "meas/TKoeffsRec.h"

#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

using namespace LeBytes;

// A zeroed header whose FormatFlags byte is 3, the same value the .FFT builders set.
QByteArray freshHeader()
{
    QByteArray h(TFirstClusterRec::Size, '\0');
    h[TFirstClusterRec::Offset::FormatFlags] = 3;
    return h;
}

// Counts zero values at the start, width bytes each, and reports at least 1. Example: 0, 0, 5
// gives 2; 7, ... gives 1; count 0 also gives 1.
int leadingZeros(const QByteArray &d, int first, int count, int width)
{
    int n = 0;
    while (n < count && (width == 4 ? u32(d, first + 4 * n) == 0 : u16(d, first + 2 * n) == 0))
        ++n;
    return qMax(1, n);
}

// NaN and minus infinity become 0; plus infinity is kept.
double fileFloat(float f)
{
    if (std::isnan(f) || (std::isinf(f) && f < 0))
        return 0.0;
    return double(f);
}

// count host-order floats from src as little-endian doubles at dst (file values: NaN and
// minus infinity become 0).
void copyFloats(const char *src, qsizetype count, char *dst)
{
    for (qsizetype i = 0; i < count; ++i)
        qToLittleEndian<double>(fileFloat(qFromLittleEndian<float>(src + 4 * i)), dst + 8 * i);
}

// Decodes a row made of the channel's parts and asks InstrumentImport for its name, given the
// file's base name.
QString nameOf(int type, const QByteArray &header, const QByteArray &data, const QString &base)
{
    MeasurementRow row;
    row.type = type;
    row.header = header;
    row.data = data;
    return InstrumentImport::fileMeasurementName(MeasurementDecoder::decode(row), base);
}

} // namespace

InstrumentFileRecord::InstrumentFileRecord(const QString &relativePath, const InstrumentFile &file)
    : InstrumentFileRecord(relativePath, std::make_shared<const InstrumentFile>(file))
{}

InstrumentFileRecord::InstrumentFileRecord(const QString &relativePath, std::shared_ptr<const InstrumentFile> file)
    : m_fileName(relativePath), m_kind(file->kind), m_file(std::move(file))
{
    // Set before build so buildFft and buildTwoChannel skip copying the values; the names below
    // then come from the headers and shortened data.
    m_withData = false;
    build(*m_file);
    // Example: "A/PUMP.1.FFT" gives base name "PUMP.1".
    const QString base = QFileInfo(relativePath).completeBaseName();
    for (Channel &c : m_channels)
        c.name = nameOf(c.type, c.header, c.data, base);
}

QByteArray InstrumentFileRecord::data(int channel) const
{
    // Without a kept file the stored channel data is all there is.
    if (!m_file)
        return at(channel).data;
    InstrumentFileRecord full;
    full.build(*m_file);
    return full.at(channel).data;
}

const InstrumentFileRecord::Channel &InstrumentFileRecord::at(int channel) const
{
    // An index out of range yields a default-constructed channel.
    static const Channel none;
    return channel >= 0 && channel < m_channels.size() ? m_channels.at(channel) : none;
}

void InstrumentFileRecord::build(const InstrumentFile &f)
{
    const QByteArray &d = f.data;
    Channel c;
    QByteArray h = freshHeader();
    switch (f.kind) {
    case InstrumentFile::Folder: {
        const int level = u8(d, 4);
        // Up to four names in 31-byte slots from offset 5, each with a length byte capped at 30
        // and code page 866 text. Example: level 1 gives 3 names at 5, 36 and 67; level 254 gives
        // none, since (254 + 2) & 0xFF is 0.
        const int count = qMin(4, (level + 2) & 0xFF);
        for (int i = 0; i < count; ++i) {
            const int off = 5 + 31 * i;
            const int len = qMin(30, int(u8(d, off)));
            m_levelNames << Cp866::toUnicode(d.mid(off + 1, len)).trimmed();
        }
        return;
    }
    case InstrumentFile::Tacho:
        c.type = 1;
        ScaledWord::write(h, TachoHeader::RpmMantissa, TachoHeader::RpmExponent, f32(d, 4));
        break;
    case InstrumentFile::Termo:
        c.type = 11;
        ScaledWord::write(h, TermometerHeader::TempMantissa, TermometerHeader::TempExponent, f32(d, 4));
        h[TermometerHeader::UnitFlags] = 0;
        break;
    case InstrumentFile::Bearing:
        c.type = 2;
        setU16(h, BearingHeader::ShaftDiameter, u16(d, 8));
        setU16(h, BearingHeader::Speed, u16(d, 10));
        setU8(h, BearingHeader::DBi, u8(d, 12));
        setU16(h, BearingHeader::DBm, u16(d, 4));
        setU16(h, BearingHeader::DBc, u16(d, 6));
        break;
    case InstrumentFile::Balance:
        c.type = 7;
        setU8(h, BalancingHeader::PointCount, u8(d, 14));
        setU8(h, BalancingHeader::PlaneCount, u8(d, 15));
        setU8(h, BalancingHeader::UnknownCoeffs, u8(d, 16));
        setU16(h, BalancingHeader::TachoAngle, u16(d, 20));
        // The new layout keeps the file's first u16(d, 2) bytes, capped at the buffer; the old one
        // keeps up to 4 * ValueCount bytes from offset 134.
        if (f.layout) {
            setU16(h, BalancingHeader::ValueCount, BalancingHeader::NewLayoutMark);
            setU8(h, BalancingHeader::Optimisations, u8(d, 17));
            setU8(h, BalancingHeader::Mode, u8(d, 18));
            setF32(h, BalancingHeader::RotationFrequency, f32(d, 22));
            c.data = d.left(qMin<qsizetype>(u16(d, 2), d.size()));
        } else {
            setU16(h, BalancingHeader::ValueCount, u16(d, 12));
            setF32(h, BalancingHeader::RotationFrequency, float(u8(d, 17)));
            // Example: a 200-byte buffer with count 20 takes min(80, 66) = 66 bytes from 134.
            c.data = d.mid(134, qMin<qsizetype>(4 * qsizetype(u16(d, 12)), qMax<qsizetype>(0, d.size() - 134)));
        }
        break;
    case InstrumentFile::Alignment: {
        c.type = 10;
        int len = 0;
        // The header is the normalised image cut to its reported length; the data is one float,
        // 0.6 for programs 4 and 7 and 0 otherwise.
        h = InstrumentFileSet::normaliseAlgImage(f.data, &len).left(len);
        const int program = MeasurementDecoder::alignmentProgram(h);
        c.data = QByteArray(4, '\0');
        setF32(c.data, 0, (program == 4 || program == 7) ? 0.6f : 0.0f);
        break;
    }
    case InstrumentFile::Fft:
        if (f.layout == InstrumentFileSet::FftTwoChannel)
            buildTwoChannel(f);
        else
            buildFft(f);
        return;
    default:
        return;
    }
    c.header = h;
    m_channels.append(c);
}

void InstrumentFileRecord::buildFft(const InstrumentFile &f)
{
    const QByteArray &d = f.data;
    const bool complex = f.layout == InstrumentFileSet::FftComplex;
    // At most 400 values in the complex layout and 800 otherwise.
    const int count = qMin<int>(u16(d, 34), complex ? 400 : 800);
    TFirstClusterRec r;
    r.FormatFlags = 3;
    r.ValueCount = quint16(count);
    const quint8 b36 = u8(d, 36);
    const int hp = u16(d, complex ? 64 : 4862);
    // b36 fills the low bits and again from bit 2, with 0x80 added when hp is 10. Example: b36 1
    // gives 0x05, or 0x85 with hp 10.
    r.ChannelFlags = quint8(((b36 << 2) | b36) | (hp == 10 ? 0x80 : 0));
    r.SpectrumFlags = quint8(0x01 | (complex ? 0 : 0x10));
    const double sens = f32(d, 46);
    const ScaledWord sw = ScaledWord::encode(sens);
    r.SensMantissa = sw.mantissa;
    r.SensExponent = sw.exponent;
    r.OverallLevel = f32(d, 50);
    const float top = f32(d, complex ? 60 : 4858);
    // Rounded and clamped to 0..65535 to fit the 16-bit field.
    r.MaxFrequency = quint16(qBound(0, Rounding::toInt(top), 65535));
    if (complex)
        r.StateFlags = 0x11;
    r.FirstLine = quint16(complex ? leadingZeros(d, 2212, count, 2) : leadingZeros(d, 1658, count, 4));

    TKoeffsRec k;
    k.setByte(248, 0x82);
    k.setByte(75, sens > 30 ? 128 : 0);
    QByteArray data = k.bytes();
    if (m_withData) {
        const qsizetype base = data.size();
        // Room for count doubles after the coefficients, doubled in the complex layout for the
        // phases that follow the amplitudes.
        data.resize(base + (complex ? 16 : 8) * qsizetype(count));
        const int ampAt = complex ? 3012 : 1658;
        // Only what the buffer holds is copied, and the rest is zeroed. Example: a 2000-byte
        // buffer with amplitudes at 1658 holds (2000 - 1658) / 4 = 85 values.
        const int values = qBound(0, int((d.size() - ampAt) / 4), count);
        copyFloats(d.constData() + ampAt, values, data.data() + base);
        for (int i = values; i < count; ++i)
            setF64(data, base + 8 * i, 0.0);
        for (int i = 0; complex && i < count; ++i) {
            const int re = i16(d, 164 + 2 * i);
            const int im = i16(d, 1188 + 2 * i);
            double phase = 0;
            // Both parts nonzero use atan2, a zero real part gives plus or minus pi/2 by the sign
            // of im, and im 0 gives phase 0.
            if (re != 0 && im != 0)
                phase = std::atan2(double(im), double(re));
            else if (re == 0 && im != 0)
                phase = im < 1 ? -M_PI / 2 : M_PI / 2;
            setF64(data, base + 8 * (count + i), phase);
        }
    }
    Channel c;
    c.type = 4;
    c.header = r.toBytes();
    c.data = data;
    m_channels.append(c);
}

void InstrumentFileRecord::buildTwoChannel(const InstrumentFile &f)
{
    const QByteArray &d = f.data;
    namespace Off = InstrumentFileSet::TwoChannelOffset;
    // Marks the record as built from a two-channel file.
    m_channelRecord = true;
    // Walks the value area: each channel's values follow the previous channel's, as off advances
    // by count * width at the end of the loop.
    qsizetype off = Off::Values;
    for (int channel = 1; channel <= 2; ++channel) {
        const int section = u16(d, Off::ChannelSizes + 2 * (channel - 1));
        // A size of 2 or less means no values: an absent second channel ends the loop, while an
        // absent first one still yields a channel with count 0.
        const bool present = section > 2;
        if (channel == 2 && !present)
            break;
        // The input index k is 1..3; a byte above 2 counts as 2.
        const int k = qMin(2, int(u8(d, Off::ChannelInputs + channel - 1))) + 1;
        const int e = u8(d, Off::CountExponent);
        int form = u8(d, Off::Forms + k - 1);
        const bool spectrum = form != 0 && form != 16;
        // Spectra have 25 << (e - 6) lines, for example e 8 gives 100 and e below 6 gives 0; time
        // signals have 1 << e samples, for example e 10 gives 1024.
        qint64 count = spectrum ? (e >= 6 ? qint64(25) << qMin(e - 6, 20) : 0) : qint64(1) << qMin(e, 24);
        int width = 4;
        if (!spectrum) {
            // A time signal holds 4-byte floats when its form is 16 or its section is exactly 4 *
            // count bytes (1024 samples in 4096 bytes), otherwise 2-byte integers.
            if (form == 16 || qint64(section) == 4 * count)
                form = 16;
            width = form == 16 ? 4 : 2;
        }
        if (!present)
            count = 0;
        // Never beyond the buffer.
        count = qMin<qint64>(count, qMax<qsizetype>(0, d.size() - off) / width);
        // ValueCount is a 16-bit field.
        count = qMin<qint64>(count, 65535);

        TFirstClusterRec r;
        r.FormatFlags = 3;
        const int avg = u8(d, Off::AveragingType);
        r.ModeFlags = quint8((avg != 0 ? 0x02 : 0) | ((u8(d, Off::Trigger) & 1) ? 0x80 : 0));
        const int m = u8(d, Off::AmpModes + k - 1) & 0x03;
        // m sits in bits 2-3 and, unless it is 3, in bits 0-1; 0x20 marks an even averaging byte
        // and 0x80 a high-pass byte of 10. Example: m 3 with averaging 2 gives 0x2C.
        r.ChannelFlags = quint8((m << 2) | (m == 3 ? 0 : m) | (avg % 2 == 0 ? 0x20 : 0)
                                | (u8(d, Off::HighPasses + k - 1) == 10 ? 0x80 : 0));
        r.SpectrumFlags = quint8(u8(d, Off::Windows + k - 1) & 1);
        if (spectrum) {
            const int env = u8(d, Off::Carriers + k - 1);
            r.SpectrumFlags |= quint8(((env & 3) << 2) | ((env & 4) ? 0x80 : 0));
            // Averages are 2 to the power of the file byte, capped at 15.
            r.Averages = quint16(1u << qMin(15, int(u8(d, Off::Averages))));
        }
        r.StateFlags = quint8((avg < 3 ? 0x80 : 0) | (form == 16 ? 0x02 : 0));
        r.ValueCount = quint16(count);
        const float step = f32(d, Off::Step);
        const double top = double(count) * double(step);
        // The frequency span is count times the step, rounded and clamped to 16 bits.
        r.MaxFrequency = quint16(qBound(0, Rounding::toInt(top), 65535));
        if (!spectrum) {
            const double period = double(step) * 1000.0;
            r.SamplePeriod = quint16(qBound(0, Rounding::toInt(period), 65535));
            const float level = f32(d, Off::Levels + 4 * (k - 1));
            r.Level = quint16(qBound(0, Rounding::toInt(level), 65535));
            r.FirstLine = 0;
        } else {
            r.FirstLine = quint16(leadingZeros(d, int(off), int(count), 4));
        }
        const ScaledWord sw = ScaledWord::encode(f32(d, Off::InputFactors + 4 * (k - 1)));
        r.SensMantissa = sw.mantissa;
        r.SensExponent = sw.exponent;
        r.OverallLevel = f32(d, Off::OverallLevels + 4 * (k - 1));
        const int v0 = u8(d, Off::TriggerSource), v1 = u8(d, Off::TriggerSource + 1);
        // Both bytes are packed only for the listed pairs: 11 and 3 gives 11 * 256 + 3 = 2819; any
        // other pair gives 0.
        r.TriggerLevel = qint16((v0 == 11 || v0 == 12) && (v1 == 3 || v1 == 4) ? v0 * 256 + v1 : 0);

        TKoeffsRec kb;
        QByteArray &b = kb.bytes();
        using KOff = TKoeffsRec::Offset;
        b[KOff::FileCalibrationMark] = char(0x82);
        b[KOff::FileChannel] = char(k - 1);
        // File sections are copied into the coefficient block at fixed positions, with the byte
        // order kept.
        b.replace(60, 15, d.mid(Off::InputSetups, Off::InputSetupsSize));
        b[KOff::SensorUnit] = d[Off::SensorUnit];
        b[KOff::SensorUnit + 1] = d[Off::SensorUnit + 1];
        b.replace(77, 4, d.mid(Off::Step, 4));
        b.replace(KOff::InputFactors, 12, d.mid(Off::InputFactors, 12));
        b.replace(KOff::RangeGains, 48, d.mid(Off::RangeGains, 48));
        b.replace(KOff::IntegratorFactors, 48, d.mid(Off::IntegratorFactors, 48));
        b.replace(KOff::ReferenceValues, 16, d.mid(Off::ReferenceValues, 16));
        b.replace(KOff::FinalFactors, 12, d.mid(Off::FinalFactors, 12));
        QByteArray data = b.left(TKoeffsRec::Size);
        if (m_withData) {
            data.resize(TKoeffsRec::Size + 8 * qsizetype(count));
            // count was cut to what the buffer holds above.
            const bool floats = width == 4 && (spectrum || form == 16);
            // Float values are copied in one pass with NaN and minus infinity turned into 0;
            // 2-byte values are widened to doubles one by one.
            if (floats)
                copyFloats(d.constData() + off, qsizetype(count), data.data() + TKoeffsRec::Size);
            for (qint64 i = 0; !floats && i < count; ++i) {
                const qsizetype at = off + qsizetype(i) * width;
                setF64(data, TKoeffsRec::Size + 8 * qsizetype(i),
                       width == 4 ? (spectrum || form == 16 ? fileFloat(f32(d, at)) : 0.0) : double(i16(d, at)));
            }
        }
        // Advances past this channel's values, as they were counted after the caps above.
        off += qsizetype(count) * width;

        Channel c;
        // Spectra become type 4 and time signals type 6.
        c.type = spectrum ? 4 : 6;
        c.header = r.toBytes();
        c.data = data;
        m_channels.append(c);
    }
}
