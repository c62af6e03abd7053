/*
 * Checks what PreviewSeries::build makes of generated measurements that have been decoded and
 * calculated: which series is the main one, how it is drawn, the axis scaling and the titles. It
 * also covers the FFT three-point sum, decibel conversion with mask clipping and the scaling of
 * APFC phase. A last test checks which table rows FftLevelFilter::rows keeps. The helper
 * calculated feeds every chart test, and options gives each build a parameter and one shared
 * coefficient table.
 */
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "views/FftLevelFilter.h"
#include "views/PreviewSeries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Generates a raw measurement row, decodes it with the default coefficient tables and computes its
// values with both flags false, so the builder gets the same data a shown measurement would have.
DecodedMeasurement calculated(const MeasurementGenerator::Params &p)
{
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p), CoefficientTables::defaults());
    computeMeasurementValues(m, false, false);
    return m;
}

PreviewSeries::Options options(int parameter)
{
    // The table is static so that the pointer stored in Options stays valid after this helper
    // returns; every Options made here points at this one instance.
    static const CoefficientTables tables = CoefficientTables::defaults();
    PreviewSeries::Options o;
    o.parameter = parameter;
    o.tables = &tables;
    return o;
}

TEST(PreviewSeries, EachTypeFillsItsMainSeriesWithItsKind)
{
    struct Case {
        MeasurementType type;
        int main;
        PreviewSeries::Kind kind;
        bool logX;
        const char *bottom;
    };
    // Each row gives a measurement type, the series index it should fill, the drawing kind,
    // whether the x axis is logarithmic and the bottom axis title.
    const Case cases[] = {
        {MeasurementType::ThirdOctave, PreviewSeries::ThirdOctave, PreviewSeries::Kind::Bar, true, "f"},
        {MeasurementType::Fft, PreviewSeries::Fft, PreviewSeries::Kind::Stairs, false, "f"},
        {MeasurementType::Signal, PreviewSeries::TimeFunction, PreviewSeries::Kind::Line, false, "t"},
        // The generator's APFC steps by 1/3 octave: a logarithmic axis.
        {MeasurementType::Apfc, PreviewSeries::ApfcAmplitude, PreviewSeries::Kind::Stairs, true, "f"},
    };
    for (const Case &c : cases) {
        MeasurementGenerator::Params p;
        p.type = c.type;
        const DecodedMeasurement m = calculated(p);
        // The chart is built for the parameter whose index matches the measurement's own quantity.
        const PreviewSeries::Chart chart = PreviewSeries::build(m, options(Quantities::index(m.quantity)));
        EXPECT_EQ(chart.mainSeries, c.main) << MeasurementTypes::code(c.type);
        const PreviewSeries::Series &s = chart.series[c.main];
        EXPECT_EQ(s.kind, c.kind) << MeasurementTypes::code(c.type);
        EXPECT_TRUE(s.active) << MeasurementTypes::code(c.type);
        EXPECT_GT(s.x.size(), 1) << MeasurementTypes::code(c.type);
        EXPECT_EQ(s.x.size(), s.y.size()) << MeasurementTypes::code(c.type);
        EXPECT_EQ(chart.logX, c.logX) << MeasurementTypes::code(c.type);
        EXPECT_EQ(chart.bottomAxisTitle, c.bottom) << MeasurementTypes::code(c.type);
        EXPECT_FALSE(chart.title.isEmpty());
        // No other level series is drawn.
        for (int i = 0; i <= PreviewSeries::ApfcPhase; ++i) {
            if (i != c.main && !(c.type == MeasurementType::Apfc && i == PreviewSeries::ApfcPhase)) {
                EXPECT_FALSE(chart.series[i].active) << MeasurementTypes::code(c.type) << " series " << i;
            }
        }
    }
}

TEST(PreviewSeries, FftThreePointSumUsesNeighboursAndWindowFactor)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.window = 1; // Hanning: 0.816497
    p.peaks = {{10, 3.0}, {11, 4.0}};
    const DecodedMeasurement m = calculated(p);
    PreviewSeries::Options o = options(1);
    const PreviewSeries::Chart plain = PreviewSeries::build(m, o);
    o.threePoint = true;
    const PreviewSeries::Chart three = PreviewSeries::build(m, o);
    const QVector<double> &a = m.y[1];
    const int n = int(a.size());
    ASSERT_EQ(three.series[1].y.size(), n);
    for (int j : {1, 5, 11, n}) {
        double sum = 0;
        for (int k = qMax(j - 1, 1); k <= qMin(j + 1, n); ++k)
            sum += a[k - 1] * a[k - 1];
        // The expected value is the window factor times the root of the summed squares of the line
        // and its neighbours.
        EXPECT_NEAR(three.series[1].y[j - 1], 0.816497 * std::sqrt(sum), 1e-12) << j;
        // Without threePoint the levels pass through unchanged.
        EXPECT_DOUBLE_EQ(plain.series[1].y[j - 1], a[j - 1]);
    }
}

TEST(PreviewSeries, DecibelsMaskRangeAndApfcPhaseScale)
{
    const CoefficientTables tables = CoefficientTables::defaults();
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.maxFrequency = 1000;
    const DecodedMeasurement m = calculated(p);
    PreviewSeries::Options o = options(2);
    o.decibel = true;
    // The mask points lie just below the minimum frequency, at 100 Hz, exactly at the maximum
    // frequency and just above it. Two are kept, and the second kept point is the one at the
    // maximum, so the upper bound is inclusive.
    o.mask = {{double(m.minFrequency) - 1, 1.0},
              {100, 2.0},
              {double(m.maxFrequency), 3.0},
              {double(m.maxFrequency) + 1, 4.0}};
    const PreviewSeries::Chart c = PreviewSeries::build(m, o);
    // Series 1 holds the chosen parameter's levels, which here are parameter 2's values converted
    // with that parameter's decibel factor.
    EXPECT_DOUBLE_EQ(c.series[1].y[3], tables.toDecibel(2, m.y[2][3]));
    // Mask points outside the spectrum's range are left out; levels converted too.
    ASSERT_EQ(c.series[PreviewSeries::Mask].x.size(), 2);
    EXPECT_DOUBLE_EQ(c.series[PreviewSeries::Mask].y[1], tables.toDecibel(2, 3.0));
    EXPECT_TRUE(c.series[PreviewSeries::Mask].active);
    EXPECT_EQ(c.leftAxisTitle, "dB");

    MeasurementGenerator::Params a;
    a.type = MeasurementType::Apfc;
    const DecodedMeasurement apfc = calculated(a);
    const PreviewSeries::Chart ac = PreviewSeries::build(apfc, options(0));
    // h is the ratio of the amplitude maximum to the phase maximum. It falls back to 1 when the
    // phase maximum is zero, so that no division by zero happens.
    const double h = apfc.maximum[2] != 0 ? apfc.maximum[0] / apfc.maximum[2] : 1.0;
    ASSERT_FALSE(ac.series[4].y.isEmpty());
    // The phase series is the raw phase scaled by h, so it is drawn in the amplitude's range.
    EXPECT_DOUBLE_EQ(ac.series[4].y[0], h * apfc.y[2][0]);
    EXPECT_TRUE(ac.series[3].active && ac.series[4].active);
}

TEST(FftLevelFilter, KeepsLinesWithinThresholdOfTheHighest)
{
    const CoefficientTables tables = CoefficientTables::defaults();
    MeasurementTable t = MeasurementTable::gridData();
    // Velocity levels a factor 10 apart: 20 dB per step with the built-in factor.
    const double v[] = {1.0, 10.0, 100.0, 0.0, 50.0};
    for (double x : v) {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("V"), x);
    }
    // This sixth row has no V value, so it tests how the filter handles a missing level.
    t.appendRow(); // no value
    const double top = tables.toDecibel(1, 100.0);
    // step is the decibel gap between levels 100 and 10, so a threshold of step reaches exactly
    // down to the 10 row.
    const double step = top - tables.toDecibel(1, 10.0);
    ASSERT_GT(step, 0);
    // A threshold of 0 turns the filter off, and all six rows come back, including the empty one.
    EXPECT_EQ(FftLevelFilter::rows(t, 1, 0, tables).size(), 6);  // off
    // Parameter 5 has no column in this table, so nothing is filtered.
    EXPECT_EQ(FftLevelFilter::rows(t, 5, 10, tables).size(), 6); // no quantity
    // Just under one step only the top row (100) and the 50 row pass. The 10, 1, 0 and empty rows
    // drop out.
    EXPECT_EQ(FftLevelFilter::rows(t, 1, step - 0.01, tables), (QVector<int> {2, 4}));
    // At exactly one step the 10 row is kept as well, so the threshold is inclusive.
    EXPECT_EQ(FftLevelFilter::rows(t, 1, step, tables), (QVector<int> {1, 2, 4}));
}

} // namespace
