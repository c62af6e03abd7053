#include "TreeFixture.h"

#include "db/tree/LinearMaskCsv.h"
#include "db/tree/MaskStore.h"

#include <cmath>
#include <numbers>

namespace {

class LinearMaskCsvTest : public TreeFixture
{
protected:
    QStringList names()
    {
        QStringList out;
        for (const MaskInfo &i : MaskStore(module).linearMasks())
            out << i.name;
        return out;
    }
};

const char Header[] = "designation,maker,z,ball_diameter,pitch_diameter,contact_angle,bore,outer_diameter,bpfo,bpfi,"
                      "bsf,ftf\n";

// Both kinds of rows give the ten lines the defect calculator reads: geometry through the
// bearing formulas with the angle in degrees, multiples as published.
TEST_F(LinearMaskCsvTest, GeometryAndMultiplesRowsGiveTheBearingLines)
{
    const QByteArray csv = QByteArray(Header)
                           + "6205,SKF,9,7.94,39.04,0,25,52,,,,\n"
                             "7205 BE,SKF,12,7.9,38.5,40,,,,,,\n"
                             "\"22210, E\",SKF,,,,,,,7.56,10.44,3.06,0.42\n"
                             "NU 206,FAG,13,,,,,,7.56,10.44,3.06,0.42\n";
    const LinearMaskCsv::Parsed p = LinearMaskCsv::parse(csv);
    ASSERT_TRUE(p.fileError.isEmpty()) << p.fileError.toStdString();
    ASSERT_TRUE(p.refused.isEmpty()) << p.refused.first().reason.toStdString();
    ASSERT_EQ(p.bearings.size(), 4);
    EXPECT_EQ(p.bearings[0].name, QStringLiteral("6205 SKF"));
    EXPECT_EQ(p.bearings[2].name, QStringLiteral("22210, E SKF"));
    EXPECT_EQ(p.bearings[2].line, 4);

    const double r = 7.9 / 38.5 * std::cos(40 * std::numbers::pi / 180);
    const double angled[5] = {6 * (1 - r), 6 * (1 + r), 38.5 / (2 * 7.9) * (1 - r * r), (1 - r) / 2, 1};
    const double published[5] = {7.56, 10.44, 3.06, 0.42, 1};
    for (const auto &[bearing, expected] : {std::pair {1, angled}, std::pair {2, published}}) {
        const LinearMask &m = p.bearings[bearing].mask;
        ASSERT_EQ(m.lines.size(), 10);
        // Harmonics lines hold 1000 + k as a 32-bit float.
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(m.lines[i].coefficient(), expected[i % 5], 1e-4) << bearing << ' ' << i;
            EXPECT_EQ(m.lines[i].harmonics(), i >= 5);
            EXPECT_EQ(m.lines[i].active, i < 5);
        }
    }
    // The angle is stored in radians, as the formulas take it.
    EXPECT_NEAR(p.bearings[1].mask.geometry.alpha, 40 * std::numbers::pi / 180, 1e-9);
    EXPECT_EQ(p.bearings[0].mask.geometry.inner, 25);
    // Z beside the multiples is kept for the defect types that count the rolling elements.
    EXPECT_EQ(p.bearings[2].mask.geometry.z, 0);
    EXPECT_EQ(p.bearings[3].mask.geometry.z, 13);
    EXPECT_NEAR(p.bearings[3].mask.lines[0].coefficient(), 7.56, 1e-5);
    EXPECT_EQ(p.bearings[3].mask.geometry.pitch, 0);
}

// Every refused row says which line and why; the rows in order are still read.
TEST_F(LinearMaskCsvTest, RefusedRowsSayWhy)
{
    const QByteArray csv = QByteArray(Header)
                           + "good,A,9,7.5,38.5,0,25,52,,,,\n"
                             "text,A,nine,7.5,38.5,,,,,,,\n"
                             "negative,A,9,-7.5,38.5,,,,,,,\n"
                             "zero,A,9,7.5,0,,,,,,,\n"
                             "outside,A,9,7.5,80,,25,52,,,,\n"
                             "half,A,9,7.5,,,,,,,,\n"
                             "GOOD,a,9,7.5,38.5,0,25,52,,,,\n"
                             ",A,9,7.5,38.5,,,,,,,\n"
                             "neither,A\n"
                             "multiples,A,,,,,,,3,5,,\n"
                             "angle,A,9,7.5,38.5,90,,,,,,\n"
                             "fraction,A,9.5,7.5,38.5,,,,,,,\n"
                             "ring,A,9,7.5,38.5,,25,,,,,\n"
                             "long,A,9,7.5,38.5,,,,,,,,,\n"
                             "zonly,A,9,,,,,,,,,\n"
                             "zfraction,A,9.5,,,,,,1,2,3,4\n";
    const LinearMaskCsv::Parsed p = LinearMaskCsv::parse(csv);
    ASSERT_EQ(p.bearings.size(), 1);
    const struct {
        int line;
        const char *needle;
    } expected[] = {
        {3, "z: \"nine\" is not a number"},
        {4, "ball_diameter: -7.5 is not above 0"},
        {5, "pitch_diameter: 0 is not above 0"},
        {6, "pitch diameter 80 mm is outside the bore 25"},
        {7, "lacks pitch_diameter"},
        {8, "same bearing as on line 2"},
        {9, "designation is empty"},
        {10, "neither the geometry nor the defect multiples"},
        {11, "lack bsf, ftf"},
        {12, "contact angle"},
        {13, "whole number"},
        {14, "give both or neither"},
        {15, "14 fields"},
        {16, "lacks ball_diameter, pitch_diameter"},
        {17, "whole number"},
    };
    ASSERT_EQ(p.refused.size(), int(std::size(expected)));
    for (int i = 0; i < p.refused.size(); ++i) {
        EXPECT_EQ(p.refused[i].line, expected[i].line) << i;
        EXPECT_TRUE(p.refused[i].reason.contains(QLatin1String(expected[i].needle)))
            << expected[i].needle << " / " << p.refused[i].reason.toStdString();
    }
}

// Files that cannot be read as a whole name what is missing; semicolon tables with a
// decimal comma (spreadsheets of many locales), Windows-1251 text and line breaks inside
// quotes are read.
TEST_F(LinearMaskCsvTest, FileLayouts)
{
    const struct {
        QByteArray csv;
        const char *error; // empty: read, one bearing
    } cases[] = {
        {"", "empty"},
        {"maker,z,ball_diameter,pitch_diameter\nA,9,7.5,38.5\n", "\"designation\""},
        {"designation,z,ball_diameter,bpfo,bpfi,bsf\nA,9,7.5,1,2,3\n", "missing: pitch_diameter"},
        {"designation;z;ball_diameter;pitch_diameter\n6205;9;7,5;38,5\n", ""},
        {"\xEF\xBB\xBF"
         "Designation\tZ\tBall diameter\tPitch-diameter\r\n6205\t9\t7.5\t38.5\r\n\r\n",
         ""},
        {"designation,z,ball_diameter,pitch_diameter\n\"62\n05\",9,7.5,38.5\n", ""},
        {"designation,z,ball_diameter,pitch_diameter\n\xCF\xCF-6205,9,7.5,38.5\n", ""},
    };
    for (const auto &c : cases) {
        const LinearMaskCsv::Parsed p = LinearMaskCsv::parse(c.csv);
        if (*c.error) {
            EXPECT_TRUE(p.fileError.contains(QLatin1String(c.error)))
                << c.csv.toStdString() << " / " << p.fileError.toStdString();
            EXPECT_TRUE(p.bearings.isEmpty());
            continue;
        }
        ASSERT_TRUE(p.fileError.isEmpty()) << p.fileError.toStdString();
        ASSERT_EQ(p.bearings.size(), 1) << c.csv.toStdString();
        EXPECT_TRUE(p.refused.isEmpty()) << p.refused.first().reason.toStdString();
        EXPECT_NEAR(p.bearings[0].mask.geometry.d, 7.5, 1e-9);
    }
    EXPECT_EQ(LinearMaskCsv::parse(cases[5].csv).bearings[0].name, QStringLiteral("62\n05"));
    EXPECT_EQ(LinearMaskCsv::parse(cases[6].csv).bearings[0].name, QStringLiteral("ПП-6205"));
}

// A bearing already in the database is skipped and kept; an error part way leaves nothing
// of the batch; what is written reads back as the same table.
TEST_F(LinearMaskCsvTest, StoreSkipsKnownBearingsAllOrNothingAndExportReadsBack)
{
    MaskStore store(module);
    LinearMask existing;
    existing.geometry = {9, 7.5, 0, 38.5, 25, 52};
    existing.lines = existing.geometry.lines();
    store.storeLinearMask(0, QStringLiteral("6205 SKF"), existing);

    const QByteArray csv = QByteArray(Header)
                           + "6205,skf,9,9,40,0,25,52,,,,\n"
                             "6206,SKF,9,9.525,46.5,15,30,62,,,,\n"
                             "22210 E,SKF,13,,,,,,7.56,10.44,3.06,0.42\n";
    LinearMaskCsv::Parsed p = LinearMaskCsv::parse(csv);
    ASSERT_EQ(p.bearings.size(), 3);

    // A mask that cannot be stored after two that can: neither of the two stays.
    QVector<LinearMaskCsv::Bearing> failing = p.bearings.mid(1);
    failing << LinearMaskCsv::Bearing {9, QStringLiteral("empty"), LinearMask()};
    EXPECT_THROW(LinearMaskCsv::store(module, failing), OrvantaError);
    EXPECT_EQ(names(), QStringList {QStringLiteral("6205 SKF")});

    const LinearMaskCsv::Stored s = LinearMaskCsv::store(module, p.bearings);
    EXPECT_EQ(s.added, 2);
    ASSERT_EQ(s.skipped.size(), 1);
    EXPECT_EQ(s.skipped[0].line, 2);
    EXPECT_EQ(names(), (QStringList {"22210 E SKF", "6205 SKF", "6206 SKF"}));
    const auto kept = store.linearMask(store.linearMasks()[1].id);
    EXPECT_NEAR(kept->geometry.d, 7.5, 1e-6);
    EXPECT_EQ(store.linearMask(store.linearMasks()[0].id)->geometry.z, 13);

    // The written table reads back to the same masks.
    const LinearMaskCsv::Parsed back = LinearMaskCsv::parse(LinearMaskCsv::write(module));
    ASSERT_TRUE(back.refused.isEmpty()) << back.refused.first().reason.toStdString();
    const QVector<MaskInfo> stored = store.linearMasks();
    ASSERT_EQ(back.bearings.size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const LinearMask a = *store.linearMask(stored[i].id), &b = back.bearings[i].mask;
        EXPECT_EQ(back.bearings[i].name, stored[i].name);
        EXPECT_EQ(a.geometry.z, b.geometry.z) << i;
        EXPECT_NEAR(a.geometry.alpha, b.geometry.alpha, 1e-6);
        EXPECT_NEAR(a.geometry.inner, b.geometry.inner, 1e-5);
        for (int n = 0; n < 10; ++n)
            EXPECT_NEAR(a.lines[n].coefficient(), b.lines[n].coefficient(), 1e-4) << i << ' ' << n;
    }
}

// A maker's whole range in one go.
TEST_F(LinearMaskCsvTest, TwoThousandRowsInOneImport)
{
    QByteArray csv = "designation,maker,z,ball_diameter,pitch_diameter,contact_angle\n";
    for (int i = 0; i < 2000; ++i)
        csv += QByteArray::number(6000 + i) + ",Maker," + QByteArray::number(7 + i % 9) + ",7.5,"
               + QByteArray::number(30 + i % 40) + "," + QByteArray::number(i % 30) + "\n";
    const LinearMaskCsv::Parsed p = LinearMaskCsv::parse(csv);
    ASSERT_TRUE(p.refused.isEmpty());
    EXPECT_EQ(LinearMaskCsv::store(module, p.bearings).added, 2000);
    EXPECT_EQ(MaskStore(module).linearMasks().size(), 2000);

    // A whole product range of 100,000 rows is read; the line of a bad row at its end is
    // still named right.
    QByteArray large = "designation;z;ball_diameter;pitch_diameter\r\n";
    for (int i = 0; i < 100000; ++i)
        large += "B" + QByteArray::number(i) + ";9;7,5;" + (i == 99999 ? "x" : "38,5") + "\r\n";
    const LinearMaskCsv::Parsed big = LinearMaskCsv::parse(large);
    EXPECT_EQ(big.bearings.size(), 99999);
    ASSERT_EQ(big.refused.size(), 1);
    EXPECT_EQ(big.refused[0].line, 100001);
    EXPECT_EQ(big.refused[0].name, QStringLiteral("B99999"));
}

} // namespace
