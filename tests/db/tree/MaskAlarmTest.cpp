#include "GeneratedRows.h"
#include "TreeFixture.h"

#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/LeBytes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"

namespace {

class MaskAlarmTest : public TreeFixture
{
protected:
    // A spectrum mask of levels (frequencies 1, 2, ...) linked to point.
    int addMask(const NodeRef &point, const DecodedMeasurement &m, int parameter, const QVector<double> &levels)
    {
        return addSpectrumMask(module, point, m, parameter, levels);
    }
    static DecodedMeasurement fft()
    {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.lines = 400;
        p.peaks = {{20, 2.0}};
        DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
        computeMeasurementValues(m, false, false);
        return m;
    }
};

TEST(MaskAlarmRule, ExcessOverTheCommonLinesGivesTheState)
{
    const QVector<QPointF> mask {{1, 1.0}, {2, 2.0}, {3, 0.0}, {4, 1.0}};
    struct Case {
        QVector<double> levels;
        double excess;
        int state;
    };
    const Case cases[] = {
        {{1.0, 2.0, 5.0, 1.0}, 0, 1},       // equal everywhere; level 0 sets no limit
        {{1.05, 1.0}, 5, 2},                // 5 % at one line
        {{1.0, 2.21}, 10.5, 3},             // 10.5 %
        {{1.0, 2.0, 0.0, 1.0, 99.0}, 0, 1}, // lines beyond the mask are not compared
        {{1.0, 2.0, 0.0, 1.101}, 10.1, 3},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(MaskAlarm::Excess(c.levels, mask), c.excess, 1e-6);
        EXPECT_EQ(MaskAlarm::stateForExcess(MaskAlarm::Excess(c.levels, mask)), c.state);
    }
    EXPECT_EQ(MaskAlarm::Excess({5.0}, {}), 0);
}

TEST_F(MaskAlarmTest, FftComparesEachParameterWithItsOwnMask)
{
    const NodeRef point = chain("M");
    DecodedMeasurement m = fft();
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, m), 1); // no masks at all
    // Velocity 5 % over its mask at one line, acceleration well below its own.
    QVector<double> v = m.y[1];
    v.resize(m.y[1].size());
    for (double &x : v)
        x = x > 0 ? x * 1.2 : 1.0;
    v[20] = m.y[1][20] / 1.05;
    addMask(point, m, 1, v);
    QVector<double> a(m.y[0].size(), 1e9);
    addMask(point, m, 0, a);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, m), 2);
    addMask(point, m, 2, [&] {
        QVector<double> s = m.y[2];
        for (double &x : s)
            x = x > 0 ? x / 1.105 : 1.0;
        return s;
    }());
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, m), 3);
    // The stored points come back as written.
    const QVector<QPointF> pts = MaskAlarm::loadSpectrumMask(module, 1);
    ASSERT_EQ(pts.size(), v.size());
    EXPECT_FLOAT_EQ(float(pts[1].x()), 2.0f);
    EXPECT_TRUE(MaskAlarm::loadSpectrumMask(module, 999).isEmpty());
    m.isTemplate = true;
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, m), 0);
}

// A mask saved from a spectrum holds its levels as 32-bit floats; the spectrum itself is
// then neither above nor below it.
TEST_F(MaskAlarmTest, AMaskSavedFromTheSpectrumIsMetExactly)
{
    const NodeRef point = chain("Q");
    const DecodedMeasurement m = fft();
    MaskStore store(module);
    for (int p = 0; p < 3; ++p) {
        QVector<QPointF> points;
        for (qsizetype i = 0; i < m.y[p].size(); ++i)
            points << QPointF(m.x[i], m.y[p][i]);
        store.storeSpectrumMask(points, m, point.id, p, 0, QStringLiteral("as measured"));
    }
    const MaskAlarm::Finding f = MaskAlarm::Worst(module, point.id, m);
    EXPECT_EQ(f.excess, 0);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, m), 1);
}

// An envelope spectrum and a velocity spectrum of the same range and lines under one point:
// each is compared with the masks made from its own kind only.
TEST_F(MaskAlarmTest, EnvelopeAndLinearSpectraUseTheirOwnMasks)
{
    const NodeRef point = chain("E");
    const DecodedMeasurement linear = fft();
    DecodedMeasurement envelope = linear;
    envelope.integrator = Integrator::Envelope;
    const auto scaled = [](const DecodedMeasurement &m, int p, double factor) {
        QVector<QPointF> points;
        for (qsizetype i = 0; i < m.y[p].size(); ++i)
            points << QPointF(m.x[i], m.y[p][i] > 0 ? m.y[p][i] * factor : 1.0);
        return points;
    };
    MaskStore store(module);
    // The linear spectrum's mask lies far below the envelope's levels (the way a velocity
    // mask meets an envelope), and far above the linear ones: no alarm for either.
    const int linearMask = store.storeSpectrumMask(scaled(linear, 0, 10), linear, point.id, 0, 0, "lin");
    envelope.y[0].fill(1e6);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, linear), 1);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, envelope), 1);
    EXPECT_EQ(MaskLookup::findMask(module, point.id, envelope, MaskLookup::SpectrumMask, 0), 0);
    EXPECT_EQ(MaskLookup::findMask(module, point.id, linear, MaskLookup::SpectrumMask, 0), linearMask);
    // An envelope mask 20 % below the envelope alarms it, and leaves the linear one alone.
    const int envelopeMask = store.storeSpectrumMask(scaled(envelope, 0, 1 / 1.2), envelope, point.id, 0, 0, "env");
    EXPECT_EQ(MaskLookup::findMask(module, point.id, envelope, MaskLookup::SpectrumMask, 0), envelopeMask);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, envelope), 3);
    EXPECT_EQ(MaskAlarm::Evaluate(module, point.id, linear), 1);
    EXPECT_TRUE(store.info(envelopeMask)->envelope);
    EXPECT_FALSE(store.info(linearMask)->envelope);
}

} // namespace
