#include "GeneratedRows.h"
#include "TreeFixture.h"

#include "db/tree/MaskAlarm.h"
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

} // namespace
