// The template set-up model against the header layouts, with the offsets and bits written
// out here by hand: every control changes exactly the bits it is stored in, headers the
// instruments write come back unchanged, and the interplay rules of the editor.

#include "meas/TemplateSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

using S = TemplateSetup;

// A 74-byte all-zero header in which only byte 15 is set, holding the format flags that select the
// target analyser.
QByteArray zeroHeader(quint8 formatFlags)
{
    QByteArray h(74, '\0');
    h[15] = char(formatFlags);
    return h;
}

// The target sits from bit 2 of the format flags up. Serial is target 1 with the low two bits
// clear, which is the value 4.
constexpr quint8 Serial = 1 << 2;      // target 1
constexpr quint8 TwoDisk = 5 << 2 | 3; // target 5 as Add template writes it
// 13 << 2 | 3 = 55, target 13 with the same low bits as TwoDisk, whose value is 5 << 2 | 3 = 23.
constexpr quint8 SingleChannel = 13 << 2 | 3;

// Expected bits of one byte: mask and value.
using ByteBits = std::map<int, std::pair<quint8, quint8>>;

// Expects the bits under mask at off to equal value; bits outside the mask are expected unchanged.
ByteBits bits(int off, quint8 mask, quint8 value) { return {{off, {mask, value}}}; }
// A 16-bit value stored little-endian over two bytes. For example, word(64, 400) expects 0x90 at
// 64 and 0x01 at 65.
ByteBits word(int off, quint16 v) { return {{off, {0xFF, quint8(v)}}, {off + 1, {0xFF, quint8(v >> 8)}}}; }
// The float's four representation bytes, ordered least significant first by shifting the integer
// copy, whatever the host byte order.
ByteBits real(int off, float f)
{
    quint32 b;
    std::memcpy(&b, &f, 4);
    ByteBits out;
    for (int i = 0; i < 4; ++i)
        out[off + i] = {0xFF, quint8(b >> (8 * i))};
    return out;
}
// Merges two expectations. Where both name the same byte, masks and values are ORed, so the parts
// must not claim the same bit with different values.
ByteBits operator+(ByteBits a, const ByteBits &b)
{
    for (const auto &[off, mv] : b) {
        auto &e = a[off];
        e.first |= mv.first;
        e.second |= mv.second;
    }
    return a;
}

// One control of the editor: the type and target its form belongs to, how to reach it, and the
// header bits it must change.
struct ControlCase {
    const char *control;
    MeasurementType type;
    quint8 formatFlags;
    std::function<void(S &)> prepare; // makes the control enabled; part of the base
    // Runs after the snapshot taken once prepare is done, so only its own effect is compared with
    // expected.
    std::function<void(S &)> change;
    // Maps a byte offset to a mask and value. Any byte or bit not listed must stay as it was.
    ByteBits expected;
};

// The prepare step for controls that are already enabled on a freshly filled header.
void none(S &) {}

// Sensitivity 100 = 51200 / 2^9; 2.5 = 40960 / 2^14; 10 = 40960 / 2^12.
const ControlCase kControls[] = {
    // Analyser form, serial analyser FFT.
    {"Weighting func Hanning", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.window = 1; },
     bits(2, 0x03, 1)},
    {"Weighting func Blackman-Harris", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.window = 2; },
     bits(2, 0x03, 2)},
    {"Envelope carrier 3.15", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.carrier = 3; },
     bits(2, 0x8C, 0x0C)},
    {"Probe sensitivity", MeasurementType::Fft, Serial, none, [](S &s) { ASSERT_TRUE(s.setSensitivity(100)); },
     word(12, 51200) + bits(14, 0xFF, 9)},
    {"Amplifier params Manual", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.amplifierManual = true; },
     bits(3, 0x40, 0x40)},
    {"Amplifier Env", MeasurementType::Fft, Serial, none, [](S &s) { s.chooseAmplifier(S::AmpEnv); },
     bits(1, 0x0C, 0x0C)},
    {"Vabration param mm/s picks t", MeasurementType::Fft, Serial, none, [](S &s) { s.chooseQuantity(1); },
     bits(1, 0x0F, 0x05)},
    {"Vabration param um picks tt", MeasurementType::Fft, Serial, none, [](S &s) { s.chooseQuantity(2); },
     bits(1, 0x0F, 0x0A)},
    {"Probe type", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.accelerometer = true; },
     bits(1, 0x40, 0x40)},
    {"Resolution 3200", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.resolution = 3; },
     bits(2, 0x70, 0x30)},
    {"LPF 400 from the list", MeasurementType::Fft, Serial, [](S &s) { s.chooseLowPass(QStringLiteral("1000")); },
     [](S &s) { s.chooseLowPass(QStringLiteral("400")); }, bits(0, 0x1C, 4 << 2) + word(64, 400) + bits(3, 0x04, 0)},
    // The code stays the one of the entry typed (10000, code 0).
    {"LPF typed 10000 becomes 10016", MeasurementType::Fft, Serial,
     [](S &s) { s.chooseLowPass(QStringLiteral("1000")); },
     [](S &s) {
         // leaveLowPass applies the box's on-leave rule, which turns 10000 into 10016 on the
         // serial analyser, as lowPassBoxOnLeaving shows. Bit 0x04 of byte 3 is set for each typed
         // value here and cleared for a list entry.
         s.chooseLowPass(QStringLiteral("10000"));
         s.leaveLowPass();
     },
     bits(0, 0x1C, 0) + word(64, 10016) + bits(3, 0x04, 0x04)},
    {"LPF typed 5 becomes 1001", MeasurementType::Signal, Serial, [](S &s) { s.chooseLowPass(QStringLiteral("1000")); },
     [](S &s) {
         // Byte 0 is not in the expectation, so the low-pass code chosen from 1000 in prepare must
         // survive. Only the word at 64 and the 0x04 bit change.
         s.chooseLowPass(QStringLiteral("5"));
         s.leaveLowPass();
     },
     word(64, 1001) + bits(3, 0x04, 0x04)},
    // A value that is no entry takes the nearest entry's filter, by ratio.
    {"LPF typed 1000 on 10000 becomes 1001 with the 1000 Hz filter", MeasurementType::Fft, Serial,
     [](S &s) { s.chooseLowPass(QStringLiteral("10000")); },
     [](S &s) {
         // The stored value becomes 1001, while byte 0 gets code 3, the 1000 Hz filter.
         s.chooseLowPass(QStringLiteral("1000"));
         s.leaveLowPass();
     },
     bits(0, 0x1C, 3 << 2) + word(64, 1001) + bits(3, 0x04, 0x04)},
    {"LPF typed 3000 becomes 3004 with the 4000 Hz filter", MeasurementType::Fft, Serial,
     [](S &s) { s.chooseLowPass(QStringLiteral("40")); },
     [](S &s) {
         // 3000 is nearer by ratio to 4000 (1.33) than to 2000 (1.5), so code 1 is chosen while
         // the stored value becomes 3004.
         s.chooseLowPass(QStringLiteral("3000"));
         s.leaveLowPass();
     },
     bits(0, 0x1C, 1 << 2) + word(64, 3004) + bits(3, 0x04, 0x04)},
    {"LPF typed 30 takes the 40 Hz filter", MeasurementType::Fft, Serial,
     [](S &s) { s.chooseLowPass(QStringLiteral("10000")); },
     [](S &s) {
         // 30 keeps its value in the word at 64 and takes code 7, the 40 Hz filter, as its nearest
         // entry.
         s.chooseLowPass(QStringLiteral("30"));
         s.leaveLowPass();
     },
     bits(0, 0x1C, 7 << 2) + word(64, 30) + bits(3, 0x04, 0x04)},
    {"HPF 10 Hz", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.highPass = 1; }, bits(1, 0x80, 0x80)},
    {"length of sampling", MeasurementType::Signal, Serial, none, [](S &s) { s.analyser.samplingLength = 8; },
     word(20, 8)},
    {"sample period", MeasurementType::Signal, Serial, none, [](S &s) { s.analyser.samplePeriod = 100; },
     word(10, 100)},
    {"Linear averaging with quantity", MeasurementType::Fft, Serial, none,
     [](S &s) {
         // Averaging is chosen first, because the count is enabled only while averaging is on and
         // choosing Off resets it to 0. Linear leaves bit 0x20 of byte 1 clear, while exponential
         // sets it.
         s.chooseAveraging(S::AveragingLinear);
         s.analyser.averages = 16;
     },
     bits(0, 0x02, 0x02) + word(8, 16) + bits(1, 0x20, 0)},
    {"Exp averaging", MeasurementType::Fft, Serial, none, [](S &s) { s.chooseAveraging(S::AveragingExp); },
     bits(0, 0x02, 0x02) + bits(1, 0x20, 0x20)},
    {"Time domain", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.timeDomain = true; },
     bits(3, 0x80, 0x80)},
    {"Trigger internal", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.triggerInternal = true; },
     bits(0, 0x80, 0x80)},
    {"Threshold %", MeasurementType::Fft, Serial, [](S &s) { s.analyser.triggerInternal = true; },
     [](S &s) { s.analyser.threshold = 50; }, word(62, 50)},
    {"start mode rise", MeasurementType::Fft, Serial, none, [](S &s) { s.chooseStartMode(S::Rise); },
     bits(0, 0x60, 0x20)},
    {"start mode fall", MeasurementType::ThirdOctave, Serial, none, [](S &s) { s.chooseStartMode(S::Fall); },
     bits(0, 0x60, 0x40)},
    {"Delay ms", MeasurementType::Fft, Serial, [](S &s) { s.chooseStartMode(S::Rise); },
     [](S &s) { s.analyser.delay = 250; }, word(6, 250)},
    {"Phase", MeasurementType::Fft, Serial, none, [](S &s) { s.analyser.phase = true; }, bits(3, 0x10, 0x10)},
    {"tracking analysis", MeasurementType::Signal, Serial, none, [](S &s) { s.analyser.tracking = true; },
     bits(3, 0x08, 0x08)},
    {"Sync*K", MeasurementType::Fft, Serial, [](S &s) { s.analyser.tracking = true; },
     [](S &s) { s.analyser.synchroK = 1.5f; }, real(66, 1.5f)},
    // APFC.
    {"APFC step 1/6 octave", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.stepByte = 2 * 4; },
     bits(19, 0xFF, 8)},
    {"APFC coast-down", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.direction = 1; },
     bits(24, 0xFF, 0x01)},
    {"APFC once", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.repetition = 1; }, bits(24, 0xFF, 0x02)},
    {"APFC from", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.fromFrequency = 600; }, real(10, 600)},
    {"APFC to overlays FormatFlags", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.toFrequency = 3000; },
     real(14, 3000)},
    {"APFC Harmonic No rounded", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.harmonic = 2.6; },
     word(22, 3)},
    {"APFC points", MeasurementType::Apfc, Serial, none, [](S &s) { s.analyser.points = 32; }, bits(18, 0xFF, 31)},
    {"APFC sensitivity", MeasurementType::Apfc, Serial, none, [](S &s) { ASSERT_TRUE(s.setSensitivity(10)); },
     word(6, 40960) + bits(8, 0xFF, 12)},
    {"APFC delay", MeasurementType::Apfc, Serial, [](S &s) { s.chooseStartMode(S::Fall); },
     [](S &s) { s.analyser.delay = 100; }, word(4, 100)},
    // Channel form.
    {"Chanel 1 input", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.input1 = 2; }, word(24, 2)},
    {"Chanel 1 Amplifier mode", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.amp1 = 3; }, word(22, 3)},
    {"Chanel 2 input", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.input2 = 3; }, word(28, 3)},
    {"Chanel 2 Amplifier mode", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.amp2 = 1; }, word(26, 1)},
    {"Envelope carrier freq. 16", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.carrier = 3; },
     word(30, 3)},
    {"Window type", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.window = 1; }, bits(2, 0x03, 1)},
    {"Resolution lines", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.lines = 3200; }, word(20, 3200)},
    {"Fmax(LPF)", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.maxFrequency = 5000; }, word(64, 5000)},
    {"Fmin(HPF)", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.highPass = 1; }, bits(1, 0x80, 0x80)},
    {"Start external", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.start = 2; }, word(32, 2)},
    {"Averaging exponential frequency", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.averaging = 4; },
     word(36, 4)},
    {"N", MeasurementType::Fft, TwoDisk, none, [](S &s) { s.channels.n = 64; }, word(34, 64)},
    // Bearing: the size recomputes the initial level (50 mm at 1500 rpm: 17 dB).
    {"Inial level(dB)", MeasurementType::Bearing, Serial, none, [](S &s) { s.bearing.initialLevel = 21; }, word(4, 21)},
    {"Shaft Diameter and Rotation freq(RPM)", MeasurementType::Bearing, Serial, none,
     [](S &s) { s.setBearingSize(50, 1500); }, word(0, 50) + word(2, 1500) + word(4, 17)},
    {"Bearing Probe sensitivity", MeasurementType::Bearing, Serial, none,
     [](S &s) { ASSERT_TRUE(s.setSensitivity(2.5)); }, word(10, 40960) + bits(12, 0xFF, 14)},
    // Balancing.
    {"Points number", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.points = 5; }, bits(2, 0xFF, 5)},
    {"Planes number raises the points", MeasurementType::Balance, Serial, [](S &s) { s.balancing.points = 1; },
     [](S &s) { s.choosePlanes(3); }, bits(3, 0xFF, 3) + bits(2, 0xFF, 3)},
    {"Unknown couplings", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.unknowns = 1; },
     bits(4, 0xFF, 1)},
    {"Optimisations number", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.optimisations = 7; },
     bits(5, 0xFF, 7)},
    {"Tacho setup angle", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.tachoAngle = -90; },
     word(8, quint16(-90))},
    {"Balancing Rotation freq", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.rotation = 24.5f; },
     real(10, 24.5f)},
    {"Measurement mode um", MeasurementType::Balance, Serial, none, [](S &s) { s.balancing.mode = 2; },
     bits(6, 0xFF, 2)},
    // Slide bearing.
    {"Tear level", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.tear = 1.5f; },
     real(18, 1.5f)},
    {"Wear-off level", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.wear = 2.5f; },
     real(22, 2.5f)},
    {"Wear-off ind.level", MeasurementType::SlideBearing, Serial, none,
     [](S &s) { s.slideBearing.wearIndication = 3.5f; }, real(30, 3.5f)},
    {"Grip level", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.grip = 4.5f; },
     real(26, 4.5f)},
    {"Grip ind.level", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.gripIndication = 12; },
     word(34, 12)},
    {"Carrier freq 8", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.carrierByte = 2 * 4; },
     bits(1, 0xFF, 8)},
    {"Slide Rotation freq", MeasurementType::SlideBearing, Serial, none, [](S &s) { s.slideBearing.rotation = 1500; },
     word(36, 1500)},
    // Thermometer.
    {"Unit F", MeasurementType::Termo, Serial, none, [](S &s) { s.thermometerUnit = 1; }, bits(3, 0xFF, 1)},
};

// gtest finds this function by argument-dependent lookup and prints the control's name for a
// failing case instead of the struct's raw bytes.
void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.control; }

class ControlTest : public ::testing::TestWithParam<ControlCase>
{};

// For each control: fill from a zero header of the case's target, run prepare, take a snapshot,
// run change, then compare all 74 bytes under the expected masks.
TEST_P(ControlTest, changesExactlyItsBits)
{
    const ControlCase &c = GetParam();
    S s = S::fill(c.type, zeroHeader(c.formatFlags));
    c.prepare(s);
    const QByteArray before = s.header();
    ASSERT_EQ(before.size(), 74);
    c.change(s);
    const QByteArray after = s.header();
    ASSERT_EQ(after.size(), 74);
    for (int i = 0; i < 74; ++i) {
        const auto e = c.expected.find(i);
        const quint8 mask = e == c.expected.end() ? 0 : e->second.first;
        // Outside the mask every bit must match the snapshot, so a side effect on any unlisted
        // byte fails here.
        EXPECT_EQ(quint8(after[i]) & ~mask, quint8(before[i]) & ~mask) << c.control << ": byte " << i;
        if (mask) {
            EXPECT_EQ(quint8(after[i]) & mask, e->second.second) << c.control << ": byte " << i;
        }
    }
    // What was stored is what the controls show when filled again.
    EXPECT_EQ(S::fill(c.type, after).header(), after) << c.control;
}

// Names each instance after its control, replacing every character that is not a letter or digit
// with an underscore, since gtest accepts only those in test names.
INSTANTIATE_TEST_SUITE_P(EveryControl, ControlTest, ::testing::ValuesIn(kControls), [](const auto &info) {
    std::string n;
    for (const char *p = info.param.control; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// On a two-disk target, the channel form's comment is written as a 65-byte description: a length
// byte, then the text in the OEM code page, zero-filled.
TEST(TemplateSetup, commentIsTheDescriptionForOtherTargetsOnly)
{
    S s = S::fill(MeasurementType::Fft, zeroHeader(TwoDisk));
    s.channels.comment = QStringLiteral("Насос 1 DE");
    ASSERT_TRUE(s.writesDescription());
    const QByteArray d = s.description();
    ASSERT_EQ(d.size(), 65);
    EXPECT_EQ(quint8(d[0]), 10);
    EXPECT_EQ(quint8(d[1]), 0x8D); // "Н" in the OEM code page
    // 1 length byte + 10 characters + 54 zeros = 65.
    EXPECT_EQ(d.mid(11), QByteArray(54, '\0'));
    EXPECT_EQ(S::fill(MeasurementType::Fft, s.header(), d).channels.comment, s.channels.comment);
    // 80 characters are cut to 64, and that length is stored in byte 0.
    s.channels.comment = QString(80, QLatin1Char('x'));
    EXPECT_EQ(quint8(s.description()[0]), 64);
    EXPECT_FALSE(S::fill(MeasurementType::Fft, zeroHeader(Serial)).writesDescription());
    EXPECT_FALSE(
        S::fill(MeasurementType::Apfc, zeroHeader(0)).writesDescription()); // APFC belongs to the serial analyser
}

// Fills from a header of 0xFF bytes. The stored header is expected to zero the fields the form has
// no control for, while the format flags in byte 15 come back as given.
TEST(TemplateSetup, storingClearsWhatTheFormDoesNotEdit)
{
    QByteArray h(74, char(0xFF));
    h[15] = char(Serial | 0x03);
    h[0] = char(0xFF & ~0x1C); // low-pass code 0 with 10000 Hz
    h[64] = char(10000 & 0xFF);
    h[65] = char(10000 >> 8);
    const QByteArray stored = S::fill(MeasurementType::Fft, h).header();
    EXPECT_EQ(quint8(stored[15]), Serial | 0x03);
    for (int off : {4, 5, 16, 17, 18, 19, 70, 71, 72, 73}) // Level, FirstLine, AmpCode, OverallLevel
        EXPECT_EQ(stored[off], 0) << off;
    EXPECT_EQ(quint8(stored[3]) & 0x27, 0); // values present, bit 1 and bit 5 of StateFlags
}

TEST(TemplateSetup, thirdOctaveStoresItsBitAndNoCutOffs)
{
    QByteArray h = zeroHeader(Serial);
    // Sets the high-pass bit and a maximum frequency. A third-octave template must drop both and
    // set bit 0 of byte 0.
    h[1] = char(0x80);
    h[64] = char(0x10); // MaxFrequency 10000
    h[65] = char(0x27);
    const QByteArray stored = S::fill(MeasurementType::ThirdOctave, h).header();
    EXPECT_EQ(quint8(stored[0]) & 0x01, 1);
    EXPECT_EQ(quint8(stored[1]) & 0x80, 0);
    EXPECT_EQ(stored.mid(64, 2), QByteArray(2, '\0'));
}

TEST(TemplateSetup, averagingOffStoresNoAverages)
{
    QByteArray h = zeroHeader(Serial);
    h[8] = 32; // Averages with averaging off
    S s = S::fill(MeasurementType::Fft, h);
    // Averaging is off in byte 0, so the count is disabled and stored as 0 even though 32 was
    // read.
    EXPECT_FALSE(s.averagesEnabled());
    EXPECT_EQ(s.header().mid(8, 2), QByteArray(2, '\0'));
    s.chooseAveraging(S::AveragingLinear);
    s.analyser.averages = 32;
    // Switching averaging off after a count was entered resets the count itself, not only the
    // stored bytes.
    s.chooseAveraging(S::AveragingOff);
    EXPECT_EQ(s.analyser.averages, 0);
}

TEST(TemplateSetup, codesOutsideTheListsStayUntilEdited)
{
    QByteArray h = zeroHeader(Serial);
    h[0] = char(2 << 2);       // low-pass code of 2000 Hz ...
    h[64] = char(5000 & 0xFF); // ... but 5000 Hz typed
    h[65] = char(5000 >> 8);
    h[3] = char(0x04);               // not in the list
    h[2] = char(0x70 | 0x80 | 0x0C); // line-count code 7, carrier 3 with the third bit
    h[1] = char(0x03);               // quantity code 3
    S s = S::fill(MeasurementType::Fft, h);
    // Codes with no list entry are shown as read. Line-count code 7 becomes resolution 7, and
    // carrier field 3 plus the extra bit 0x80 becomes carrier 7.
    EXPECT_EQ(s.analyser.resolution, 7);
    EXPECT_EQ(s.analyser.carrier, 7);
    EXPECT_EQ(s.analyser.lowPassText, QStringLiteral("5000"));
    // Nothing has been edited yet, so every odd code is written back unchanged, byte 3 bit 0x04
    // and quantity code 3 included.
    EXPECT_EQ(s.header(), h);
    s.analyser.carrier = 1; // the user picks 16 kHz: the third bit goes
    // Carrier 1 writes 0x04 in the 0x8C field and clears bit 7, while the line-count bits 0x70
    // stay.
    EXPECT_EQ(quint8(s.header()[2]), 0x70 | 0x04);
    s.chooseLowPass(QStringLiteral("4000"));
    // Choosing a list entry sets its code, 1 for 4000, and clears the typed-value bit 0x04 of byte
    // 3.
    EXPECT_EQ(quint8(s.header()[0]) & 0x1C, 1 << 2);
    EXPECT_EQ(quint8(s.header()[3]) & 0x04, 0);
}

// The single-channel analyser measures at most 1600 lines: more are read and stored as
// 1600; other line counts, and those of the other drive analysers, stay as they are.
TEST(TemplateSetup, channelFormLimitsTheSingleChannelLineCount)
{
    const struct {
        quint8 target;
        int stored, read;
    } cases[] = {
        {SingleChannel, 3200, 1600}, {SingleChannel, 6400, 1600}, {SingleChannel, 800, 800},
        {SingleChannel, 300, 300},   {TwoDisk, 3200, 3200},       {TwoDisk, 6400, 6400},
    };
    for (const auto &c : cases) {
        QByteArray h = zeroHeader(c.target);
        // The line count is the little-endian word at offset 20.
        h[20] = char(c.stored & 0xFF);
        h[21] = char(c.stored >> 8);
        S s = S::fill(MeasurementType::Fft, h);
        EXPECT_EQ(s.channels.lines, c.read) << c.stored;
        const QByteArray stored = s.header();
        EXPECT_EQ(quint8(stored[20]) | quint8(stored[21]) << 8, c.read) << c.stored;
        // Set by hand past the limit, the count is still stored as 1600.
        s.channels.lines = 3200;
        EXPECT_EQ(quint8(s.header()[20]) | quint8(s.header()[21]) << 8, c.target == SingleChannel ? 1600 : 3200);
    }
    S s = S::fill(MeasurementType::Fft, zeroHeader(SingleChannel));
    EXPECT_TRUE(s.singleChannel());
    // The single-channel list stops at 1600, while the two-disk list has seven entries.
    EXPECT_EQ(s.resolutionList(), QStringList({"100", "200", "400", "800", "1600"}));
    EXPECT_EQ(S::fill(MeasurementType::Fft, zeroHeader(TwoDisk)).resolutionList().size(), 7);
}

TEST(TemplateSetup, sensitivityOutsideTheRangeIsRefused)
{
    QByteArray h = zeroHeader(Serial);
    h[12] = char(0xFF); // 65535 / 2^0: outside 0 ... 20000, kept as read
    h[13] = char(0xFF);
    S s = S::fill(MeasurementType::Fft, h);
    // An out-of-range value read from the header is kept and shown, not clamped.
    EXPECT_EQ(s.sensitivity, 65535);
    // -1 and 20000.5 lie just outside 0 to 20000, and NaN is not a number, so each call must
    // return false.
    for (double v : {-1.0, 20000.5, std::nan("")})
        EXPECT_FALSE(s.setSensitivity(v)) << v;
    // Refused values leave the mantissa word and the exponent byte, offsets 12 to 14, untouched.
    EXPECT_EQ(s.header().mid(12, 3), h.mid(12, 3));
    // Both ends of the range are accepted.
    EXPECT_TRUE(s.setSensitivity(20000));
    EXPECT_TRUE(s.setSensitivity(0));
    EXPECT_EQ(s.header().mid(12, 3), QByteArray::fromHex("000020")); // 0: mantissa 0, exponent 32
}

TEST(TemplateSetup, unchangedNumbersKeepTheirBits)
{
    QByteArray h = zeroHeader(TwoDisk);
    h[10] = 100; // a sensitivity word that is not normalised: 100 / 2^0
    S bearing = S::fill(MeasurementType::Bearing, h);
    EXPECT_EQ(bearing.sensitivity, 100);
    // Read but not edited, the word keeps mantissa 100 with exponent 0 rather than being
    // normalised to 51200 / 2^9.
    EXPECT_EQ(bearing.header().mid(10, 3), h.mid(10, 3));
}

struct EnablingCase {
    MeasurementType type;
    quint8 formatFlags;
    bool cutOffs, sampling, tracking;
};

TEST(TemplateSetup, enablingByTypeAndTarget)
{
    // Per type and target, whether the cut-off, sampling and tracking controls are enabled.
    // Synchro K is expected disabled in every case, as no zero header turns tracking on.
    const EnablingCase cases[] = {
        {MeasurementType::ThirdOctave, Serial, false, false, false},
        {MeasurementType::Fft, Serial, true, false, true},
        {MeasurementType::Signal, Serial, true, true, true},
        {MeasurementType::Apfc, Serial, false, false, false},
        {MeasurementType::Signal, TwoDisk, true, true, false},
    };
    for (const EnablingCase &c : cases) {
        const S s = S::fill(c.type, zeroHeader(c.formatFlags));
        EXPECT_EQ(s.cutOffsEnabled(), c.cutOffs) << MeasurementTypes::code(c.type);
        EXPECT_EQ(s.samplingEnabled(), c.sampling) << MeasurementTypes::code(c.type);
        EXPECT_EQ(s.trackingEnabled(), c.tracking) << MeasurementTypes::code(c.type);
        EXPECT_FALSE(s.synchroKEnabled()) << MeasurementTypes::code(c.type);
    }
}

TEST(TemplateSetup, interplayOfTheAnalyserControls)
{
    // A zero header has averaging off, so the count starts disabled, and for APFC it stays
    // disabled.
    S s = S::fill(MeasurementType::Fft, zeroHeader(Serial));
    EXPECT_FALSE(s.averagesEnabled());
    s.chooseAveraging(S::AveragingExp);
    EXPECT_TRUE(s.averagesEnabled());
    EXPECT_FALSE(S::fill(MeasurementType::Apfc, zeroHeader(Serial)).averagesEnabled());

    // The threshold needs an internal trigger, and for APFC it stays disabled even with one.
    EXPECT_FALSE(s.thresholdEnabled());
    s.analyser.triggerInternal = true;
    EXPECT_TRUE(s.thresholdEnabled());
    S apfc = S::fill(MeasurementType::Apfc, zeroHeader(Serial));
    apfc.analyser.triggerInternal = true;
    EXPECT_FALSE(apfc.thresholdEnabled());

    s.chooseStartMode(S::Rise);
    s.analyser.delay = 40;
    EXPECT_TRUE(s.delayEnabled());
    // Free run disables the delay and resets it to 0.
    s.chooseStartMode(S::FreeRun);
    EXPECT_FALSE(s.delayEnabled());
    EXPECT_EQ(s.analyser.delay, 0);

    s.analyser.tracking = true;
    EXPECT_TRUE(s.synchroKEnabled());

    // Quantity: Env only for m/s^2, t for mm/s and um, tt only for um.
    const bool allowed[3][4] = {{true, false, false, true}, {true, true, false, false}, {true, true, true, false}};
    // chooseQuantity also picks an amplifier. The control cases expect byte 1's low nibble to
    // become 0x05 for quantity 1 and 0x0A for quantity 2, with the quantity in bits 0 and 1 and
    // the amplifier in bits 2 and 3.
    for (int q = 0; q < 3; ++q) {
        s.chooseQuantity(q);
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(s.amplifierAllowed(a), allowed[q][a]) << q << ' ' << a;
    }
    // The carrier is enabled only with the Env amplifier, which quantity 0 allows.
    s.chooseQuantity(0);
    EXPECT_FALSE(s.carrierEnabled());
    s.chooseAmplifier(S::AmpEnv);
    EXPECT_TRUE(s.carrierEnabled());
}

TEST(TemplateSetup, lowPassBoxOnLeaving)
{
    // Leaving the box on the serial analyser keeps 400 and turns 10000 into 10016. Every other
    // case shown there becomes 1001: 5, 1000 and 12000, text, NaN, infinity and -1e300. On other
    // analysers the text stays as typed.
    const struct {
        const char *typed;
        bool serial;
        const char *shown;
    } cases[] = {
        {"10000", true, "10016"}, {"5", true, "1001"},    {"abc", true, "1001"},    {"12000", true, "1001"},
        {"400", true, "400"},     {"1000", true, "1001"}, {"5", false, "5"},        {"12000", false, "12000"},
        {"nan", true, "1001"},    {"inf", true, "1001"},  {"-1e300", true, "1001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetupRules::lowPassOnLeave(QString::fromLatin1(c.typed), c.serial), QString::fromLatin1(c.shown))
            << c.typed;
}

TEST(TemplateSetup, arrowSteps)
{
    // Walks up from 125 until a step returns its own input, the top of the list, or until 60
    // values are collected, which guards against a step that never stops.
    QList<int> up {125};
    while (up.size() < 60 && SetupRules::maxFrequencyStep(up.last(), true) != up.last())
        up << SetupRules::maxFrequencyStep(up.last(), true);
    EXPECT_EQ(up.mid(0, 4), QList<int>({125, 200, 300, 400}));
    EXPECT_TRUE(up.contains(1000) && up.contains(2000));
    // The top is 37000, where a further step up returns 37000 itself.
    EXPECT_EQ(up.last(), 37000);
    // Stepping down from each value must give back the value below it, so the up and down steps
    // are exact inverses.
    for (int i = up.size() - 1; i > 0; --i)
        EXPECT_EQ(SetupRules::maxFrequencyStep(up.at(i), false), up.at(i - 1));
    // Averages step by doubling and halving, held at 256 going up and at 2 going down.
    EXPECT_EQ(SetupRules::averagesStep(2, true), 4);
    EXPECT_EQ(SetupRules::averagesStep(256, true), 256);
    EXPECT_EQ(SetupRules::averagesStep(4, false), 2);
    EXPECT_EQ(SetupRules::averagesStep(2, false), 2);
}

TEST(TemplateSetup, bearingInitialLevel)
{
    // 50 mm at 1500 rpm gives 17 dB, and a zero diameter gives 0.
    EXPECT_EQ(SetupRules::bearingInitialLevel(50, 1500), 17);
    EXPECT_EQ(SetupRules::bearingInitialLevel(0, 1500), 0);
    S s = S::fill(MeasurementType::Bearing, zeroHeader(Serial));
    s.bearing.initialLevel = 30;
    s.setBearingSize(50, 0); // D · n = 0 leaves the level
    EXPECT_EQ(s.bearing.initialLevel, 30);
}

TEST(TemplateSetup, planesBoundPointsAndUnknowns)
{
    S s = S::fill(MeasurementType::Balance, zeroHeader(Serial));
    s.balancing.points = 2;
    s.balancing.unknowns = 5;
    // Four planes raise points from 2 to 4 and lower unknowns from 5 to 4, so the points end up at
    // least the planes and the unknowns at most.
    s.choosePlanes(4);
    EXPECT_EQ(s.balancing.points, 4);
    EXPECT_EQ(s.balancing.unknowns, 4);
}

TEST(TemplateSetup, pageVisibilityByTypeAndTarget)
{
    using P = S::Page;
    // Expected visible pages per type and target. APFC keeps the serial analyser's pages even with
    // the two-disk flags, and target 0 gets the channel form.
    const struct {
        MeasurementType type;
        quint8 formatFlags;
        QList<P> visible;
    } cases[] = {
        {MeasurementType::Tacho, Serial, {}},
        {MeasurementType::Alignment, Serial, {}},
        {MeasurementType::Bearing, Serial, {P::BearingPage}},
        {MeasurementType::ThirdOctave,
         Serial,
         {P::AnalyserPage, P::InputPage, P::BandPage, P::AveragingPage, P::StartPage}},
        {MeasurementType::Fft, Serial, {P::AnalyserPage, P::InputPage, P::BandPage, P::AveragingPage, P::StartPage}},
        {MeasurementType::Signal, Serial, {P::AnalyserPage, P::InputPage, P::BandPage, P::AveragingPage, P::StartPage}},
        {MeasurementType::Apfc, Serial, {P::AnalyserPage, P::InputPage, P::StartPage, P::ApfcPage}},
        {MeasurementType::Apfc,
         TwoDisk,
         {P::AnalyserPage, P::InputPage, P::StartPage, P::ApfcPage}}, // APFC is the serial analyser's
        {MeasurementType::Fft, TwoDisk, {P::AnalyserPage, P::ChannelsPage}},
        {MeasurementType::Fft, SingleChannel, {P::AnalyserPage, P::ChannelsPage}},
        {MeasurementType::Fft, 0, {P::AnalyserPage, P::ChannelsPage}},
        {MeasurementType::Balance, Serial, {P::BalancingPage}},
        {MeasurementType::SlideBearing, Serial, {P::SlideBearingPage}},
        {MeasurementType::Termo, Serial, {P::ThermometerPage}},
    };
    for (const auto &c : cases) {
        const S s = S::fill(c.type, zeroHeader(c.formatFlags));
        // Every page is checked, so a page that should be hidden fails as surely as a missing one.
        for (int p = 0; p < S::PageCount; ++p)
            EXPECT_EQ(s.pageVisible(P(p)), c.visible.contains(P(p)))
                << "type " << MeasurementTypes::code(c.type) << " page " << p;
    }
}

TEST(TemplateSetup, typesWithoutAFormGiveTheirHeaderBack)
{
    // The header is filled with 0x5A bytes. For codes 1, 10, 5 and 0, the editor is expected to
    // give it back byte for byte.
    QByteArray h(74, char(0x5A));
    for (int type : {1, 10, 5, 0})
        EXPECT_EQ(S::fill(MeasurementTypes::fromCode(type), h).header(), h) << type;
}

} // namespace
