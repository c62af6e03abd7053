/*
 * Checks the byte layout of both mask records and the bearing formulas built on them. Spectrum
 * masks are encoded as pairs of little-endian floats. Linear masks are a fixed header followed by
 * one fixed-size record per line. BearingGeometry supplies the defect coefficients and the
 * consistency checks, and LinearMask places its lines in hertz from rpm.
 */
#include "db/tree/LinearMask.h"
#include "db/tree/SpectrumMaskRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

TEST(SpectrumMaskRecordTest, PairsOfLittleEndianFloats)
{
    const QByteArray bytes = hex("000020410000803e0000a0410000c03f");
    EXPECT_EQ(SpectrumMaskRecord::encode({{10, 0.25}, {20, 1.5}}), bytes);
    // The two bytes after the promised two points are ignored.
    const auto points = SpectrumMaskRecord::decode(bytes + hex("ffff"), 2);
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (QVector<QPointF> {{10, 0.25}, {20, 1.5}}));
    // Fewer points than stored are read; a blob shorter than promised, or a negative
    // count, is no mask.
    EXPECT_EQ(SpectrumMaskRecord::decode(bytes, 1)->size(), 1);
    // Fifteen bytes are one short of two 8-byte pairs.
    EXPECT_FALSE(SpectrumMaskRecord::decode(bytes.left(15), 2));
    EXPECT_FALSE(SpectrumMaskRecord::decode(bytes, -1));
}

TEST(LinearMaskTest, HeaderAndLinesByteExact)
{
    LinearMask mask;
    mask.geometry = {9, 7.5, 0, 38.5, 25, 52};
    mask.lines = {{QStringLiteral("Вал"), 3.5f, true}, {QString(60, QLatin1Char('x')), 1003.5f, false}};
    const QByteArray data = mask.encode();
    // A 24-byte header, then 60 bytes for each of the two lines.
    ASSERT_EQ(data.size(), 24 + 2 * 60);
    EXPECT_EQ(data.left(24), hex("090000000000f0400000000000001a420000c84100005042"));
    QByteArray line1(60, '\0');
    line1.replace(0, 4, hex("03c2e0eb"));
    // In the first line record, only bytes 0 to 3 and 52 to 56 are non-zero; the rest is zero
    // padding.
    line1.replace(52, 5, hex("0000604001"));
    EXPECT_EQ(data.mid(24, 60), line1);
    // Names are cut to 50 characters.
    EXPECT_EQ(quint8(data[84]), 50);
    EXPECT_EQ(data.mid(84 + 51, 1), hex("00"));
    EXPECT_EQ(data.mid(84 + 52, 5), hex("00e07a4400"));

    const auto back = LinearMask::decode(data, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->geometry.z, 9);
    EXPECT_FLOAT_EQ(float(back->geometry.outer), 52.f);
    EXPECT_EQ(back->lines[0].name, QStringLiteral("Вал"));
    EXPECT_EQ(back->lines[1].name, QString(50, QLatin1Char('x')));
    EXPECT_TRUE(back->lines[1].harmonics());
    EXPECT_FALSE(back->lines[1].active);
    // The stored 1003.5 reads back as a harmonics line with coefficient 3.5, because the 1000 is
    // the harmonics marker.
    EXPECT_DOUBLE_EQ(back->lines[1].coefficient(), 3.5);

    // A blob one byte short of two records, a negative count, and a blob shorter than the header
    // with zero lines are each refused.
    EXPECT_FALSE(LinearMask::decode(data.left(24 + 60 + 59), 2));
    EXPECT_FALSE(LinearMask::decode(data, -1));
    EXPECT_FALSE(LinearMask::decode(data.left(10), 0));
}

TEST(LinearMaskTest, ZeroContactAngleGivesTheClassicalCoefficients)
{
    const BearingGeometry g {9, 7.5, 0, 38.5, 25, 52};
    const double r = 7.5 / 38.5;
    const QVector<LinearMaskLine> lines = g.lines();
    ASSERT_EQ(lines.size(), 10);
    const double expected[5] = {4.5 * (1 - r), 4.5 * (1 + r), 38.5 / 15 * (1 - r * r), (1 - r) / 2, 1};
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(lines[i].coefficient(), expected[i % 5], 1e-4) << i;
        EXPECT_EQ(lines[i].harmonics(), i >= 5) << i;
        EXPECT_EQ(lines[i].active, i < 5) << i;
    }
    EXPECT_TRUE(lines[5].name.endsWith(QStringLiteral(" (N)")));
    // A contact angle is taken in radians.
    const BearingGeometry angled {9, 7.5, 0.3, 38.5, 25, 52};
    EXPECT_NEAR(angled.outerRace(), 4.5 * (1 - r * std::cos(0.3)), 1e-9);
}

TEST(LinearMaskTest, GeometryConsistencyAndCompleteness)
{
    BearingGeometry g {9, 7.5, 0, 0, 25, 52};
    // The pitch is derived as the mean of bore and outer: (25 + 52) / 2 = 38.5.
    g.diameterChanged();
    EXPECT_DOUBLE_EQ(g.pitch, 38.5);
    g.pitch = 40;
    g.pitchChanged();
    // Changing the pitch moves the bore: 2 * 40 - 52 = 28.
    EXPECT_DOUBLE_EQ(g.inner, 28);
    EXPECT_TRUE(g.isComplete());
    struct Case {
        BearingGeometry g;
        bool complete;
    } const cases[] = {
        {{0, 7.5, 0, 38.5, 25, 52}, false}, {{9, 0, 0, 38.5, 25, 52}, false},   {{9, 7.5, 0, 0, 25, 52}, false},
        {{9, 7.5, 0, 38.5, 0, 52}, false},  {{9, 7.5, 0, 38.5, 52, 52}, false}, {{9, 7.5, 0, 38.5, 60, 52}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.g.isComplete(), c.complete);
}

TEST(LinearMaskTest, DrawnLinesFollowRpm)
{
    LinearMask mask;
    mask.lines = {{"single", 2.5f, true}, {"harmonics", 1003.5f, true}, {"off", 1.0f, false}, {"zero", 1000.f, true}};
    // rpm 600: 10 Hz rotation; single at 25 Hz, harmonics of 35 Hz from the second on.
    const QVector<LinearMask::Drawn> drawn = mask.drawnLines(600, 0, 150);
    QVector<double> hz;
    for (const auto &d : drawn)
        hz << d.hz;
    EXPECT_EQ(hz, (QVector<double> {25, 70, 105, 140}));
    EXPECT_EQ(drawn[1].line, 2);
    // Exactly 1000 reads as a single line of 1000 but draws nothing.
    EXPECT_FALSE(mask.lines[3].showsHarmonics());
    EXPECT_DOUBLE_EQ(mask.lines[3].coefficient(), 1000);
    // Between 30 and 60 Hz lies only 35 Hz, the first harmonic, which is not drawn.
    EXPECT_TRUE(mask.drawnLines(600, 30, 60).isEmpty());
    const int slots[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 0};
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(LinearMask::colourSlot(n), slots[n - 1]) << n;
}

} // namespace
