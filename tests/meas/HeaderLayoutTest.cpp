// The header layouts checked against offset tables written out here by hand, not taken
// from the structs and constants under test: the generator and the decoder share those,
// so a wrong offset would otherwise go unnoticed by every round trip.

#include "meas/HeaderLayouts.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TCluster.h"
#include "meas/TFirstClusterRec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Byte widths: U8 is 1, F32 is 4, and U16 and I16 are 2. I16 is read as its raw 16-bit pattern,
// without sign extension.
enum class Width { U8, U16, I16, F32 };

// Little-endian raw access, independent of LeBytes.
quint32 rawRead(const QByteArray &b, int off, Width w)
{
    const int n = w == Width::U8 ? 1 : (w == Width::F32 ? 4 : 2);
    quint32 v = 0;
    // Builds the value from the highest byte down, so bytes 0x34 0x12 read as 0x1234.
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(off + i));
    return v;
}

// Writes the n low-order bytes of v, low byte first, mirroring rawRead.
void rawWrite(QByteArray &b, int off, Width w, quint32 v)
{
    const int n = w == Width::U8 ? 1 : (w == Width::F32 ? 4 : 2);
    for (int i = 0; i < n; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}

quint32 floatBits(float f)
{
    quint32 bits;
    // memcpy gives the float's bit pattern, which makes the comparisons exact.
    std::memcpy(&bits, &f, 4);
    return bits;
}

// One field of the 74-byte header: where it lies, and how to reach it through the struct.
struct HeaderField {
    const char *name;
    int offset;
    Width width;
    // set stores a raw probe into the struct member, and get returns the member as a raw pattern
    // comparable with rawRead.
    std::function<void(TFirstClusterRec &, quint32)> set;
    std::function<quint32(const TFirstClusterRec &)> get;
};

template<typename T>
HeaderField field(const char *name, int offset, Width width, T TFirstClusterRec::*member)
{
    // get goes through quint16 and masks 1-byte members to 8 bits, so a signed member returns its
    // bit pattern; a TriggerLevel of -1 reads as 0xFFFF.
    return {name, offset, width, [member](TFirstClusterRec &r, quint32 v) { r.*member = T(v); },
            [member](const TFirstClusterRec &r) {
                return quint32(quint16(r.*member)) & (sizeof(T) == 1 ? 0xFFu : 0xFFFFu);
            }};
}

HeaderField floatField(const char *name, int offset, float TFirstClusterRec::*member)
{
    // Bits are copied in both directions, so the float test compares exact patterns, not values.
    return {name, offset, Width::F32, [member](TFirstClusterRec &r, quint32 v) { std::memcpy(&(r.*member), &v, 4); },
            [member](const TFirstClusterRec &r) { return floatBits(r.*member); }};
}

std::vector<HeaderField> headerFields()
{
    // The offsets cover every byte: 0 to 21 here, the phase markers from 22 to 61, and 62 to 73 in
    // the last four entries.
    std::vector<HeaderField> fields = {
        field("ModeFlags", 0, Width::U8, &TFirstClusterRec::ModeFlags),
        field("ChannelFlags", 1, Width::U8, &TFirstClusterRec::ChannelFlags),
        field("SpectrumFlags", 2, Width::U8, &TFirstClusterRec::SpectrumFlags),
        field("StateFlags", 3, Width::U8, &TFirstClusterRec::StateFlags),
        field("Level", 4, Width::U16, &TFirstClusterRec::Level),
        field("Delay", 6, Width::U16, &TFirstClusterRec::Delay),
        field("Averages", 8, Width::U16, &TFirstClusterRec::Averages),
        field("SamplePeriod", 10, Width::U16, &TFirstClusterRec::SamplePeriod),
        field("SensMantissa", 12, Width::U16, &TFirstClusterRec::SensMantissa),
        field("SensExponent", 14, Width::U8, &TFirstClusterRec::SensExponent),
        field("FormatFlags", 15, Width::U8, &TFirstClusterRec::FormatFlags),
        field("FirstLine", 16, Width::U16, &TFirstClusterRec::FirstLine),
        field("AmpCode", 18, Width::U16, &TFirstClusterRec::AmpCode),
        field("ValueCount", 20, Width::U16, &TFirstClusterRec::ValueCount),
        field("TriggerLevel", 62, Width::I16, &TFirstClusterRec::TriggerLevel),
        field("MaxFrequency", 64, Width::U16, &TFirstClusterRec::MaxFrequency),
        floatField("SynchroK", 66, &TFirstClusterRec::SynchroK),
        floatField("OverallLevel", 70, &TFirstClusterRec::OverallLevel),
    };
    // Ten phase markers of four bytes from 22: i16 phase, u16 twice the line.
    static const char *const phaseNames[10] = {"phase0", "phase1", "phase2", "phase3", "phase4",
                                               "phase5", "phase6", "phase7", "phase8", "phase9"};
    // Each marker adds two entries under one name: the phase at 22 + 4k and the twiceLine at 24 +
    // 4k. The last marker ends at byte 61.
    for (int k = 0; k < 10; ++k) {
        fields.push_back({phaseNames[k], 22 + 4 * k, Width::I16,
                          [k](TFirstClusterRec &r, quint32 v) { r.PhaseMarkers[k].phase = qint16(v); },
                          [k](const TFirstClusterRec &r) { return quint32(quint16(r.PhaseMarkers[k].phase)); }});
        fields.push_back({phaseNames[k], 24 + 4 * k, Width::U16,
                          [k](TFirstClusterRec &r, quint32 v) { r.PhaseMarkers[k].twiceLine = quint16(v); },
                          [k](const TFirstClusterRec &r) { return quint32(r.PhaseMarkers[k].twiceLine); }});
    }
    return fields;
}

// A value per field that differs from every other field's and fills the field's width.
quint32 probe(size_t i, Width w)
{
    switch (w) {
    case Width::U8:
        // This yields bytes 0x11 to 0xFF. The U8 fields sit at table indices 0 to 3, 9 and 10, so
        // their values never repeat.
        return 0x11u * quint32(i % 15 + 1);
    case Width::U16:
    case Width::I16:
        // The top bit is set, so I16 fields receive negative values. The low part, 0x0101 times at
        // most 38, stays below 0x8000, so no two fields share a value.
        return 0x8000u | (0x0101u * quint32(i + 1));
    case Width::F32:
        return floatBits(1.5f + float(i));
    }
    // Reached only if w holds a value outside the enum.
    return 0;
}

} // namespace

TEST(HeaderLayout, FirstClusterRecFieldsLieAtTheirOffsets)
{
    const std::vector<HeaderField> fields = headerFields();
    // Struct to bytes: every field's value appears at its offset and nowhere else.
    TFirstClusterRec r;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].set(r, probe(i, fields[i].width));
    const QByteArray bytes = r.toBytes();
    ASSERT_EQ(bytes.size(), 74);
    // The expected image is built from zeros, so a stray byte that toBytes writes outside every
    // field breaks the equality.
    QByteArray expected(74, '\0');
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(rawRead(bytes, fields[i].offset, fields[i].width), probe(i, fields[i].width)) << fields[i].name;
        rawWrite(expected, fields[i].offset, fields[i].width, probe(i, fields[i].width));
    }
    EXPECT_EQ(bytes, expected);

    // Bytes to struct.
    const TFirstClusterRec back = TFirstClusterRec::fromBytes(expected);
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].get(back), probe(i, fields[i].width)) << fields[i].name;
}

TEST(HeaderLayout, FirstClusterRecNamesEveryByte)
{
    // The table covers every byte of the 74: writing over a block keeps nothing of it, and
    // a block of 0xFF bytes reads back as all-ones fields.
    QByteArray ones(74, char(0xFF));
    const TFirstClusterRec r = TFirstClusterRec::fromBytes(ones);
    QByteArray written(74, '\0');
    // The written buffer can match the all-0xFF block only if fromBytes and writeTo carry every
    // byte through some field.
    r.writeTo(written);
    EXPECT_EQ(written, ones);
}

TEST(HeaderLayout, NamedOffsetsMatchTheLayoutTables)
{
    const struct {
        const char *name;
        int named;
        int offset;
    } cases[] = {
        {"TFirstClusterRec StateFlags", TFirstClusterRec::Offset::StateFlags, 3},
        {"TFirstClusterRec FormatFlags", TFirstClusterRec::Offset::FormatFlags, 15},
        {"TFirstClusterRec ValueCount", TFirstClusterRec::Offset::ValueCount, 20},
        {"TFirstClusterRec MaxFrequency", TFirstClusterRec::Offset::MaxFrequency, 64},
        {"TFirstClusterRec OverallLevel", TFirstClusterRec::Offset::OverallLevel, 70},
        {"tacho pulses", TachoHeader::PulsesPerTurn, 0},
        {"tacho rpm", TachoHeader::RpmMantissa, 2},
        {"tacho rpm exponent", TachoHeader::RpmExponent, 4},
        {"tacho Hz", TachoHeader::HzMantissa, 6},
        {"tacho Hz exponent", TachoHeader::HzExponent, 8},
        {"bearing diameter", BearingHeader::ShaftDiameter, 0},
        {"bearing speed", BearingHeader::Speed, 2},
        {"bearing dBi", BearingHeader::DBi, 4},
        {"bearing dBm", BearingHeader::DBm, 6},
        {"bearing dBc", BearingHeader::DBc, 8},
        {"bearing sensitivity", BearingHeader::SensMantissa, 10},
        {"bearing sensitivity exponent", BearingHeader::SensExponent, 12},
        {"balancing count", BalancingHeader::ValueCount, 0},
        {"balancing points", BalancingHeader::PointCount, 2},
        {"balancing planes", BalancingHeader::PlaneCount, 3},
        {"balancing unknown", BalancingHeader::UnknownCoeffs, 4},
        {"balancing optimisations", BalancingHeader::Optimisations, 5},
        {"balancing mode", BalancingHeader::Mode, 6},
        {"balancing angle", BalancingHeader::TachoAngle, 8},
        {"balancing frequency", BalancingHeader::RotationFrequency, 10},
        {"APFC delay", ApfcHeader::Delay, 4},
        {"APFC sensitivity", ApfcHeader::SensMantissa, 6},
        {"APFC sensitivity exponent", ApfcHeader::SensExponent, 8},
        {"APFC start", ApfcHeader::StartFrequency, 10},
        {"APFC end", ApfcHeader::EndFrequency, 14},
        {"APFC last point", ApfcHeader::LastPoint, 18},
        {"APFC step", ApfcHeader::StepCode, 19},
        {"APFC pulses", ApfcHeader::TachoPulses, 20},
        {"APFC harmonic", ApfcHeader::Harmonic, 22},
        {"APFC run flags", ApfcHeader::RunFlags, 24},
        {"slide bearing carrier", SlideBearingHeader::CarrierFlags, 1},
        {"slide bearing tear", SlideBearingHeader::Tear, 2},
        {"slide bearing wear", SlideBearingHeader::Wear, 6},
        {"slide bearing grip", SlideBearingHeader::Grip, 10},
        {"slide bearing tear level", SlideBearingHeader::TearLevel, 18},
        {"slide bearing wear level", SlideBearingHeader::WearLevel, 22},
        {"slide bearing grip level", SlideBearingHeader::GripLevel, 26},
        {"slide bearing wear indication", SlideBearingHeader::WearIndicationLevel, 30},
        {"slide bearing grip indication", SlideBearingHeader::GripIndicationLevel, 34},
        {"slide bearing frequency", SlideBearingHeader::RotationFrequency, 36},
        {"termometer value", TermometerHeader::TempMantissa, 0},
        {"termometer exponent", TermometerHeader::TempExponent, 2},
        {"termometer unit", TermometerHeader::UnitFlags, 3},
        {"channel form lines", ChannelTemplateHeader::LineCount, 20},
        {"channel form amplifier 1", ChannelTemplateHeader::AmpMode1, 22},
        {"channel form input 1", ChannelTemplateHeader::Input1, 24},
        {"channel form amplifier 2", ChannelTemplateHeader::AmpMode2, 26},
        {"channel form input 2", ChannelTemplateHeader::Input2, 28},
        {"channel form carrier", ChannelTemplateHeader::EnvelopeCarrier, 30},
        {"channel form trigger", ChannelTemplateHeader::Trigger, 32},
        {"channel form averages", ChannelTemplateHeader::Averages, 34},
        {"channel form averaging", ChannelTemplateHeader::AveragingType, 36},
        {"channel form low pass", ChannelTemplateHeader::LowPass, 64},
        {"cluster sequence", TCluster::Offset::Sequence, 2},
        {"cluster type", TCluster::Offset::Type, 5},
        {"cluster header", TCluster::Offset::Header, 12},
        {"cluster text", TCluster::Offset::Text, 86},
        {"cluster check word", TCluster::Offset::Crc, 126},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.named, c.offset) << c.name;
    EXPECT_EQ(BalancingHeader::NewLayoutMark, 0xFFE9);
}

TEST(HeaderLayout, DecoderReadsApfcAndBalancingFieldsAtTheirOffsets)
{
    MeasurementRow apfc;
    apfc.type = MeasurementTypes::code(MeasurementType::Apfc);
    apfc.header = QByteArray(74, '\0');
    rawWrite(apfc.header, 10, Width::F32, floatBits(600.0f));
    rawWrite(apfc.header, 14, Width::F32, floatBits(3000.0f));
    rawWrite(apfc.header, 18, Width::U8, 4);
    rawWrite(apfc.header, 6, Width::U16, 32768); // sensitivity 1.0
    rawWrite(apfc.header, 8, Width::U8, 15);
    apfc.data = QByteArray(8 * 5, '\0');
    // The stored 600 and 3000 come back as 10 and 50, a factor of 60. LastPoint 4 gives a count of
    // 5. Mantissa 32768 over 2^15 gives a sensitivity of 1.0.
    const DecodedMeasurement a = MeasurementDecoder::decode(apfc, CoefficientTables::defaults());
    EXPECT_EQ(a.count, 5);
    EXPECT_DOUBLE_EQ(a.apfcStartFrequency, 10.0);
    EXPECT_DOUBLE_EQ(a.apfcEndFrequency, 50.0);
    EXPECT_DOUBLE_EQ(a.sensitivity, 1.0);

    // Old balancing layout: 8 bytes per pair, P planes and N points.
    MeasurementRow bal;
    bal.type = MeasurementTypes::code(MeasurementType::Balance);
    bal.header = QByteArray(74, '\0');
    rawWrite(bal.header, 2, Width::U8, 3); // points
    rawWrite(bal.header, 3, Width::U8, 2); // planes
    const DecodedMeasurement b = MeasurementDecoder::decode(bal, CoefficientTables::defaults());
    // With P = 2 planes and N = 3 points, 8·(2P + 2PN + 2P + 4N) = 8·(4 + 12 + 4 + 12) = 256
    // bytes.
    EXPECT_EQ(MeasurementDecoder::balancingBytesNeeded(b), 8 * (2 * 2 + 2 * 2 * 3 + 2 * 2 + 4 * 3));
}

TEST(HeaderLayout, ClusterFieldsLieAtTheirOffsets)
{
    QByteArray image(TCluster::Size, '\0');
    // Bytes 2 and 3 form the sequence 1 as a little-endian word. The last six bytes must decode to
    // 2024-02-29 13:45:30.
    const quint8 fixed[12] = {7, 3, 0x01, 0x00, 9, 4, 24, 2, 29, 13, 45, 30};
    for (int i = 0; i < 12; ++i)
        image[i] = char(fixed[i]);
    // Distinct values across the 74 header bytes and the 40 text bytes make any shifted slice fail
    // the comparisons. The check word at 126 is left zero.
    for (int i = 0; i < 74; ++i)
        image[12 + i] = char(i + 1);
    for (int i = 0; i < 40; ++i)
        image[86 + i] = char('A' + i % 26);
    const TCluster c = TCluster::fromImage(image, 0);
    EXPECT_EQ(c.pointNo, 7);
    EXPECT_EQ(c.routeNo, 3);
    EXPECT_EQ(c.sequence, 1);
    EXPECT_EQ(c.measurementNo, 9);
    EXPECT_EQ(c.type, 4);
    EXPECT_EQ(c.dateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30)));
    EXPECT_EQ(c.header(), image.mid(12, 74));
    EXPECT_EQ(c.text(), image.mid(86, 40));
}
