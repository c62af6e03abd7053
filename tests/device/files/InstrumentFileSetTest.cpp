/*
 * Tests turning raw instrument files into records: code page 866 text, folder scanning by name
 * mask, and convertInstrumentFile for each kind, whose output InstrumentFileRecord splits into
 * channels, each with a type, name, header blob and data blob. The fixture builders write the
 * input bytes. The local record() helper chains kindOfFileName, convertInstrumentFile and
 * InstrumentFileRecord, so a test can go straight from a file name and bytes to channels. Some
 * tests feed random, cut or inconsistent bytes and check only that buffers grow, reads stay inside
 * them and records stay well formed. The normalise functions are checked to recognise images they
 * have already produced and to report the image length.
 */
#include "InstrumentFixtures.h"

#include "device/files/InstrumentFileRecord.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/RouteFile.h"
#include "meas/Cp866.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementDecoder.h"
#include "meas/ScaledWord.h"
#include "meas/TFirstClusterRec.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>

using namespace InstrumentFixtures;
namespace IFS = InstrumentFileSet;

namespace {
// One fixed date is passed to every conversion, so each call gets the same date argument whatever
// the current time.
const QDateTime kDate(QDate(2024, 5, 6), QTime(7, 8, 9));

// The kind comes from the name's extension, and the same name labels the channels: "x.TAC" gives
// kind 1 and names that start "x - ".
InstrumentFileRecord record(const QString &name, const QByteArray &bytes)
{
    return InstrumentFileRecord(name, IFS::convertInstrumentFile(IFS::kindOfFileName(name), bytes, kDate));
}
} // namespace

TEST(Cp866, RoundTripsCyrillicAndMarksUnknown)
{
    const QString text = QStringLiteral("Насос №1 Ёж ░");
    QByteArray b;
    // fromUnicode returns false when a character has no byte in the code page, as the euro sign
    // shows below. The round trip works only because every character of text maps.
    ASSERT_TRUE(Cp866::fromUnicode(text, &b));
    EXPECT_EQ(quint8(b[0]), 0x8D); // Н
    EXPECT_EQ(Cp866::toUnicode(b), text);
    EXPECT_FALSE(Cp866::fromUnicode(QStringLiteral("€"), &b));
    // fieldText skips leading and trailing spaces and stops at the first NUL, so "  AB \0junk"
    // gives "AB" and the bytes after the zero are ignored.
    EXPECT_EQ(Cp866::fieldText(QByteArray("  AB \0junk", 10)), QStringLiteral("AB"));
}

TEST(InstrumentFileSet, ScanCollectsByCaseSensitiveMaskAndKindIgnoresCase)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/P/S/R/Pt/a.fft", fft800());
    writeFile(dir.path() + "/P/S/R/Pt/b.FFT", fft800());
    writeFile(dir.path() + "/P/S/R/Pt/c.txt", "x");
    writeFile(dir.path() + "/P/S/R/Pt/d e ж.tac", tac(1500));
    // Hidden files and links to folders are left out, a link to a file counts as the file,
    // a link to nothing as nothing.
    writeFile(dir.path() + "/P/S/R/Pt/.hidden.fft", fft800());
    ASSERT_TRUE(QFile::link(dir.path() + "/P/S/R/Pt/a.fft", dir.path() + "/P/S/R/Pt/link.fft"));
    ASSERT_TRUE(QFile::link(dir.path() + "/P/S/R/Pt/gone.fft", dir.path() + "/P/S/R/Pt/broken.fft"));
    ASSERT_TRUE(QFile::link(dir.path() + "/P/S/R/Pt", dir.path() + "/P/S/R/Again"));
    const QDateTime modified(QDate(2023, 1, 2), QTime(3, 4, 5, 678));
    {
        QFile f(dir.path() + "/P/S/R/Pt/d e ж.tac");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QStringList list;
    // Three entries match: a.fft, the .tac file and link.fft. b.FFT fails the case-sensitive mask,
    // c.txt matches no pattern, and the hidden file, the broken link and the folder link are left
    // out. The list is ordered with a.fft first and link.fft last.
    EXPECT_EQ(IFS::scanInstrumentFolder(dir.path(), IFS::MeasurementMask, list), 3);
    EXPECT_TRUE(list.at(0).endsWith("a.fft"));
    EXPECT_TRUE(list.at(2).endsWith("Pt/link.fft"));
    EXPECT_EQ(IFS::kindOfFileName(list.at(0)), 4);
    QStringList none;
    // When nothing matches the mask, the result is -1, not 0.
    EXPECT_EQ(IFS::scanInstrumentFolder(dir.path(), IFS::RouteMask, none), -1);
    QStringList warnings;
    const auto files = IFS::loadInstrumentFiles(dir.path(), list, &warnings);
    ASSERT_EQ(files.size(), 3);
    // relativePath is taken from the scanned root and keeps the spaces and Cyrillic letters of the
    // name.
    EXPECT_EQ(files.at(1).relativePath, QStringLiteral("P/S/R/Pt/d e ж.tac"));
    // A link to a file loads the target's bytes, so its converted data equals that of a.fft.
    EXPECT_EQ(files.at(2).file->data, files.at(0).file->data);
    EXPECT_TRUE(warnings.isEmpty());
    // The measurement time is the file's modification time, to the millisecond.
    EXPECT_EQ(InstrumentFileRecord(files.at(1).relativePath, files.at(1).file).measurementTime(), modified);
}

TEST(InstrumentFileSet, SmallKindsConvertAndBecomeHeaders)
{
    // A .tac file becomes one channel of type 1. Its value is read back as a scaled word at header
    // byte 2, which is accurate only to about 0.1.
    const InstrumentFileRecord t = record("x.TAC", tac(1500.0f));
    ASSERT_EQ(t.channelCount(), 1);
    EXPECT_EQ(t.type(0), 1);
    EXPECT_NEAR(ScaledWord::read(t.header(0), 2, 4), 1500.0, 0.1);
    EXPECT_EQ(quint8(t.header(0)[15]), 3);
    EXPECT_TRUE(t.name(0).startsWith("x - "));

    // The b77 fields come out reordered: 60 at 0, 1480 at 2, 12 at 4, -5 at 6 and 30 at 8. The
    // signed ones must be read as i16 for -5 to survive.
    const InstrumentFileRecord b = record("y.b77", b77({-5, 30, 60, 1480, 12}));
    const QByteArray h = b.header(0);
    EXPECT_EQ(LeBytes::u16(h, 0), 60);
    EXPECT_EQ(LeBytes::u16(h, 2), 1480);
    EXPECT_EQ(LeBytes::u8(h, 4), 12);
    EXPECT_EQ(LeBytes::i16(h, 6), -5);
    EXPECT_EQ(LeBytes::i16(h, 8), 30);

    // Short file: zero-filled, no crash.
    const InstrumentFile s = IFS::convertInstrumentFile(1, QByteArray("\x00\x01", 2), kDate);
    // The two input bytes are zero-filled up to 10 + 32 bytes rather than read past, which matches
    // the max(size, minimumSize) + 32 bound used in the truncation test.
    EXPECT_EQ(s.data.size(), 10 + 32);
}

TEST(InstrumentFileSet, Spectrum800LinesBecomesOneFftRecord)
{
    const InstrumentFileRecord r = record("m.fft", fft800({400, 1000.0f, 10, 40.0f, 1.5f, 1, 2, 0.01f}));
    ASSERT_EQ(r.channelCount(), 1);
    EXPECT_FALSE(r.isChannelRecord());
    const TFirstClusterRec h = TFirstClusterRec::fromBytes(r.header(0));
    EXPECT_EQ(h.ValueCount, 400);
    EXPECT_EQ(h.MaxFrequency, 1000);
    EXPECT_EQ(h.FirstLine, 2); // lines 0 and 1 are zero
    EXPECT_EQ(h.ChannelFlags, 0x80 | 0x05);
    EXPECT_EQ(h.SpectrumFlags, 0x11);
    EXPECT_FLOAT_EQ(h.OverallLevel, 1.5f);
    const QByteArray d = r.data(0);
    // The data block is 256 bytes followed by one double per line: 256 + 400 * 8 = 3456.
    ASSERT_EQ(d.size(), 256 + 400 * 8);
    EXPECT_EQ(quint8(d[248]), 0x82);
    EXPECT_EQ(quint8(d[75]), 128); // sensitivity above 30
    EXPECT_NEAR(LeBytes::f64(d, 256 + 8 * 9), 0.10, 1e-6);
}

TEST(InstrumentFileSet, TwoChannelRecordsPerChannel)
{
    // With two channels, each channel becomes a record of its own, which isChannelRecord reports.
    const InstrumentFileRecord r = record("w.fft", twoChannel()); // 100 lines
    ASSERT_EQ(r.channelCount(), 2);
    EXPECT_TRUE(r.isChannelRecord());
    const TFirstClusterRec h1 = TFirstClusterRec::fromBytes(r.header(0));
    EXPECT_EQ(r.type(0), 4);
    EXPECT_EQ(h1.ValueCount, 100);
    EXPECT_EQ(h1.MaxFrequency, 100);
    EXPECT_EQ(h1.ChannelFlags & 0x8F, 0x80 | 0x05);
    EXPECT_FLOAT_EQ(h1.OverallLevel, 2.5f);
    // The trigger level joins two bytes as high * 256 + low: 11 * 256 + 3 = 2819.
    EXPECT_EQ(h1.TriggerLevel, 11 * 256 + 3);
    EXPECT_NEAR(ScaledWord::decode(h1.SensMantissa, h1.SensExponent), 4.0, 1e-3);
    EXPECT_EQ(quint8(r.data(1)[249]), 1);
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(0), 256 + 8 * 2), 2.0);
    // Each channel takes its values from its own part of the file, so the same line differs
    // between the two channels (2.0 and 3.0).
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(1), 256 + 8 * 2), 3.0);

    TwoChannel wave;
    wave.form = {0, 0, 0};
    wave.sizeExponent = 6; // 64 samples
    wave.channel2 = false;
    // Form 0 makes a waveform (type 6). With channel2 false, only one channel is produced.
    const InstrumentFileRecord w = record("w.fft", twoChannel(wave));
    ASSERT_EQ(w.channelCount(), 1);
    EXPECT_EQ(w.type(0), 6);
    EXPECT_DOUBLE_EQ(LeBytes::f64(w.data(0), 256 + 8 * 5), 105.0);
}

TEST(InstrumentFileSet, TruncatedTwoChannelLowersTheSizeExponent)
{
    // 2^10 samples announced; the file ends after about 300 of channel 1.
    TwoChannel p;
    p.form = {0, 0, 0};
    p.sizeExponent = 10;
    const QByteArray full = twoChannel(p);
    // The cut keeps the first 8 + 240 bytes and then 300 two-byte samples of channel 1.
    const QByteArray cut = full.left(8 + 240 + 2 * 300);
    const InstrumentFile f = IFS::convertInstrumentFile(4, cut, kDate);
    // The size exponent is rewritten to the rounded log2 of the samples present: log2 300 ≈ 8.23,
    // which rounds to 8. The record then holds 2^8 = 256 values, and the last one, index 255,
    // still lies inside the 300 that were read.
    EXPECT_EQ(LeBytes::u8(f.data, 93), 8); // round(log2 300)
    const InstrumentFileRecord r("c.fft", f);
    ASSERT_GE(r.channelCount(), 1);
    EXPECT_EQ(TFirstClusterRec::fromBytes(r.header(0)).ValueCount, 256);
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(0), 256 + 8 * 255), 100.0 + 255);
}

TEST(InstrumentFileSet, BalancingLayoutIsToldByLengthAndMark)
{
    // 1104 bytes with the mark is enough for the new layout (layout 1). The same file at 1103
    // bytes falls back to layout 0 further down.
    const InstrumentFile n = IFS::convertInstrumentFile(7, bal({.newLayout = true, .size = 1104}), kDate);
    EXPECT_EQ(n.layout, 1);
    EXPECT_EQ(LeBytes::u16(n.data, 0), 0xC002);
    EXPECT_EQ(LeBytes::u16(n.data, 2), 1104);
    const InstrumentFileRecord rn("n.bal", n);
    // A new-layout record keeps the whole 1104 bytes as data, and its header starts with 0xFFE9.
    EXPECT_EQ(LeBytes::u16(rn.header(0), 0), 0xFFE9);
    EXPECT_EQ(rn.data(0).size(), 1104);
    // Every listed value once in host order, the four at 498-510 too (listed twice).
    const InstrumentFile full = IFS::convertInstrumentFile(7, bal({.newLayout = true}), kDate);
    // Offsets 498 and 510 are listed twice. They still read in host order, so a field that was
    // swapped twice would fail here.
    for (int off : {146, 498, 510, 770, 1086, 1110, 1310})
        EXPECT_EQ(LeBytes::u32(full.data, off), 0x42000000u + off) << off;

    // Another mark: the old layout, whose four values at 134 are then read as such.
    const InstrumentFile o =
        IFS::convertInstrumentFile(7, bal({.newLayout = true, .size = 1104, .mark = false}), kDate);
    EXPECT_EQ(o.layout, 0);
    const InstrumentFileRecord ro("o.bal", o);
    EXPECT_EQ(LeBytes::u16(ro.header(0), 0), 4);
    EXPECT_FLOAT_EQ(LeBytes::f32(ro.header(0), 10), 25.0f);
    ASSERT_EQ(ro.data(0).size(), 16);
    // The old layout's data holds four u32 values starting at 134. The last one, at data offset
    // 12, is the value converted at 146 = 134 + 12.
    EXPECT_EQ(LeBytes::u32(ro.data(0), 12), 0x42000000u + 146);
    // Too short for the new layout even with the mark.
    EXPECT_EQ(IFS::convertInstrumentFile(7, bal({.newLayout = true, .size = 1103}), kDate).layout, 0);
    // The old layout's own values.
    const InstrumentFileRecord old("p.bal", IFS::convertInstrumentFile(7, bal(), kDate));
    ASSERT_EQ(old.data(0).size(), 16);
    // Offset 12 is the fourth of the old layout's four values.
    EXPECT_EQ(LeBytes::u32(old.data(0), 12), 1003u);
}

TEST(InstrumentFileSet, AlignmentImageIsCappedAndNormalised)
{
    // Two sections adding up to 30000 bytes: more than 26025.
    const InstrumentFile f = IFS::convertInstrumentFile(10, alg({.sections = {20000, 10000}}), kDate);
    // 30000 bytes of sections are capped to an image of 26061 bytes, the AlgMaximum used in the
    // truncation test.
    EXPECT_EQ(f.imageLength, 26061);
    EXPECT_EQ(LeBytes::u16(f.data, 0), 2);
    EXPECT_EQ(LeBytes::u16(f.data, 6), 0xFFFF - 3); // first marker
    EXPECT_EQ(LeBytes::u8(f.data, 34), 0);
    EXPECT_EQ(LeBytes::u32(f.data, 47), alignmentValue(47));
    const InstrumentFileRecord r("a.alg", f);
    EXPECT_EQ(r.header(0).size(), 26061);
    EXPECT_EQ(r.type(0), 10);
    int len = 0;
    // Normalising an image that is already normalised reports the same 26061 length, so a stored
    // image is recognised again.
    IFS::normaliseAlgImage(f.data, &len);
    EXPECT_EQ(len, 26061);
}

TEST(InstrumentFileSet, StoredFftImageIsRecognisedAgain)
{
    const InstrumentFile f = IFS::convertInstrumentFile(4, fft800({.lines = 100, .upper = 400, .highPass = 2}), kDate);
    int len = 0;
    QByteArray same = IFS::normaliseFftImage(f.data, &len);
    // A stored 800-line FFT image keeps its length of 4866, and its first 34 bytes come back
    // unchanged.
    EXPECT_EQ(len, 4866);
    EXPECT_EQ(same.left(34), f.data.left(34));
    // Table-less 800-line image.
    QByteArray bare(4866, '\0');
    LeBytes::setU16(bare, 4862, 10);
    LeBytes::setF32(bare, 4858, 500.0f);
    // A zero image of the 800-line size, with only the values at 4858 and 4862 set, gets its table
    // filled in. The u16 at offset 2 becomes 22.
    const QByteArray fixed = IFS::normaliseFftImage(bare, &len);
    EXPECT_EQ(len, 4866);
    EXPECT_EQ(LeBytes::u16(fixed, 2), 22);
    // A 100-byte zero image reports a length of 3474 rather than 4866.
    IFS::normaliseFftImage(QByteArray(100, '\0'), &len);
    EXPECT_EQ(len, 3474);
}

TEST(InstrumentFileSet, FolderDescriptionNamesLevels)
{
    // A folder description carries no measurement channel. An empty fourth name ends the list,
    // leaving three level names.
    const InstrumentFileRecord r = record("A/upperlvl.fld", fld(1, {"Завод", "Цех", "Маршрут", ""}));
    EXPECT_EQ(r.channelCount(), 0);
    EXPECT_EQ(r.levelNames(), (QStringList {"Завод", "Цех", "Маршрут"}));
    // A level byte of 255 still yields the first name.
    EXPECT_EQ(record("u.fld", fld(255, {"Plant"})).levelNames(), QStringList {"Plant"});
}

TEST(InstrumentFileSet, GarbageOfEveryKindNeverCrashes)
{
    // The fixed seed makes each run see the same random bytes. Conversion must never shrink the
    // input, and every channel produced must have a name.
    std::mt19937 rng(7);
    for (int kind : {1, 2, 4, 7, 10, 11, 20})
        for (int size : {1, 2, 7, 33, 300, 1104, 5000, 27000}) {
            QByteArray b(size, '\0');
            for (char &c : b)
                c = char(rng());
            const InstrumentFile f = IFS::convertInstrumentFile(kind, b, kDate);
            EXPECT_GE(f.data.size(), size);
            const InstrumentFileRecord r("g.x", f);
            for (int c = 0; c < r.channelCount(); ++c)
                EXPECT_FALSE(r.name(c).isEmpty());
            // The same random bytes are parsed as a route file, and the only check is that this
            // does not crash.
            parseRouteFile(b, kDate);
        }
}

TEST(InstrumentFileSet, ComplexSpectrumGivesAmplitudesAndPhases)
{
    const InstrumentFile f = IFS::convertInstrumentFile(4, fftComplex(), kDate);
    EXPECT_EQ(f.layout, IFS::FftComplex);
    const InstrumentFileRecord r("P/complex.fft", f);
    ASSERT_EQ(r.channelCount(), 1);
    EXPECT_FALSE(r.isChannelRecord());
    EXPECT_EQ(r.type(0), 4);
    EXPECT_EQ(r.name(0), QStringLiteral("complex - FFT Int1 (400)"));
    const TFirstClusterRec h = TFirstClusterRec::fromBytes(r.header(0));
    EXPECT_EQ(h.ValueCount, 400);
    EXPECT_EQ(h.MaxFrequency, 500);
    EXPECT_EQ(h.StateFlags, 0x11);
    EXPECT_EQ(h.SpectrumFlags, 0x01);
    EXPECT_EQ(h.ChannelFlags, 0x05); // integrator 1, high-pass 2 Hz
    EXPECT_EQ(h.FirstLine, 3);
    EXPECT_FLOAT_EQ(h.OverallLevel, 2.5f);
    EXPECT_NEAR(ScaledWord::decode(h.SensMantissa, h.SensExponent), 50.0, 0.01);

    const QByteArray d = r.data(0);
    // The data holds all the amplitudes and then all the phases: 256 + 2 * 400 * 8 = 6656 bytes.
    ASSERT_EQ(d.size(), 256 + 2 * 400 * 8);
    EXPECT_EQ(quint8(d[248]), 0x82);
    EXPECT_EQ(quint8(d[75]), 128);
    EXPECT_DOUBLE_EQ(LeBytes::f64(d, 256), 0.0);
    EXPECT_NEAR(LeBytes::f64(d, 256 + 8 * 10), 0.6, 1e-6);
    // Phases of the first six lines: both parts, only imaginary (+/-), only real, none.
    const int phases = 256 + 400 * 8;
    // Phases are atan2(imaginary, real). A line with both parts zero gives 0, and the sixth line
    // (-30, 40) gives about 2.214 rad.
    const double want[] = {M_PI / 4, M_PI / 2, -M_PI / 2, 0.0, 0.0, std::atan2(40.0, -30.0)};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(LeBytes::f64(d, phases + 8 * i), want[i], 1e-9) << "line " << i + 1;
}

TEST(InstrumentFileSet, TwoChannelHeaderOfTheSecondChannelAndItsCalibration)
{
    const InstrumentFileRecord r("w.fft", IFS::convertInstrumentFile(4, twoChannel(), kDate));
    ASSERT_EQ(r.channelCount(), 2);
    // Channel 2 uses input 2: envelope amplifier, 2 Hz, Hanning, envelope carrier code 5.
    const TFirstClusterRec h = TFirstClusterRec::fromBytes(r.header(1));
    EXPECT_EQ(h.ModeFlags, 0x82);
    EXPECT_EQ(h.ChannelFlags, 0x0C);
    EXPECT_EQ(h.SpectrumFlags, 0x85);
    EXPECT_EQ(h.StateFlags, 0x00); // linear frequency averaging
    EXPECT_EQ(h.Averages, 4);
    EXPECT_FLOAT_EQ(h.OverallLevel, 3.5f);
    EXPECT_NEAR(ScaledWord::decode(h.SensMantissa, h.SensExponent), 5.0, 1e-3);
    const QByteArray k = r.data(1);
    // Channel 2's data carries calibration bytes and floats at fixed offsets (60, 61, 75, 76, 77,
    // 124, 236).
    EXPECT_EQ(quint8(k[60]), 0x31);
    EXPECT_EQ(quint8(k[61]), 0x32);
    EXPECT_EQ(quint8(k[75]), 0x77);
    EXPECT_EQ(quint8(k[76]), 0x78);
    EXPECT_FLOAT_EQ(LeBytes::f32(k, 77), 1.0f);
    EXPECT_FLOAT_EQ(LeBytes::f32(k, 124), 1.138f);
    EXPECT_FLOAT_EQ(LeBytes::f32(k, 236), 1.250f);
}

TEST(InstrumentFileSet, WaveformWidthFollowsFormOrSectionLength)
{
    TwoChannel p;
    p.form = {0, 0, 0};
    p.sizeExponent = 7;
    p.channel2 = false;
    p.wideBySection = true; // form 0, but the section holds 4 bytes a sample
    const InstrumentFileRecord wide("w.fft", IFS::convertInstrumentFile(4, twoChannel(p), kDate));
    ASSERT_EQ(wide.channelCount(), 1);
    EXPECT_EQ(wide.type(0), 6);
    const TFirstClusterRec h = TFirstClusterRec::fromBytes(wide.header(0));
    EXPECT_EQ(h.ValueCount, 128);
    // With 4-byte samples from the section length, bit 0x02 of StateFlags is set, just as a wide
    // form would set it.
    EXPECT_EQ(h.StateFlags & 0x02, 0x02);
    EXPECT_DOUBLE_EQ(LeBytes::f64(wide.data(0), 256 + 8 * 9), twoChannelValue(1, 9, false));

    p.wideBySection = false;
    p.form = {16, 16, 16};
    p.channel2 = true;
    const InstrumentFileRecord w32("w.fft", IFS::convertInstrumentFile(4, twoChannel(p), kDate));
    ASSERT_EQ(w32.channelCount(), 2);
    // Index 127 is the last of 2^7 = 128 samples. Reading it proves the 32-bit second channel was
    // taken at full width.
    EXPECT_DOUBLE_EQ(LeBytes::f64(w32.data(1), 256 + 8 * 127), twoChannelValue(2, 127, false));
    EXPECT_EQ(TFirstClusterRec::fromBytes(w32.header(1)).SamplePeriod, 1000);
    EXPECT_EQ(TFirstClusterRec::fromBytes(w32.header(1)).Level, 8);
}

// Frequencies and levels of instrument files round half to even (250.5 Hz is 250).
TEST(InstrumentFileSet, ImportedFiguresRoundTiesToEven)
{
    const struct {
        float upper;
        int expected;
    } uppers[] = {{250.5f, 250}, {251.5f, 252}, {250.4f, 250}, {250.6f, 251}};
    for (const auto &c : uppers) {
        Spectrum800 s;
        s.upper = c.upper;
        const TFirstClusterRec h = TFirstClusterRec::fromBytes(record("m.fft", fft800(s)).header(0));
        EXPECT_EQ(h.MaxFrequency, c.expected) << c.upper;
        ComplexSpectrum x;
        x.upper = c.upper;
        const InstrumentFileRecord r("c.fft", IFS::convertInstrumentFile(4, fftComplex(x), kDate));
        EXPECT_EQ(TFirstClusterRec::fromBytes(r.header(0)).MaxFrequency, c.expected) << c.upper;
    }

    TwoChannel spectrum;
    // An exponent of 6 gives 25 * 2^0 = 25 lines, so the top frequency is 25 * step.
    spectrum.sizeExponent = 6; // 25 lines
    spectrum.step = 0.5f;      // 12.5 Hz
    EXPECT_EQ(TFirstClusterRec::fromBytes(record("s.fft", twoChannel(spectrum)).header(0)).MaxFrequency, 12);
    spectrum.step = 1.5f; // 37.5 Hz
    // 37.5 lies between 37 and 38 and goes to the even 38, while 12.5 above goes to 12.
    EXPECT_EQ(TFirstClusterRec::fromBytes(record("s.fft", twoChannel(spectrum)).header(0)).MaxFrequency, 38);

    TwoChannel wave;
    wave.form = {0, 0, 0};
    wave.sizeExponent = 6;
    // The levels 2.5 and 3.5 become the even values 2 and 4.
    wave.level = {2.5f, 3.5f, 0.0f};
    const InstrumentFileRecord w = record("w.fft", twoChannel(wave));
    ASSERT_EQ(w.channelCount(), 2);
    EXPECT_EQ(TFirstClusterRec::fromBytes(w.header(0)).Level, 2);
    EXPECT_EQ(TFirstClusterRec::fromBytes(w.header(1)).Level, 4);
}

// Every program kind: the listed fields come out in host order, the flag bytes stay, the
// name carries the program and DATA the tolerance.
TEST(InstrumentFileSet, AlignmentProgramsConvertTheirOwnFields)
{
    const struct {
        Alignment p;
        const char *name;
        float tolerance;
    } cases[] = {
        {{.kind = 0}, "a - Alignment - Horizontal", 0},
        {{.kind = 0, .softFoot = true}, "a - Alignment - Horizontal Soft foot", 0},
        {{.kind = 1, .inch = true}, "a - Alignment - Cardan", 0},
        {{.kind = 5}, "a - Alignment - Vertical", 0},
        {{.kind = 32, .count = 6}, "a - Alignment - BoreCenterline", 0.6f},
        {{.kind = 33}, "a - Alignment - Spindle", 0},
        {{.kind = 34, .count = 3}, "a - Alignment - Straightness", 0.6f},
        {{.kind = 34, .count = 3, .straightnessTail = true}, "a - Alignment - Straightness", 0.6f},
        {{.kind = 35}, "a - Alignment - Flatness(Rectangular)", 0},
        {{.kind = 35, .circular = true}, "a - Alignment - Flatness(Circular)", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = alg(c.p);
        const InstrumentFile f = IFS::convertInstrumentFile(10, file, kDate);
        // Four-byte fields must equal alignmentValue(off), and two-byte fields must equal their
        // own offset. A field left big-endian, or swapped twice where two fields overlap, reads
        // differently.
        for (const auto &[off, width] : alignmentFieldList(c.p)) {
            if (width == 4)
                ASSERT_EQ(LeBytes::u32(f.data, off), alignmentValue(off)) << "offset " << off;
            else
                ASSERT_EQ(LeBytes::u16(f.data, off), off) << "offset " << off;
        }
        // The program-kind byte at 34 is a single byte and stays as written.
        EXPECT_EQ(LeBytes::u8(f.data, 34), c.p.kind);
        const InstrumentFileRecord r("x/a.alg", f);
        ASSERT_EQ(r.channelCount(), 1);
        EXPECT_EQ(r.type(0), 10);
        EXPECT_EQ(r.name(0), QString::fromUtf8(c.name));
        EXPECT_EQ(r.header(0).size(), alignmentLength(c.p));
        EXPECT_FLOAT_EQ(LeBytes::f32(r.data(0), 0), c.tolerance);
        // Kinds 32 and 34 carry the point count in header byte 49.
        if (c.p.kind == 32 || c.p.kind == 34) {
            EXPECT_EQ(LeBytes::u8(r.header(0), 49), c.p.count);
        }
        if (c.p.kind == 0) {
            EXPECT_EQ(LeBytes::u8(r.header(0), 84), c.p.softFoot ? 1 : 0);
        }
    }
    // The straightness tail is converted only with 7 sections of which the 7th has 429 bytes.
    Alignment single {.kind = 34, .count = 3, .straightnessTail = true};
    // A single section fails the seven-section condition, so the tail at 3671 stays big-endian and
    // reads as the byte-swapped value. Offset 57, outside the tail, is still converted.
    single.sections = {alignmentLength(single) - 36};
    const InstrumentFile f = IFS::convertInstrumentFile(10, alg(single), kDate);
    EXPECT_EQ(LeBytes::u32(f.data, 3671), qFromBigEndian<quint32>(alignmentValue(3671)));
    EXPECT_EQ(LeBytes::u32(f.data, 57), alignmentValue(57));
}

// Files cut anywhere and containers whose section tables lie: read into the zero-filled
// buffer, never past it, and still one record per file.
TEST(InstrumentFileSet, TruncatedFilesAndLyingSectionTables)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"t.tac", tac(1500)},
        {"t.irt", irt(36.6f)},
        {"b.b77", b77()},
        {"s.fft", fft800()},
        {"c.fft", fftComplex()},
        {"w.fft", twoChannel()},
        {"o.bal", bal()},
        {"n.bal", bal({.newLayout = true})},
        {"a.alg", alg({.kind = 35})},
        {"u.fld", fld(1, {"A", "B"})},
    };
    for (const auto &file : files)
        for (double part : {0.0, 0.01, 0.3, 0.5, 0.99}) {
            // At least one byte is always kept, so part 0.0 tests a one-byte file.
            const QByteArray cut = file.bytes.left(qMax<qsizetype>(1, qsizetype(file.bytes.size() * part)));
            SCOPED_TRACE(std::string(file.name) + " cut to " + std::to_string(cut.size()));
            const int kind = IFS::kindOfFileName(file.name);
            const InstrumentFile f = IFS::convertInstrumentFile(kind, cut, kDate);
            // Every cut is zero-filled up to its kind's minimum and gets the 32 extra bytes, so no
            // reader runs past the buffer.
            EXPECT_GE(f.data.size(), qMax<qsizetype>(cut.size(), IFS::minimumSize(kind)) + 32);
            const InstrumentFileRecord r(file.name, f);
            // Kind 20 is exempt from the one-channel rule.
            if (kind != 20) {
                EXPECT_GE(r.channelCount(), 1);
            }
        }
    // Section tables: lengths far beyond the file, no sections, more than fit the table.
    for (const QVector<int> &sections : {QVector<int> {60000, 60000, 60000}, QVector<int> {}, QVector<int>(40, 1000)}) {
        const QByteArray fft = container(QByteArray(400, '\x11'), sections);
        const InstrumentFile f = IFS::convertInstrumentFile(4, fft, kDate);
        EXPECT_EQ(InstrumentFileRecord("x.fft", f).channelCount() > 0, true);
        const InstrumentFile a = IFS::convertInstrumentFile(10, container(QByteArray(400, '\x22'), sections), kDate);
        // The alignment image never exceeds AlgMaximum, whatever the table claims.
        EXPECT_LE(a.imageLength, IFS::AlgMaximum);
        EXPECT_LE(InstrumentFileRecord("x.alg", a).header(0).size(), IFS::AlgMaximum);
    }
    // No sections at all: the image is taken as the whole 26061 bytes.
    EXPECT_EQ(IFS::convertInstrumentFile(10, container(QByteArray(100, '\0'), {}), kDate).imageLength, IFS::AlgMaximum);
}

TEST(InstrumentFileSet, FixtureTemplateFileMatchesTheWrittenOne)
{
    // The template file the program writes and the one written from the layout agree byte
    // for byte (set-up, sections, both CRCs).
    FftSetup s;
    RouteTemplate t;
    // The header fields are set at the offsets the template layout uses, from the same FftSetup
    // that templateFft is given.
    t.type = MeasurementTypes::code(MeasurementType::Fft);
    t.header = QByteArray(74, '\0');
    LeBytes::setU16(t.header, 64, quint16(s.upper));
    LeBytes::setU16(t.header, 20, quint16(s.lines));
    t.header[1] = char(0x80);
    t.header[2] = char(s.window);
    LeBytes::setU16(t.header, 30, quint16(s.carrier));
    const int fields[7][2] = {{24, s.input1},  {28, s.input2},    {22, s.amp1},    {26, s.amp2},
                              {32, s.trigger}, {36, s.averaging}, {34, s.averages}};
    for (const auto &fv : fields)
        LeBytes::setU16(t.header, fv[0], quint16(fv[1]));
    // Hex strings are compared so that a mismatch prints the differing bytes in readable form.
    EXPECT_EQ(templateToFftFile(t).toHex().toStdString(), templateFft(s).toHex().toStdString());
}
