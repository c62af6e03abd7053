/*
 * Tests encoding and decoding of FrequencySettings records. An empty record takes 37 bytes and
 * each row adds 88, and decoding a cut record keeps only its whole rows. The same tests cover the
 * conversions between speed and frequency, the rotation and bearing rows kept in step with the
 * running speed, the level of the spectrum read around a line and the percentages built on it, the
 * reading of defect bands and a criterion level over a spectrum mask. The row() helper builds a
 * row with a fixed description, so each test only sets the fields it checks.
 */
#include "db/tree/LevelTypes.h"
#include "db/tree/LinearMask.h"
#include "meas/DecodedMeasurement.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"
#include "views/FrequencySettings.h"
#include "views/SpectrumLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Defaults to a user row with coefficient 0, which suits every test that needs no bearing
// coefficient.
FrequencyRow row(double hz, int origin = FrequencyRow::User, double coefficient = 0)
{
    FrequencyRow r;
    r.description = QStringLiteral("row");
    r.frequency = hz;
    r.origin = origin;
    r.coefficient = coefficient;
    return r;
}

} // namespace

TEST(FrequencySettings, RecordSizesFollowTheRowCounts)
{
    FrequencySettings s;
    // The sizes imply 37 bytes of header and 88 per row, whatever list the row sits in: 37 + 88 =
    // 125, and 125 + 88 = 213.
    EXPECT_EQ(s.encode().size(), 37);
    s.lists[2] << row(10);
    EXPECT_EQ(s.encode().size(), 125);
    s.lists[0] << row(20);
    EXPECT_EQ(s.encode().size(), 213);
    // recordSize reads the size back out of the encoded bytes, so it must agree with the length
    // encode produced.
    EXPECT_EQ(FrequencySettings::recordSize(s.encode()), 213);
}

TEST(FrequencySettings, RoundTripRoundsAndCutsAndCountsFollowTheEditingRules)
{
    FrequencySettings s;
    s.rpm = 1500;
    s.bearingId = 7;
    s.printBearing = true;
    // The frequency keeps three decimals after the round trip, so 12.34567 decodes as 12.346.
    FrequencyRow r = row(12.34567);
    r.description = QString(60, QLatin1Char('x'));
    r.harmonics = 1; // stored and shown as none
    r.subharmonics = 3;
    r.sidebands = 1; // stays 1
    r.sidebandSpacing = 0.0125;
    r.active = false;
    // The second row checks that the origin and the bearing coefficient survive the round trip.
    s.lists[3] << r << row(5, FrequencyRow::Bearing, 3.5);
    bool complete = false;
    const FrequencySettings back = FrequencySettings::decode(s.encode(), &complete);
    EXPECT_TRUE(complete);
    EXPECT_FLOAT_EQ(float(back.rpm), 1500);
    EXPECT_EQ(back.bearingId, 7);
    EXPECT_TRUE(back.printBearing);
    ASSERT_EQ(back.lists[3].size(), 2);
    EXPECT_TRUE(back.lists[0].isEmpty());
    const FrequencyRow &b = back.lists[3][0];
    EXPECT_FLOAT_EQ(float(b.frequency), 12.346f);
    EXPECT_EQ(b.description.size(), 50);
    EXPECT_EQ(b.harmonics, 0);
    EXPECT_EQ(b.subharmonics, 3);
    EXPECT_EQ(b.sidebands, 1);
    EXPECT_FLOAT_EQ(float(b.sidebandSpacing), 0.012f); // halves to even
    EXPECT_FALSE(b.active);
    EXPECT_EQ(back.lists[3][1].origin, FrequencyRow::Bearing);
    EXPECT_FLOAT_EQ(float(back.lists[3][1].coefficient), 3.5f);
}

TEST(FrequencySettings, ShortRecordGivesTheCompleteRowsOnly)
{
    FrequencySettings s;
    s.lists[0] << row(1) << row(2);
    s.lists[1] << row(3);
    const QByteArray full = s.encode();
    struct Case {
        int size;
        int rows;
        bool complete;
    };
    // Three rows give 37 + 3 × 88 = 301 bytes. Up to 124 bytes no row is whole, from 125 one is,
    // and 300 holds two rows and part of the third. Only the full 301 bytes set complete.
    const Case cases[] = {{0, 0, false},   {20, 0, false},  {37, 0, false},  {124, 0, false},
                          {125, 1, false}, {212, 1, false}, {300, 2, false}, {301, 3, true}};
    for (const Case &c : cases) {
        bool complete = true;
        const FrequencySettings back = FrequencySettings::decode(full.left(c.size), &complete);
        EXPECT_EQ(back.rowCount(), c.rows) << c.size;
        EXPECT_EQ(complete, c.complete) << c.size;
    }
}

TEST(FrequencySettings, SpeedAndFrequencyStayConsistent)
{
    // 1000 rpm / 60 = 16.6667 is kept to three decimals, so the way back gives 16.667 × 60 =
    // 1000.02 and not 1000.
    EXPECT_DOUBLE_EQ(FrequencySettings::frequencyOfRpm(1000), 16.667);
    EXPECT_NEAR(FrequencySettings::rpmOfFrequency(16.667), 1000.02, 1e-9);
    EXPECT_EQ(FrequencySettings::frequencyOfRpm(0), 0);
    EXPECT_DOUBLE_EQ(roundTo3(0.0125), 0.012);
    EXPECT_DOUBLE_EQ(roundTo3(0.0135), 0.014);
}

TEST(FrequencySettings, RotationRowsFollowTheFrequencyAndBearingRowsKeepTheirLast)
{
    FrequencySettings s;
    // The bearing row's frequency is its coefficient times the rotation frequency, so it starts at
    // 0 here.
    s.lists[1] << row(7) << row(0, FrequencyRow::Bearing, 2.5);
    s.applyRotation(10, QStringLiteral("rotating"));
    for (const auto &list : s.lists) {
        const auto rotation = std::count_if(list.begin(), list.end(),
                                            [](const FrequencyRow &r) { return r.origin == FrequencyRow::Rotation; });
        EXPECT_EQ(rotation, 1);
    }
    // 2.5 × 10 Hz gives 25. The user row at 7 Hz is left as it is.
    EXPECT_DOUBLE_EQ(s.lists[1][1].frequency, 25);
    // A second call replaces the rotation row rather than adding one. The list grows from two rows
    // to three only because of the first call, and the bearing row moves to 2.5 × 12 = 30.
    s.applyRotation(12, QStringLiteral("rotating"));
    EXPECT_EQ(s.lists[1].size(), 3);
    EXPECT_DOUBLE_EQ(s.lists[1][2].frequency, 12);
    EXPECT_DOUBLE_EQ(s.lists[1][1].frequency, 30);
    // A zero frequency removes every rotation row but leaves the bearing row at its last value.
    s.applyRotation(0, QStringLiteral("rotating"));
    for (int i = 0; i < FrequencySettings::ListCount; ++i)
        EXPECT_EQ(s.lists[i].size(), i == 1 ? 2 : 0);
    EXPECT_DOUBLE_EQ(s.lists[1][1].frequency, 30); // left at its last frequency
}

TEST(FrequencySettings, BearingRowsFromTheActiveSingleLinesOfTheMask)
{
    LinearMask mask;
    // Of these four lines only "outer" is expected to become a row. The line built with false as
    // its last argument, the one at coefficient 1 and the one built with true as its third
    // argument give none.
    mask.lines << LinearMaskLine::make(QStringLiteral("outer"), 3.58, false, true)
               << LinearMaskLine::make(QStringLiteral("off"), 5.42, false, false)
               << LinearMaskLine::make(QStringLiteral("rotation"), 1, false, true)
               << LinearMaskLine::make(QStringLiteral("harmonics"), 2, true, true);
    FrequencySettings s;
    s.lists[0] << row(0, FrequencyRow::Bearing, 9) << row(4);
    // The bearing row of coefficient 9 does not survive. The list keeps two rows, with the new
    // bearing row last at 3.58 × 10 = 35.8 Hz.
    s.setBearingRows(0, &mask, 10);
    ASSERT_EQ(s.lists[0].size(), 2);
    EXPECT_EQ(s.lists[0][1].description, QStringLiteral("outer"));
    EXPECT_DOUBLE_EQ(s.lists[0][1].frequency, 35.8);
    // Without a mask the list keeps no bearing rows.
    s.setBearingRows(0, nullptr, 10);
    EXPECT_FALSE(s.hasBearingRows(0));
}

TEST(SpectrumLevel, NearestLineAndItsNeighboursAtTheEnds)
{
    const QVector<double> x {1, 2, 3, 4, 5};
    const QVector<double> y {1, 2, 3, 4, 8};
    struct Case {
        double hz;
        double level;
    };
    const Case cases[] = {
        {3.1, std::sqrt(4 + 9 + 16.0)},
        {99, std::sqrt(16 + 64.0)},    // beyond the last line: the last and its lower neighbour
        {-5, std::sqrt(1 + 4.0)},      // below the first line: lines 1 and 2
        {2.5, std::sqrt(1 + 4 + 9.0)}, // a tie takes the lower line
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SpectrumLevel::at(x, y, c.hz), c.level) << c.hz;
    // With no lines the level is 0 rather than an out-of-range read.
    EXPECT_EQ(SpectrumLevel::at({}, {}, 3), 0);
}

TEST(SpectrumLevel, PercentagesOfHarmonicsSubharmonicsAndSidebands)
{
    QVector<double> x, y;
    for (int j = 1; j <= 100; ++j) {
        x << j;
        y << 0;
    }
    y[9] = 1;    // 10 Hz
    y[19] = 0.5; // 20 Hz
    y[4] = 0.25; // 5 Hz
    y[11] = 0.2; // 12 Hz
    // The lines at 9 and 11 Hz are zero, so the level at 10 Hz is the 1 of that line alone.
    const double v = SpectrumLevel::at(x, y, 10);
    EXPECT_DOUBLE_EQ(v, 1);
    // The 0.5 at 20 Hz over the level 1 gives 50 %. A count of 1 covers only the fundamental, so
    // it gives 0.
    EXPECT_EQ(SpectrumLevel::harmonicPercent(x, y, 10, v, 2), 50);
    EXPECT_EQ(SpectrumLevel::harmonicPercent(x, y, 10, v, 1), 0);
    // The 0.25 at 5 Hz gives 25 %, and the 0.2 at 12 Hz, two lines above the fundamental, gives 20
    // %. A spacing of 0 gives no sideband.
    EXPECT_EQ(SpectrumLevel::subharmonicPercent(x, y, 10, v, 2), 25);
    EXPECT_EQ(SpectrumLevel::sidebandPercent(x, y, 10, v, 1, 2), 20);
    EXPECT_EQ(SpectrumLevel::sidebandPercent(x, y, 10, v, 1, 0), 0);
    EXPECT_EQ(SpectrumLevel::harmonicPercent(x, y, 10, 0, 3), 0); // level 0: no percentage
    // Halves go to even: 12.5 % -> 12, 13.5 % -> 14.
    y[19] = 0.125;
    EXPECT_EQ(SpectrumLevel::harmonicPercent(x, y, 10, v, 2), 12);
    y[19] = 0.135;
    // Here the level 1 is passed directly, and 0.135 / 1 gives 13.5 %.
    EXPECT_EQ(SpectrumLevel::harmonicPercent(x, y, 10, 1, 2), 14);
}

// The report reads bands and percentages by the rule diagnose prints: a threshold counts as
// reached at its value, the percentage is of the next threshold, and past the last one
// there is none.
TEST(DefectLevels, ReportBandAtTheThresholdsAndPastTheLast)
{
    struct Case {
        double t1, t2, t3, level;
        int band, percent;
        bool pastLast;
    };
    // With thresholds 10, 20 and 30, level 5 is 5/10 = 50 % in band 0, and level 18.17 is 18.17/20
    // = 90.85 %, giving 91 in band 1. Level 20 reaches band 2 at 20/30 = 67 %. With T2 = T1 = 10,
    // level 15 is already in band 2 at 15/30 = 50 %.
    const Case cases[] = {
        {10, 20, 30, 5, 0, 50, false},  {10, 20, 30, 10, 1, 50, false}, {10, 20, 30, 18.17, 1, 91, false},
        {10, 20, 30, 20, 2, 67, false}, {10, 20, 30, 25, 2, 83, false}, {10, 20, 30, 30, 3, -1, true},
        {10, 20, 30, 60, 3, -1, true},  {0, 20, 30, 0, 1, 0, false}, // T1 = 0: reached at once
        {10, 10, 30, 15, 2, 50, false},                              // T2 = T1: both reached together
    };
    for (const Case &c : cases) {
        LevelType t;
        t.dbm[0] = c.t1, t.dbm[1] = c.t2, t.dbm[2] = c.t3;
        const DefectLevels::ReportBand b = DefectLevels::reportBand(t, c.level);
        EXPECT_EQ(b.band, c.band) << c.level;
        EXPECT_EQ(b.percent, c.percent) << c.level;
        EXPECT_EQ(b.pastLast, c.pastLast) << c.level;
        // The report's band must match LevelType::range, so the two readings of a level never
        // disagree.
        EXPECT_EQ(b.band, t.range(c.level)) << c.level;
    }
}

TEST(DefectCalculator, CriterionZeroCapsAtHundredCriterionOneDoesNot)
{
    DecodedMeasurement m;
    m.type = MeasurementType::Fft;
    m.integrator = Integrator::First;
    m.maxFrequency = 10;
    for (int j = 1; j <= 10; ++j) {
        m.x << j;
        m.y[1] << 0;
    }
    // Index 4 is the 5 Hz line, the frequency passed to criterionLevel below.
    m.y[1][4] = 1e6; // far above a mask of 1
    // Built with no defect types, since only criterion levels are read.
    DefectCalculator calc({});
    calc.setMeasurement(&m, 1);
    QVector<QPointF> mask;
    for (int j = 1; j <= 10; ++j)
        mask << QPointF(j, 1.0);
    calc.setSpectrumMask(mask);
    EXPECT_DOUBLE_EQ(calc.criterionLevel(5, 0), 100);
    EXPECT_DOUBLE_EQ(calc.criterionLevel(5, 1), 120); // 20 log10(1e6 / 1) dB
    // Criterion 2 yields 0 here.
    EXPECT_EQ(calc.criterionLevel(5, 2), 0);
}
