#include "support/DemoMasks.h"
#include "support/TempHome.h"

#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/DemoPlant.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/VibrationSeverity.h"
#include "views/AlarmScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// The demo plant, whose spectra have no masks yet: nothing is in alarm until the motor's
// FFT spectrum ID 4 gets masks 5 % (A) and 20 % (V) below its own levels.
class AlarmScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DemoPlant::Result demo = DemoPlant::create(home.path() + QStringLiteral("Data/"), 2);
        ASSERT_TRUE(demo.error.isEmpty()) << demo.error.toStdString();
        ASSERT_GT(demo.measurements, 20);
        db.setDataFolder(demo.folder);
        ASSERT_TRUE(db.openTablesChecked());
    }

    // Masks of spectrum 4's point at its A and V levels times the factors.
    void maskBelowSpectrum4(double aFactor, double vFactor)
    {
        ASSERT_TRUE(maskBelowDemoSpectrum4(db, aFactor, vFactor));
    }

    TempHome home;
    TdmData db;
};

TEST_F(AlarmScanTest, WithoutMasksNoSpectrumIsInAlarm)
{
    TreeContext tree(db);
    const AlarmScan::Result r = AlarmScan::run(tree, {});
    EXPECT_TRUE(r.alarms.isEmpty());
    // The motor's four velocity spectra and its envelope, the catalogue's spectra of the
    // pump's point: every FFT and 1/3-octave spectrum is looked at.
    EXPECT_GE(r.spectra, 5);
}

TEST_F(AlarmScanTest, SpectraAboveTheirMasksWithStateParameterAndPath)
{
    maskBelowSpectrum4(1 / 1.05, 1 / 1.2);
    TreeContext tree(db);
    const AlarmScan::Result all = AlarmScan::run(tree, {});
    ASSERT_FALSE(all.alarms.isEmpty());
    const auto spectrum4 = std::find_if(all.alarms.begin(), all.alarms.end(),
                                        [](const AlarmScan::Alarm &a) { return a.measurement.id == 4; });
    ASSERT_NE(spectrum4, all.alarms.end());
    // V is 20 % above its mask, A 5 %: the worse one decides, state 3 above 10 %.
    EXPECT_EQ(spectrum4->state, 3);
    EXPECT_EQ(spectrum4->parameter, Quantity::Velocity);
    EXPECT_NEAR(spectrum4->excess, 20.0, 0.05);
    EXPECT_EQ(spectrum4->path, QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal "
                                              "(2024/04/01 09:20:00 - FFT V)"));
    for (int i = 1; i < all.alarms.size(); ++i)
        EXPECT_LT(all.alarms[i - 1].measurement.id, all.alarms[i].measurement.id);

    // Only one state: the list is the part of the whole list in that state.
    for (const int state : {2, 3}) {
        AlarmScan::Options o;
        o.onlyState = state;
        const AlarmScan::Result only = AlarmScan::run(tree, o);
        int expected = 0;
        for (const AlarmScan::Alarm &a : all.alarms)
            expected += a.state == state;
        EXPECT_EQ(only.alarms.size(), expected) << state;
        for (const AlarmScan::Alarm &a : only.alarms)
            EXPECT_EQ(a.state, state);
        EXPECT_EQ(only.spectra, all.spectra);
    }
}

} // namespace

namespace {

// Without masks, a machine class puts spectra into alarm by their velocity RMS over
// 10-1000 Hz: the plant's class reaches the point, the point's own class overrides it, and
// removing it gives the plant's back.
TEST_F(AlarmScanTest, MachineClassesJudgeTheOverallVelocityWithoutMasks)
{
    namespace M = DbColumns::Measurements;
    ASSERT_TRUE(db.tbMeas.locate(M::ID, 4));
    MeasurementRow row;
    row.type = db.tbMeas.value(M::TYPE).toInt();
    row.header = db.tbMeas.blob(M::HEADER);
    row.data = db.tbMeas.blob(M::DATA);
    const NodeRef point(NodeLevel::Point, db.tbMeas.value(M::PID).toInt());
    DecodedMeasurement m = MeasurementDecoder::decode(row, CoefficientTables::defaults());
    computeMeasurementValues(m, false, false);
    const double rms = VibrationSeverity::bandVelocityRms(m);
    ASSERT_GT(rms, 0);

    TreeContext tree(db);
    const NodeRef plant(NodeLevel::Factory,
                        TreeReader(db).findByName(NodeLevel::Factory, 0, QStringLiteral("North plant")).value(0));
    ASSERT_TRUE(plant.isValid());
    MachineClassStore classes(db);
    AlarmScan::Options o;
    // Class II: spectrum 4 in zone C; class IV: in zone A.
    o.limits.classes[1] = {rms * 0.5, rms * 0.9, rms * 2};
    o.limits.classes[3] = {rms * 2, rms * 3, rms * 4};
    const auto spectrum4 = [&]() -> std::optional<AlarmScan::Alarm> {
        for (const AlarmScan::Alarm &a : AlarmScan::run(tree, o).alarms)
            if (a.measurement.id == 4)
                return a;
        return std::nullopt;
    };
    EXPECT_FALSE(spectrum4());

    ASSERT_TRUE(classes.setClass(plant, 2));
    EXPECT_EQ(classes.effectiveClass(NodeRef(NodeLevel::Measurement, 4)), 2);
    std::optional<AlarmScan::Alarm> a = spectrum4();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->machineClass, 2);
    EXPECT_EQ(a->zone, 'C');
    EXPECT_EQ(a->severityState, 2);
    EXPECT_EQ(a->state, 1); // no mask: the mask state is normal
    EXPECT_EQ(a->worstState(), 2);
    EXPECT_DOUBLE_EQ(a->velocityRms, rms);

    ASSERT_TRUE(classes.setClass(point, 4));
    EXPECT_EQ(classes.ownClass(point), 4);
    EXPECT_FALSE(spectrum4());
    ASSERT_TRUE(classes.setClass(point, 0));
    EXPECT_EQ(classes.ownClass(point), 0);
    EXPECT_TRUE(spectrum4());
    EXPECT_FALSE(classes.setClass(NodeRef(NodeLevel::Measurement, 4), 1));
    EXPECT_FALSE(classes.setClass(point, 5));
}

// The stored states follow the severity limits of the settings: with the plant's class the
// spectrum is stored in zone C's state, and after the limits are moved above it,
// updateClassified stores it back as normal, with its point.
TEST_F(AlarmScanTest, StoredStatesFollowTheSeverityLimits)
{
    namespace M = DbColumns::Measurements;
    ASSERT_TRUE(db.tbMeas.locate(M::ID, 4));
    const int pointId = db.tbMeas.value(M::PID).toInt();
    MeasurementRow row;
    row.type = db.tbMeas.value(M::TYPE).toInt();
    row.header = db.tbMeas.blob(M::HEADER);
    row.data = db.tbMeas.blob(M::DATA);
    DecodedMeasurement m = MeasurementDecoder::decode(row, CoefficientTables::defaults());
    computeMeasurementValues(m, false, false);
    const double rms = VibrationSeverity::bandVelocityRms(m);
    const QString saved = settings().SeverityLimits;
    const auto restore = qScopeGuard([&] { settings().SeverityLimits = saved; });
    const auto limitsAt = [&](double ab, double bc, double cd) {
        VibrationSeverity::LimitTable t = VibrationSeverity::defaultLimitTable();
        t.classes[1] = {rms * ab, rms * bc, rms * cd};
        settings().SeverityLimits = VibrationSeverity::limitsText(t);
    };
    const auto stored = [&](DbTable &t, int id) {
        EXPECT_TRUE(t.locate(M::ID, id));
        return t.value(M::ALARM).toInt();
    };
    TreeContext tree(db);
    const NodeRef plant(NodeLevel::Factory,
                        TreeReader(db).findByName(NodeLevel::Factory, 0, QStringLiteral("North plant")).value(0));
    ASSERT_TRUE(MachineClassStore(db).setClass(plant, 2));

    const struct {
        double ab, bc, cd;
        int state;
    } cases[] = {{0.5, 0.9, 2, 2}, {2, 3, 4, 1}, {0.3, 0.5, 0.9, 3}};
    for (const auto &c : cases) {
        limitsAt(c.ab, c.bc, c.cd);
        AlarmStates states(tree);
        const AlarmStates::Result r = states.updateClassified();
        EXPECT_GT(r.evaluated, 0);
        EXPECT_EQ(stored(db.tbMeas, 4), c.state) << c.ab;
        // The point's other spectra have their own levels; it is at least as bad as 4.
        EXPECT_GE(stored(db.tbLocation, pointId), c.state) << c.ab;
        EXPECT_EQ(AlarmStates(tree).updateClassified().changed, 0) << c.ab;
    }
}

} // namespace
