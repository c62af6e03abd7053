#include "meas/DecodedMeasurement.h"
#include "meas/VibrationSeverity.h"

#include <gtest/gtest.h>

using namespace VibrationSeverity;

namespace {

// Every class at values around each of its boundaries: a boundary belongs to the zone
// above it.
TEST(VibrationSeverity, ZoneOfEveryClassAroundItsBoundaries)
{
    const struct {
        MachineClass machineClass;
        double rms;
        char zone;
        int state;
    } cases[] = {
        {MachineClass::I, 0.0, 'A', 1},   {MachineClass::I, 0.70, 'A', 1},   {MachineClass::I, 0.71, 'B', 1},
        {MachineClass::I, 1.79, 'B', 1},  {MachineClass::I, 1.8, 'C', 2},    {MachineClass::I, 4.49, 'C', 2},
        {MachineClass::I, 4.5, 'D', 3},   {MachineClass::I, 100, 'D', 3},    {MachineClass::II, 1.11, 'A', 1},
        {MachineClass::II, 1.12, 'B', 1}, {MachineClass::II, 2.8, 'C', 2},   {MachineClass::II, 7.09, 'C', 2},
        {MachineClass::II, 7.1, 'D', 3},  {MachineClass::III, 1.79, 'A', 1}, {MachineClass::III, 4.49, 'B', 1},
        {MachineClass::III, 4.5, 'C', 2}, {MachineClass::III, 11.2, 'D', 3}, {MachineClass::IV, 2.79, 'A', 1},
        {MachineClass::IV, 7.09, 'B', 1}, {MachineClass::IV, 7.1, 'C', 2},   {MachineClass::IV, 17.99, 'C', 2},
        {MachineClass::IV, 18.0, 'D', 3}, {MachineClass::NotSet, 50, 0, 0},  {MachineClass::II, -1, 0, 0},
    };
    for (const auto &c : cases) {
        const char z = zone(c.rms, defaultLimits(c.machineClass));
        EXPECT_EQ(z, c.zone) << int(c.machineClass) << " " << c.rms;
        EXPECT_EQ(stateOfZone(z), c.state) << int(c.machineClass) << " " << c.rms;
    }
}

TEST(VibrationSeverity, LimitsMustRiseStrictly)
{
    const struct {
        Limits limits;
        bool valid;
    } cases[] = {
        {{0.71, 1.8, 4.5}, true},  {{1.8, 1.8, 4.5}, false}, {{2.0, 1.8, 4.5}, false}, {{0.71, 4.5, 4.5}, false},
        {{0.71, 5.0, 4.5}, false}, {{0, 1, 2}, false},       {{-1, 1, 2}, false},      {{0.5, 1, 1e9}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(validLimits(c.limits), c.valid) << c.limits.ab << " " << c.limits.bc << " " << c.limits.cd;
        if (!c.valid) {
            EXPECT_EQ(zone(1.0, c.limits), 0);
        }
    }
    for (const MachineClass m : {MachineClass::I, MachineClass::II, MachineClass::III, MachineClass::IV}) {
        EXPECT_TRUE(validLimits(defaultLimits(m)));
        EXPECT_EQ(classFromName(className(m)), m);
    }
    EXPECT_EQ(classFromName(QStringLiteral(" iii ")), MachineClass::III);

    // The settings text: the chart's table reads back; a table with a class whose limits
    // do not rise, or of the wrong shape, is refused and leaves the table as it was.
    LimitTable table;
    ASSERT_TRUE(parseLimits(limitsText(defaultLimitTable()), &table));
    EXPECT_EQ(table.of(MachineClass::III).bc, 4.5);
    EXPECT_EQ(limitsText(table), QStringLiteral("0.71/1.8/4.5;1.12/2.8/7.1;1.8/4.5/11.2;2.8/7.1/18"));
    for (const char *bad : {"0.71/1.8/4.5;1.12/2.8/7.1;1.8/4.5/11.2;2.8/7.1/7.1", "1/2/3;1/2/3;1/2/3",
                            "1/2/3;1/2/3;1/2/3;1/2/x", "1/2/3;1/2/3;1/2;1/2/3", ""}) {
        LimitTable kept = defaultLimitTable();
        kept.classes[0].ab = 0.5;
        EXPECT_FALSE(parseLimits(QString::fromLatin1(bad), &kept)) << bad;
        EXPECT_EQ(kept.classes[0].ab, 0.5) << bad;
    }
    EXPECT_EQ(limitsOfSettings(QStringLiteral("1/2/3;1/2/3;1/2/3;4/5/6")).of(MachineClass::IV).cd, 6);
    EXPECT_EQ(limitsOfSettings(QStringLiteral("nonsense")).of(MachineClass::IV).cd, 18);
    EXPECT_EQ(classFromName(QStringLiteral("V")), MachineClass::NotSet);
}

// The band takes the lines from 10 to 1000 Hz only, summed as squares; a spectrum that
// does not reach the band has no value.
TEST(VibrationSeverity, BandVelocityRmsOverTheLinesInTheBand)
{
    DecodedMeasurement m;
    m.type = MeasurementType::Fft;
    m.calculated = true;
    m.x = {5, 10, 500, 1000, 1500};
    m.y[1] = {100, 3, 4, 12, 100};
    EXPECT_DOUBLE_EQ(bandVelocityRms(m), 13.0);
    m.x = {1200, 1300};
    m.y[1] = {1, 1};
    EXPECT_EQ(bandVelocityRms(m), -1);
    m.calculated = false;
    EXPECT_EQ(bandVelocityRms(m), -1);
    m.calculated = true;
    m.type = MeasurementType::ThirdOctave;
    EXPECT_EQ(bandVelocityRms(m), -1);
    // An envelope spectrum is no vibration velocity.
    m.type = MeasurementType::Fft;
    m.x = {100};
    m.y[1] = {1};
    EXPECT_DOUBLE_EQ(bandVelocityRms(m), 1.0);
    m.integrator = Integrator::Envelope;
    EXPECT_EQ(bandVelocityRms(m), -1);
}

} // namespace
