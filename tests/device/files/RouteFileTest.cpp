/*
 * Tests the instrument route file format: the check-word function, writing and parsing route files
 * with entry versions 1 and 2, turning templates into entries and back, rejecting bytes that are
 * not a route file, and writing one FFT template as a standalone instrument file. Most tests build
 * a RouteTemplate and convert it with templateToRouteEntry. They pack the entries with
 * WriteRouteFile, then read them back through parseRouteFile and routeEntryToTemplate. The checked
 * layout is a 256-byte header, fixed-size entries (334 bytes in version 2, 256 in version 1) and a
 * trailing two-byte big-endian check word.
 */
#include "InstrumentFixtures.h"

#include "device/files/ByteOrderConverter.h"
#include "device/files/InstrumentFileRecord.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementCodes.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Builds an FFT template whose 74-byte little-endian header holds the upper frequency at offset 64
// and the line count at offset 20; every other field is fixed, so two calls with equal upper and
// lines give equal headers whatever the point, which the round-trip checks rely on when comparing
// against a template built with an empty point.
RouteTemplate fftTemplate(const QString &point, int upper, int lines)
{
    RouteTemplate t;
    t.pointPath = point;
    t.description = QStringLiteral("Опора 1");
    t.type = MeasurementTypes::code(MeasurementType::Fft);
    t.header = QByteArray(74, '\0');
    LeBytes::setU16(t.header, 64, quint16(upper));
    LeBytes::setU16(t.header, 20, quint16(lines));
    t.header[1] = char(0x80);         // high-pass 10 Hz
    t.header[2] = 1;                  // Hanning
    LeBytes::setU16(t.header, 30, 2); // envelope carrier index
    LeBytes::setU16(t.header, 24, 0); // channel 1 input 0
    LeBytes::setU16(t.header, 28, 1); // channel 2 input 1
    LeBytes::setU16(t.header, 22, 1); // amplifier modes
    LeBytes::setU16(t.header, 26, 3);
    LeBytes::setU16(t.header, 32, 1);
    LeBytes::setU16(t.header, 36, 2);
    LeBytes::setU16(t.header, 34, 4);
    t.header[15] = 1;
    return t;
}

} // namespace

TEST(RouteFile, CrcOfKnownBytes)
{
    EXPECT_EQ(instrumentFileCrc(QByteArray(4, '\0'), 0, 4), 0);
    // A single byte 1 must give 0xA001, and byte 2 must give (0xA001 << 1) ^ 0xA001 cut to 16
    // bits, that is 0x1E003 truncated to 0xE003.
    EXPECT_EQ(instrumentFileCrc(QByteArray(1, char(1)), 0, 1), 0xA001);
    EXPECT_EQ(instrumentFileCrc(QByteArray(1, char(2)), 0, 1), quint16((0xA001 << 1) ^ 0xA001));
    EXPECT_NE(instrumentFileCrc(QByteArray("abc"), 0, 3), instrumentFileCrc(QByteArray("abd"), 0, 3));
    // Bytes beyond the buffer count as zero.
    EXPECT_EQ(instrumentFileCrc(QByteArray("ab"), 0, 10),
              instrumentFileCrc(QByteArray("ab", 2) + QByteArray(8, '\0'), 0, 10));
}

TEST(RouteFile, Version2WithThreeTemplatesRoundTrips)
{
    QVector<QByteArray> entries;
    for (int i = 0; i < 3; ++i) {
        const RouteTemplate t = fftTemplate(QStringLiteral("Завод/Цех/Маршрут/Точка %1").arg(i), 1000 * (i + 1), 400);
        // The label is the point path plus a parenthesized name; the name read back later is
        // expected to be the text inside the parentheses.
        const auto e = templateToRouteEntry(t, t.pointPath + QStringLiteral(" (Спектр %1)").arg(i), 2);
        ASSERT_TRUE(e.has_value());
        entries << *e;
    }
    const QByteArray file = WriteRouteFile(entries, 2);
    // 256 header bytes + 3 × 334 entry bytes + 2 check bytes = 1260.
    EXPECT_EQ(file.size(), 256 + 3 * 334 + 2);
    // The check word is stored big-endian in the last two bytes and covers everything before it,
    // here bytes 0 to 1257.
    EXPECT_EQ(ByteOrderConverter::be16(file, file.size() - 2), instrumentFileCrc(file, 0, 256 + 3 * 334));

    const auto parsed = parseRouteFile(file, QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->version, 2);
    ASSERT_EQ(parsed->entries.size(), 3);
    // The parsed path is the bare point path, without the name suffix.
    EXPECT_EQ(parsed->entries.at(2).path, QStringLiteral("Завод/Цех/Маршрут/Точка 2"));
    const RouteTemplate back = routeEntryToTemplate(parsed->entries.at(1).bytes, 2);
    EXPECT_EQ(back.name, QStringLiteral("Спектр 1"));
    EXPECT_EQ(back.description, QStringLiteral("Опора 1"));
    EXPECT_EQ(back.type, 4);
    // Entry 1 was built with upper 1000 × (1 + 1) = 2000, so its header must equal a fresh
    // template with 2000 and 400.
    EXPECT_EQ(back.header, fftTemplate(QString(), 2000, 400).header);

    // Cut in the middle of the third entry: the two complete ones stay.
    const auto cut = parseRouteFile(file.left(256 + 2 * 334 + 100), QDateTime());
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->entries.size(), 2);
    // 255 bytes are too short for the header, so parsing fails.
    EXPECT_FALSE(parseRouteFile(file.left(255), QDateTime()).has_value());
}

TEST(RouteFile, BytesWithoutARouteFileHeaderAreNoRouteFile)
{
    // Any 256 bytes used to pass: random bytes gave entries with binary point paths.
    QByteArray random(2000, '\0');
    // A fixed seed keeps the random bytes, and so the failure reason, the same on every run.
    QRandomGenerator rng(15);
    for (char &c : random)
        c = char(rng.bounded(256));
    // An empty entry list still gives a valid file, used as the base that each bad case alters in
    // one field.
    const QByteArray good = WriteRouteFile({}, 2);
    QByteArray headerLength = good, version = good;
    ByteOrderConverter::setBe16(headerLength, RouteFile::HeaderOffset::HeaderSize, 255);
    ByteOrderConverter::setBe32(version, RouteFile::HeaderOffset::Version, 3);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"random", random, "header length"},
        {"header length", headerLength, "header length 255 (256 expected)"},
        {"version", version, "entry version 3 (1 or 2 expected)"},
        {"short", good.left(100), "100 bytes, shorter than the 256-byte header"},
    };
    // Each case must fail, and the reason written through the out-parameter must contain the
    // expected text.
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(parseRouteFile(c.bytes, QDateTime(), &why).has_value()) << c.name;
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.name << ": " << why.toStdString();
    }
    EXPECT_TRUE(parseRouteFile(good, QDateTime()).has_value());
}

TEST(RouteFile, EntriesOfOtherTypesAndVersions)
{
    RouteTemplate t;
    t.pointPath = "P/S/R/T";
    t.type = MeasurementTypes::code(MeasurementType::Bearing);
    t.header = QByteArray(74, '\0');
    LeBytes::setU16(t.header, 0, 50);
    LeBytes::setU16(t.header, 4, quint16(-3));
    // Entry version 1 refuses a bearing template; version 2 accepts it.
    EXPECT_FALSE(templateToRouteEntry(t, "P/S/R/T (b)", 1).has_value());
    const auto e = templateToRouteEntry(t, "P/S/R/T (b)", 2);
    ASSERT_TRUE(e.has_value());
    const QByteArray file = WriteRouteFile({*e}, 2);
    // Entry fields are written big-endian; the template's little-endian word at header offset 0
    // (50) appears at entry offset 196.
    EXPECT_EQ(ByteOrderConverter::be16(file, 256 + 192), 0x82);
    EXPECT_EQ(ByteOrderConverter::be16(file, 256 + 196), 50);
    const RouteTemplate back = routeEntryToTemplate(parseRouteFile(file, QDateTime())->entries.at(0).bytes, 2);
    EXPECT_EQ(back.type, 2);
    // The signed value -3 survives the little-endian to big-endian round trip.
    EXPECT_EQ(LeBytes::i16(back.header, 4), -3);
    t.type = 5;
    // Type code 5 has no entry mapping, so conversion fails even with an empty label.
    EXPECT_FALSE(templateToRouteEntry(t, "", 2).has_value());
    // Version 1 entries are 256 bytes.
    const auto v1 = templateToRouteEntry(fftTemplate("A/B/C/D", 500, 800), "A/B/C/D (x)", 1);
    ASSERT_TRUE(v1.has_value());
    // 256 header bytes + 2 × 256 entry bytes + 2 check bytes = 770.
    EXPECT_EQ(WriteRouteFile({*v1, *v1}, 1).size(), 256 + 2 * 256 + 2);
}

TEST(RouteFile, TemplateFileReadsBackAsTwoChannelSetup)
{
    const QByteArray file = templateToFftFile(fftTemplate("P", 1000, 400));
    ASSERT_EQ(file.size(), 254);
    EXPECT_EQ(ByteOrderConverter::be16(file, 0), 3);
    // The file carries two check words: one at 246 over bytes 10 to 245, and one at 252 over bytes
    // 0 to 251.
    EXPECT_EQ(ByteOrderConverter::be16(file, 246), instrumentFileCrc(file, 10, 236));
    EXPECT_EQ(ByteOrderConverter::be16(file, 252), instrumentFileCrc(file, 0, 252));
    // Type 4 is read back by the instrument file converter and must come out in the two-channel
    // FFT layout.
    const InstrumentFile f = InstrumentFileSet::convertInstrumentFile(4, file, QDateTime());
    EXPECT_EQ(f.layout, InstrumentFileSet::FftTwoChannel);
    EXPECT_EQ(LeBytes::u8(f.data, 93), 10); // 400 lines = 25 * 2^4
    EXPECT_EQ(LeBytes::u16(f.data, 34), 400);
    EXPECT_EQ(LeBytes::u16(f.data, 88), 1000);
    EXPECT_EQ(LeBytes::u16(f.data, 64), 1000);
    EXPECT_EQ(LeBytes::u8(f.data, 112), 10);
    EXPECT_EQ(LeBytes::u8(f.data, 106), 1);
    // The name is month and day, an underscore, hours, minutes and seconds, then the number and
    // the .fft extension.
    EXPECT_EQ(templateFileName(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6)), 2), QStringLiteral("0309_140506_2.fft"));
}

// Route files written from the layout alone parse into the same templates, and the
// program's own writer produces them byte for byte (entries, header, check word).
TEST(RouteFile, WrittenFromTheLayoutParsesAndMatchesTheProgramsWriter)
{
    // No header is set here, so the fixture's defaults must give the same header as a template
    // with upper 1000 and 400 lines, as checked after parsing.
    InstrumentFixtures::RouteEntry fft;
    fft.path = QStringLiteral("Завод/Цех/Маршрут/Точка");
    fft.description = QStringLiteral("Опора 1");
    fft.name = QStringLiteral("Спектр");
    InstrumentFixtures::RouteEntry bearing;
    bearing.path = QStringLiteral("P/S/R/T");
    bearing.type = 2;
    bearing.name = QStringLiteral("b");
    bearing.header = QByteArray(74, '\0');
    LeBytes::setU16(bearing.header, 0, 50);
    LeBytes::setU16(bearing.header, 4, quint16(-3));

    const QByteArray v2 = InstrumentFixtures::routesSrc({fft, bearing, fft}, 2);
    ASSERT_EQ(v2.size(), 256 + 3 * 334 + 2);
    const auto parsed = parseRouteFile(v2, QDateTime());
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->entries.size(), 3);
    const RouteTemplate t = routeEntryToTemplate(parsed->entries.at(0).bytes, 2);
    EXPECT_EQ(t.header, fftTemplate(QString(), 1000, 400).header);
    EXPECT_EQ(t.name, QStringLiteral("Спектр"));
    const RouteTemplate b = routeEntryToTemplate(parsed->entries.at(1).bytes, 2);
    EXPECT_EQ(b.type, 2);
    EXPECT_EQ(LeBytes::i16(b.header, 4), -3);

    RouteTemplate ft = fftTemplate(fft.path, 1000, 400);
    RouteTemplate bt;
    bt.pointPath = bearing.path;
    bt.type = MeasurementTypes::code(MeasurementType::Bearing);
    bt.header = bearing.header;
    const QByteArray e1 = *templateToRouteEntry(ft, fft.path + QStringLiteral(" (Спектр)"), 2);
    const QByteArray e2 = *templateToRouteEntry(bt, bearing.path + QStringLiteral(" (b)"), 2);
    // Hex strings make a byte mismatch show up as a readable diff.
    EXPECT_EQ(WriteRouteFile({e1, e2, e1}, 2).toHex().toStdString(), v2.toHex().toStdString());
    // A version 1 file written from an empty label must still match the fixture's version 1 output
    // byte for byte.
    EXPECT_EQ(WriteRouteFile({*templateToRouteEntry(ft, QString(), 1)}, 1).toHex().toStdString(),
              InstrumentFixtures::routesSrc({fft}, 1).toHex().toStdString());
}

// The high-pass bit is the frequency in tens of Hz rounded half to even, odd meaning 10 Hz.
TEST(RouteFile, HighPassTiesRoundToEven)
{
    const struct {
        int hz;
        bool tenHz;
    } cases[] = {{2, false}, {10, true}, {5, false}, {15, false}, {25, false}, {35, false}, {14, true}};
    const QByteArray entry = *templateToRouteEntry(fftTemplate("A/B/C/D", 500, 800), "A/B/C/D (x)", 2);
    for (const auto &c : cases) {
        QByteArray e = entry;
        // The raw byte is the high-pass frequency in Hz; for example, 14 gives 1.4 tens, rounded
        // to 1 (odd, so 10 Hz), while 15 gives 1.5, rounded to even 2 (not 10 Hz).
        LeBytes::setU8(e, RouteFile::EntryOffset::FftHighPass, quint8(c.hz));
        const RouteTemplate t = routeEntryToTemplate(e, 2);
        // The 10 Hz flag read back is bit 0x80 of template header byte 1.
        EXPECT_EQ((quint8(t.header[1]) & 0x80) != 0, c.tenHz) << c.hz;
    }
}
