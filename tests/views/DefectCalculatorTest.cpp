#include "base/OrvantaError.h"
#include "db/tree/LevelTypes.h"
#include "meas/DecodedMeasurement.h"
#include "views/DefectCalculator.h"
#include "views/DefectFormula.h"
#include "views/DefectLevels.h"
#include "views/MiddleLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An FFT velocity spectrum of n lines 1 Hz apart (line j at j Hz), all levels level.
DecodedMeasurement spectrum(int n, double level, bool envelope = false)
{
    DecodedMeasurement m;
    m.type = MeasurementType::Fft;
    m.integrator = envelope ? Integrator::Envelope : Integrator::First;
    m.maxFrequency = n;
    m.x.resize(n);
    m.y[1].fill(level, n);
    for (int j = 0; j < n; ++j)
        m.x[j] = j + 1;
    return m;
}

LevelType defect(const QString &name, const QVector<DefectFormulaLine> &lines)
{
    LevelType t;
    t.ltype = -1;
    t.name = name;
    t.lines = lines;
    t.dbm[0] = 10;
    t.dbm[1] = 20;
    t.dbm[2] = 30;
    return t;
}

// A bearing whose outer-race coefficient is 3.58 and whose rotation line is 1.
LinearMask bearing()
{
    LinearMask mask;
    mask.geometry.z = 9;
    const double k[5] = {3.58, 5.42, 2.36, 0.4, 1};
    for (double c : k)
        mask.lines << LinearMaskLine::make(QStringLiteral("line"), c, false, true);
    return mask;
}

} // namespace

TEST(DefectCalculator, LineLevelAgainstTheMaskAtTheEndsAndAboveIt)
{
    // Spectrum 0 except one line; the mask is 1 everywhere.
    struct Case {
        const char *what;
        int peakLine; // 1-based, 0: none
        double peak;
        double x;
        double level;
    };
    const Case cases[] = {
        {"20 % above at line b", 5, 1.2, 5, 20.00},
        {"250 % above is cut at 100", 5, 3.5, 5, 100},
        {"below the mask gives 0", 5, 0.5, 5, 0},
        // Beyond the last line (10): lines 9 and 10 only, line 10 carries 1.2.
        {"beyond the last line uses N-1 and N", 10, 1.2, 50, 20.00},
        {"beyond the last line: N-1 counts too", 9, 1.2, 50, 20.00},
        // Below the first line: b = 1, lines 1 and 2.
        {"below the first line uses lines 1 and 2", 2, 1.2, 0.2, 20.00},
        {"below the first line: line 3 is outside", 3, 1.2, 0.2, 0},
    };
    for (const Case &c : cases) {
        DecodedMeasurement m = spectrum(10, 0);
        if (c.peakLine)
            m.y[1][c.peakLine - 1] = c.peak;
        DefectCalculator calc({});
        calc.setMeasurement(&m, 1);
        QVector<QPointF> mask;
        for (int j = 0; j < 10; ++j)
            mask << QPointF(j + 1, 1.0);
        calc.setSpectrumMask(mask);
        EXPECT_DOUBLE_EQ(calc.lineLevel(c.x), c.level) << c.what;
    }
    // Without a mask (or with a mask point of 0) an ordinary spectrum reads 0.
    DecodedMeasurement m = spectrum(10, 5);
    DefectCalculator calc({});
    calc.setMeasurement(&m, 1);
    EXPECT_EQ(calc.lineLevel(5), 0);
    calc.setSpectrumMask(QVector<QPointF>(10, QPointF(1, 0)));
    EXPECT_EQ(calc.lineLevel(5), 0);
}

TEST(DefectCalculator, EnvelopeEqualToItsMiddleLineGivesZero)
{
    // A constant envelope spectrum equals its middle line from the first valid line on.
    DecodedMeasurement m = spectrum(64, 0.3, true);
    DefectCalculator calc({});
    calc.setMeasurement(&m, 1);
    ASSERT_EQ(calc.middleLine().size(), 64);
    EXPECT_EQ(calc.lineLevel(20), 0);
    // A tone above the background reads above 0 with the default weighting.
    m.y[1][19] = 3;
    calc.setMeasurement(&m, 1);
    EXPECT_GT(calc.lineLevel(20), 0);
}

TEST(DefectCalculator, PlaceholdersHarmonicLimitAndFaults)
{
    DecodedMeasurement m = spectrum(400, 0);
    const QVector<LevelType> types = {
        defect(QStringLiteral("outer"), {{QStringLiteral("2 x outer"), QStringLiteral("[fout]*2"), 0}}),
        defect(QStringLiteral("limited"), {{QStringLiteral("shaft"), QStringLiteral("[Fvr]"), 3}}),
        defect(QStringLiteral("broken"), {{QStringLiteral("ok"), QStringLiteral("[FVR]"), 1},
                                          {QStringLiteral("bad"), QStringLiteral("[Fvr]*(2"), 0},
                                          {QStringLiteral("after"), QStringLiteral("[Fvr]"), 1}}),
        defect(QStringLiteral("zero"), {{QStringLiteral("div"), QStringLiteral("[Fvr]/0"), 0}}),
        defect(QStringLiteral("functions"),
               {{QStringLiteral("f"), QStringLiteral("SQR(2)+ROUND(2.5)+INT(-1.5)+FRAC(1.25)+LOG(100)+[z]"), 1}}),
        defect(QStringLiteral("no text"), {{QStringLiteral("shell"), QStringLiteral("system(\"rm\")"), 1}}),
    };
    DefectCalculator calc(types);
    calc.setMeasurement(&m, 1);
    calc.setLinearMask(bearing());
    calc.setRotationFrequency(10);
    EXPECT_NEAR(calc.frequencies(0).value(0), 71.6, 1e-4);
    // An end frequency allowing 40 harmonics of 10 Hz, limited to 3.
    EXPECT_EQ(calc.harmonics(1, calc.endFrequency()), (QVector<double> {10, 20, 30}));
    // The faulty line and those after it give nothing; the lines before it stay.
    EXPECT_EQ(calc.frequencies(2), (QVector<double> {10, 0, 0}));
    ASSERT_EQ(calc.faults().size(), 2);
    EXPECT_EQ(calc.faults()[0].type, 2);
    EXPECT_EQ(calc.faults()[0].line, 1);
    EXPECT_TRUE(calc.faults()[0].text.contains(QStringLiteral("broken"))) << calc.faults()[0].text.toStdString();
    EXPECT_EQ(calc.faults()[1].type, 5);
    // A division by zero gives no line.
    EXPECT_EQ(calc.frequencies(3), (QVector<double> {0}));
    EXPECT_TRUE(calc.harmonics(3, 400).isEmpty());
    // 4 + 2 (halves to even) - 1 + 0.25 + 2 + 9 elements.
    EXPECT_NEAR(calc.frequencies(4).value(0), 16.25, 1e-12);
    // A new rotation frequency recomputes.
    calc.setRotationFrequency(20);
    EXPECT_NEAR(calc.frequencies(0).value(0), 143.2, 1e-3);
    // Without a linear mask every frequency and level is 0.
    calc.setLinearMask(std::nullopt);
    EXPECT_EQ(calc.frequencies(0), (QVector<double> {0}));
    EXPECT_EQ(calc.defectLevel(0), 0);
}

// Formulas taken over from an earlier compilation by their text: the calculator gives what
// one compiled afresh gives, whatever moved, changed, repeated or broke in the types.
TEST(DefectCalculator, FormulasKeptByTheirTextAnswerAsCompiledAfresh)
{
    DecodedMeasurement m = spectrum(400, 0);
    const auto line = [](const char *formula) {
        return DefectFormulaLine {QStringLiteral("line"), QString::fromLatin1(formula), 0};
    };
    const QVector<LevelType> before = {
        defect(QStringLiteral("a"), {line("[Fvr]"), line("[fout]*2")}),
        defect(QStringLiteral("b"), {line("3*[Fvr]")}),
        defect(QStringLiteral("c"), {line("[Fvr]*(2"), line("[Fin]")}),
    };
    const QVector<LevelType> after = {
        defect(QStringLiteral("b moved first"), {line("3*[Fvr]")}),
        defect(QStringLiteral("a changed"), {line("[Fvr]"), line("[fout]*4")}),
        defect(QStringLiteral("repeats"), {line("[Fin]"), line("[Fin]"), line("[Fvr]")}),
        defect(QStringLiteral("still broken"), {line("[Fvr]*(2"), line("[Fvr]")}),
        defect(QStringLiteral("newly broken"), {line("[Fsep]"), line("[Fvr]+")}),
    };
    const auto earlier = DefectCalculator::compile(before);
    DefectCalculator kept(DefectCalculator::compile(after, earlier.get()), currentCoefficients());
    DefectCalculator fresh(after);
    for (DefectCalculator *calc : {&kept, &fresh}) {
        calc->setMeasurement(&m, 1);
        calc->setLinearMask(bearing());
        calc->setRotationFrequency(10);
    }
    ASSERT_EQ(kept.count(), fresh.count());
    for (int i = 0; i < fresh.count(); ++i) {
        EXPECT_EQ(kept.type(i).name, fresh.type(i).name);
        EXPECT_EQ(kept.frequencies(i), fresh.frequencies(i)) << fresh.type(i).name.toStdString();
    }
    ASSERT_EQ(kept.faults().size(), fresh.faults().size());
    for (qsizetype k = 0; k < fresh.faults().size(); ++k) {
        EXPECT_EQ(kept.faults()[k].type, fresh.faults()[k].type);
        EXPECT_EQ(kept.faults()[k].line, fresh.faults()[k].line);
        EXPECT_EQ(kept.faults()[k].text, fresh.faults()[k].text);
    }
    EXPECT_EQ(fresh.faults().size(), 2);
    // Two lines of one text in one calculator evaluate apart from each other.
    EXPECT_EQ(kept.frequencies(2).value(0), kept.frequencies(2).value(1));
    EXPECT_NE(kept.frequencies(2).value(0), kept.frequencies(2).value(2));
}

TEST(DefectCalculator, DefectLevelSumsTheHarmonicsUpToTheLimit)
{
    // 1.2 on the first four harmonics of 10 Hz against a mask of 1: 20 % each.
    DecodedMeasurement m = spectrum(100, 0);
    for (int h = 1; h <= 4; ++h)
        m.y[1][h * 10 - 1] = 1.2;
    DefectCalculator calc({defect(QStringLiteral("three"), {{QStringLiteral("shaft"), QStringLiteral("[Fvr]"), 3}})});
    calc.setMeasurement(&m, 1);
    calc.setSpectrumMask(QVector<QPointF>(100, QPointF(0, 1)));
    calc.setLinearMask(bearing());
    calc.setRotationFrequency(10);
    EXPECT_NEAR(calc.defectLevel(0), std::sqrt(3 * 400.0), 1e-9);
}

TEST(DefectLevels, RefinedRpmFindsTheRotationThatExplainsTheLines)
{
    // Lines 0.25 Hz apart; the tone and harmonics sit at 25.5 Hz, the tachometer says 25 Hz.
    DecodedMeasurement m = spectrum(1600, 0);
    for (int j = 0; j < 1600; ++j)
        m.x[j] = 0.25 * (j + 1);
    m.maxFrequency = 400;
    for (int h = 1; h <= 5; ++h)
        m.y[1][int(std::lround(h * 25.5 / 0.25)) - 1] = 2;
    DefectCalculator calc({defect(QStringLiteral("shaft"), {{QStringLiteral("shaft"), QStringLiteral("[Fvr]"), 5}})});
    calc.setMeasurement(&m, 1);
    calc.setSpectrumMask(QVector<QPointF>(1600, QPointF(0, 1)));
    calc.setLinearMask(bearing());
    calc.setRotationFrequency(25);
    EXPECT_NEAR(DefectLevels::refinedRpm(calc, 1500, 3), 25.5 * 60, 1e-6);
    EXPECT_EQ(calc.rotationFrequency(), 25); // put back
    // Without a bearing every level is 0: the tachometer's speed stands.
    calc.setLinearMask(std::nullopt);
    EXPECT_EQ(DefectLevels::refinedRpm(calc, 1500, 3), 1500);
}

TEST(DefectLevels, ThresholdsReachedAndPercent)
{
    struct Case {
        double t1, t2, t3, level;
        int range;
        double percent;
    };
    const Case cases[] = {
        {10, 20, 30, 5, 0, 50},        {10, 20, 30, 10, 1, 50},
        {10, 20, 30, 45, 3, -1},       {0, 20, 30, 0, 1, 0}, // past the last threshold: no next one
        {10, 10, 30, 12, 2, 40},                             // T2 = T1: both reached together
        {0, 0, 0, 3, 3, -1},                                 // all 0: every level reaches them all
        {10, 20, 30, 18.17, 1, 90.85},                       // the percentage of the next threshold
    };
    for (const Case &c : cases) {
        LevelType t;
        t.dbm[0] = c.t1;
        t.dbm[1] = c.t2;
        t.dbm[2] = c.t3;
        EXPECT_EQ(t.range(c.level), c.range) << c.t1 << ' ' << c.t2 << ' ' << c.level;
        EXPECT_DOUBLE_EQ(DefectLevels::thresholdPercent(t, c.level), c.percent)
            << c.t1 << ' ' << c.t2 << ' ' << c.level;
    }
}

TEST(MiddleLine, ConstantSpectrumSkewQuantityAndSqueeze)
{
    const double y = 2.5;
    const int n = 50, f = 4;
    for (const MiddleLine::Params &pairs : {MiddleLine::fixed(), MiddleLine::dialogDefaults()}) {
        MiddleLine::Params p = pairs;
        p.skew = 0;
        p.squeeze = 1;
        const QVector<double> r = MiddleLine::compute(QVector<double>(n, y), f, p);
        ASSERT_EQ(r.size(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(r[i], i < f ? 0.75 * y : y, 1e-12) << i;
    }
    QVector<double> levels(n);
    for (int i = 0; i < n; ++i)
        levels[i] = 1 + (i % 7) * 0.3;
    MiddleLine::Params p = MiddleLine::fixed();
    const QVector<double> plain = MiddleLine::compute(levels, 0, p);
    // Skew s: shifted towards lower lines, the last s entries 0; s >= N: all 0.
    for (int s : {3, n, n + 5}) {
        p.skew = s;
        const QVector<double> r = MiddleLine::compute(levels, 0, p);
        for (int i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(r[i], i + s < n ? plain[i + s] : 0.0) << s << ' ' << i;
    }
    // Quantity 0: the first smoothed line.
    p = MiddleLine::fixed();
    p.passes = 0;
    const QVector<double> first = MiddleLine::compute(levels, 0, p);
    double r = levels[0];
    for (int k = 1; k < n; ++k) {
        r = p.k1 * r + p.k2 * (levels[k] + levels[k - 1]);
        EXPECT_DOUBLE_EQ(first[k], r) << k;
    }
    // Squeeze 0.5 halves the result.
    p = MiddleLine::fixed();
    p.squeeze = 0.5;
    const QVector<double> half = MiddleLine::compute(levels, 0, p);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(half[i], plain[i] * 0.5);
    // Only envelope spectra have one.
    const DecodedMeasurement ordinary = spectrum(10, 1);
    EXPECT_TRUE(MiddleLine::compute(ordinary, 1, MiddleLine::fixed()).isEmpty());
}

TEST(DefectFormulaLine, StoredLinesRoundTripAndAreCut)
{
    const QVector<DefectFormulaLine> lines = {{QStringLiteral("наружное кольцо"), QStringLiteral("2*[Fout]"), 3},
                                              {QString(300, QLatin1Char('n')), QString(300, QLatin1Char('1')), 0}};
    const QByteArray data = DefectFormulaLine::encode(lines);
    ASSERT_EQ(data.size(), 2 * 514);
    const QVector<DefectFormulaLine> back = DefectFormulaLine::decode(data + QByteArray(100, 'x'));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].name, lines[0].name);
    EXPECT_EQ(back[0].formula, lines[0].formula);
    EXPECT_EQ(back[0].harmonics, 3);
    EXPECT_EQ(back[1].name.size(), 255);
    EXPECT_EQ(back[1].formula.size(), 255);
}
