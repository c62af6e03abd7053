#include "InstrumentFixtures.h"

#include "device/files/InstrumentFileRecord.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementDecoder.h"
#include "meas/ScaledWord.h"
#include "meas/TFirstClusterRec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace Fixtures;
namespace IFS = InstrumentFileSet;

namespace {
const QDateTime kDate(QDate(2024, 5, 6), QTime(7, 8, 9));

InstrumentFileRecord record(const QString &name, const QByteArray &bytes)
{
    return InstrumentFileRecord(name, IFS::ConvertInstrumentFile(IFS::kindOfFileName(name), bytes, kDate));
}
} // namespace

TEST(Cp866, RoundTripsCyrillicAndMarksUnknown)
{
    const QString text = QStringLiteral("Насос №1 Ёж ░");
    QByteArray b;
    ASSERT_TRUE(Cp866::fromUnicode(text, &b));
    EXPECT_EQ(quint8(b[0]), 0x8D); // Н
    EXPECT_EQ(Cp866::toUnicode(b), text);
    EXPECT_FALSE(Cp866::fromUnicode(QStringLiteral("€"), &b));
    EXPECT_EQ(Cp866::fieldText(QByteArray("  AB \0junk", 10)), QStringLiteral("AB"));
}

TEST(InstrumentFileSet, ScanCollectsByCaseSensitiveMaskAndKindIgnoresCase)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/P/S/R/Pt/a.fft", fft800(10, 400, 10, 5));
    writeFile(dir.path() + "/P/S/R/Pt/b.FFT", fft800(10, 400, 10, 5));
    writeFile(dir.path() + "/P/S/R/Pt/c.txt", "x");
    writeFile(dir.path() + "/P/S/R/Pt/d e ж.tac", tac(1500));
    QStringList list;
    EXPECT_EQ(IFS::ScanInstrumentFolder(dir.path(), IFS::MeasurementMask, list), 2);
    EXPECT_TRUE(list.at(0).endsWith("a.fft"));
    EXPECT_EQ(IFS::kindOfFileName(list.at(0)), 4);
    QStringList none;
    EXPECT_EQ(IFS::ScanInstrumentFolder(dir.path(), IFS::RouteMask, none), -1);
    QStringList warnings;
    const auto files = IFS::LoadInstrumentFiles(dir.path(), list, &warnings);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(1).relativePath, QStringLiteral("P/S/R/Pt/d e ж.tac"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(InstrumentFileSet, SmallKindsConvertAndBecomeHeaders)
{
    const InstrumentFileRecord t = record("x.TAC", tac(1500.0f));
    ASSERT_EQ(t.channelCount(), 1);
    EXPECT_EQ(t.type(0), 1);
    EXPECT_NEAR(ScaledWord::read(t.header(0), 2, 4), 1500.0, 0.1);
    EXPECT_EQ(quint8(t.header(0)[15]), 3);
    EXPECT_TRUE(t.name(0).startsWith("x - "));

    const InstrumentFileRecord b = record("y.b77", b77(-5, 30, 60, 1480, 12));
    const QByteArray h = b.header(0);
    EXPECT_EQ(LeBytes::u16(h, 0), 60);
    EXPECT_EQ(LeBytes::u16(h, 2), 1480);
    EXPECT_EQ(LeBytes::u8(h, 4), 12);
    EXPECT_EQ(LeBytes::i16(h, 6), -5);
    EXPECT_EQ(LeBytes::i16(h, 8), 30);

    // Short file: zero-filled, no crash.
    const InstrumentFile s = IFS::ConvertInstrumentFile(1, QByteArray("\x00\x01", 2), kDate);
    EXPECT_EQ(s.data.size(), 10 + 32);
}

TEST(InstrumentFileSet, Spectrum800LinesBecomesOneFftRecord)
{
    const InstrumentFileRecord r = record("m.fft", fft800(400, 1000.0f, 10, 40.0f, 3));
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
    ASSERT_EQ(d.size(), 256 + 400 * 8);
    EXPECT_EQ(quint8(d[248]), 0x82);
    EXPECT_EQ(quint8(d[75]), 128); // sensitivity above 30
    EXPECT_NEAR(LeBytes::f64(d, 256 + 8 * 9), 0.10, 1e-6);
}

TEST(InstrumentFileSet, TwoChannelRecordsPerChannel)
{
    const InstrumentFileRecord r = record("w.fft", twoChannel(8, 1, true)); // 100 lines
    ASSERT_EQ(r.channelCount(), 2);
    EXPECT_TRUE(r.isChannelRecord());
    const TFirstClusterRec h1 = TFirstClusterRec::fromBytes(r.header(0));
    EXPECT_EQ(r.type(0), 4);
    EXPECT_EQ(h1.ValueCount, 100);
    EXPECT_EQ(h1.MaxFrequency, 100);
    EXPECT_EQ(h1.ChannelFlags & 0x8F, 0x80 | 0x05);
    EXPECT_FLOAT_EQ(h1.OverallLevel, 2.5f);
    EXPECT_EQ(h1.TriggerLevel, 11 * 256 + 3);
    EXPECT_NEAR(ScaledWord::decode(h1.SensMantissa, h1.SensExponent), 4.0, 1e-3);
    EXPECT_EQ(quint8(r.data(1)[249]), 1);
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(0), 256 + 8 * 2), 2.0);
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(1), 256 + 8 * 2), 3.0);

    const InstrumentFileRecord w = record("w.fft", twoChannel(6, 0, false)); // 64 samples
    ASSERT_EQ(w.channelCount(), 1);
    EXPECT_EQ(w.type(0), 6);
    EXPECT_DOUBLE_EQ(LeBytes::f64(w.data(0), 256 + 8 * 5), 105.0);
}

TEST(InstrumentFileSet, TruncatedTwoChannelLowersTheSizeExponent)
{
    // 2^10 samples announced; the file ends after about 300 of channel 1.
    const QByteArray full = twoChannel(10, 0, true);
    const QByteArray cut = full.left(8 + 240 + 2 * 300);
    const InstrumentFile f = IFS::ConvertInstrumentFile(4, cut, kDate);
    EXPECT_EQ(LeBytes::u8(f.data, 93), 8); // round(log2 300)
    const InstrumentFileRecord r("c.fft", f);
    ASSERT_GE(r.channelCount(), 1);
    EXPECT_EQ(TFirstClusterRec::fromBytes(r.header(0)).ValueCount, 256);
    EXPECT_DOUBLE_EQ(LeBytes::f64(r.data(0), 256 + 8 * 255), 100.0 + 255);
}

TEST(InstrumentFileSet, BalancingLayoutIsToldByLengthAndMark)
{
    const InstrumentFile n = IFS::ConvertInstrumentFile(7, bal(1104, true), kDate);
    EXPECT_EQ(n.layout, 1);
    EXPECT_EQ(LeBytes::u16(n.data, 0), 0xC002);
    EXPECT_EQ(LeBytes::u16(n.data, 2), 1104);
    const InstrumentFileRecord rn("n.bal", n);
    EXPECT_EQ(LeBytes::u16(rn.header(0), 0), 0xFFE9);
    EXPECT_EQ(rn.data(0).size(), 1104);

    const InstrumentFile o = IFS::ConvertInstrumentFile(7, bal(1104, false), kDate);
    EXPECT_EQ(o.layout, 0);
    const InstrumentFileRecord ro("o.bal", o);
    EXPECT_EQ(LeBytes::u16(ro.header(0), 0), 4);
    EXPECT_FLOAT_EQ(LeBytes::f32(ro.header(0), 10), 25.0f);
    ASSERT_EQ(ro.data(0).size(), 16);
    EXPECT_EQ(LeBytes::u32(ro.data(0), 12), 1003u);
}

TEST(InstrumentFileSet, AlignmentImageIsCappedAndNormalised)
{
    const InstrumentFile f = IFS::ConvertInstrumentFile(10, alg(0, 30000), kDate);
    EXPECT_EQ(f.imageLength, 26061);
    EXPECT_EQ(LeBytes::u16(f.data, 0), 2);
    EXPECT_EQ(LeBytes::u16(f.data, 6), 0xFFFF - 3); // first marker
    EXPECT_EQ(LeBytes::u8(f.data, 34), 0);
    EXPECT_EQ(LeBytes::u32(f.data, 47), 0x01020304u);
    const InstrumentFileRecord r("a.alg", f);
    EXPECT_EQ(r.header(0).size(), 26061);
    EXPECT_EQ(r.type(0), 10);
    int len = 0;
    IFS::NormaliseAlgImage(f.data, &len);
    EXPECT_EQ(len, 26061);
}

TEST(InstrumentFileSet, StoredFftImageIsRecognisedAgain)
{
    const InstrumentFile f = IFS::ConvertInstrumentFile(4, fft800(100, 400, 2, 1), kDate);
    int len = 0;
    QByteArray same = IFS::NormaliseFftImage(f.data, &len);
    EXPECT_EQ(len, 36 + 22 + 3200 + 1600);
    EXPECT_EQ(same.left(34), f.data.left(34));
    // Table-less 800-line image.
    QByteArray bare(4866, '\0');
    LeBytes::setU16(bare, 4862, 10);
    LeBytes::setF32(bare, 4858, 500.0f);
    const QByteArray fixed = IFS::NormaliseFftImage(bare, &len);
    EXPECT_EQ(len, 4866);
    EXPECT_EQ(LeBytes::u16(fixed, 2), 22);
    IFS::NormaliseFftImage(QByteArray(100, '\0'), &len);
    EXPECT_EQ(len, 3474);
}

TEST(InstrumentFileSet, FolderDescriptionNamesLevels)
{
    const InstrumentFileRecord r = record("A/upperlvl.fld", fld(1, {"Завод", "Цех", "Маршрут", ""}));
    EXPECT_EQ(r.channelCount(), 0);
    EXPECT_EQ(r.levelNames(), (QStringList{"Завод", "Цех", "Маршрут"}));
    EXPECT_EQ(record("u.fld", fld(255, {"Plant"})).levelNames(), QStringList{"Plant"});
}

TEST(InstrumentFileSet, GarbageOfEveryKindNeverCrashes)
{
    std::mt19937 rng(7);
    for (int kind : {1, 2, 4, 7, 10, 11, 20})
        for (int size : {1, 2, 7, 33, 300, 1104, 5000, 27000}) {
            QByteArray b(size, '\0');
            for (char &c : b)
                c = char(rng());
            const InstrumentFile f = IFS::ConvertInstrumentFile(kind, b, kDate);
            EXPECT_GE(f.data.size(), size);
            const InstrumentFileRecord r("g.x", f);
            for (int c = 0; c < r.channelCount(); ++c)
                EXPECT_FALSE(r.name(c).isEmpty());
            ParseRouteFile(b, kDate);
        }
}
