/*
 * Checks TrendStack, which lays the spectra of a trend onto the grid of its finest member. The
 * tests cover grid repetition, per-member values and phases, skipped members, stopped builds, band
 * sums and cursor moves. The file also tests the free trend functions: the date-order check, the
 * limit forecast, day-number conversion and the node resource fit. The helper spectrum makes
 * synthetic FFT members whose level at line j is base + j in every parameter, so each expected
 * value can be worked out by hand.
 */
#include "meas/DecodedMeasurement.h"
#include "views/TrendStack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A spectrum of n lines up to f Hz whose level in every parameter is base + line index.
TrendStack::Member spectrum(const QString &name, int n, int f, double base, QDateTime date = {})
{
    // A fresh measurement per call, so each test can copy and change one without touching the
    // others.
    auto m = std::make_shared<DecodedMeasurement>();
    m->name = name;
    m->type = MeasurementType::Fft;
    m->creationDate = date;
    m->lineCount = n;
    m->maxFrequency = f;
    for (int j = 0; j < n; ++j) {
        // Line spacing is f / n: for example 1000 Hz over 400 lines gives 2.5 Hz, and over 800
        // lines gives 1.25 Hz.
        m->x << double(f) / n * j;
        for (auto &y : m->y)
            y << base + j;
    }
    return m;
}

} // namespace

TEST(TrendStack, CoarserSpectraRepeatTheirValuesOnTheFinestGrid)
{
    // The finest member is "c" (800 lines to 1000 Hz), so the line width is 1000 / 800 = 1.25 and
    // the reference member is index 2.
    const TrendStack stack({spectrum("a", 400, 1000, 0), spectrum("b", 400, 1000, 1000), spectrum("c", 800, 1000, 0)});
    EXPECT_DOUBLE_EQ(stack.lineWidth(), 1.25);
    EXPECT_EQ(stack.reference(), 2);
    const TrendStack::Built b = stack.build(0);
    ASSERT_EQ(b.longest, 2);
    // 799 grid points; the 800-line spectrum's last line is not plotted.
    EXPECT_EQ(b.series[2].y.size(), 799);
    EXPECT_DOUBLE_EQ(b.series[2].x[1], 1.25);
    ASSERT_EQ(b.series[0].y.size(), 799);
    for (int v = 0; v + 1 < 798; v += 2) {
        EXPECT_EQ(b.series[0].y[v], b.series[0].y[v + 1]) << v;
        // The 400-line members are twice as coarse, so each of their lines covers two grid points.
        // Grid point v holds line v / 2, whose level is v / 2 with base 0.
        EXPECT_EQ(b.series[0].y[v], v / 2) << v;
    }
    EXPECT_EQ(TrendStack::valueAt(b, 1, 3), 1001);
    EXPECT_EQ(TrendStack::valueAt(b, 1, 5000), 0);
    // Without limits the band runs over the whole grid, from 0 to 799.
    EXPECT_EQ(b.b0, 0);
    EXPECT_EQ(b.b1, 799);
}

TEST(TrendStack, MembersWithTheSameNameKeepTheirOwnValuesAndPhases)
{
    TrendStack::Member a = spectrum("pump", 100, 100, 0);
    // This member is a copy of a fresh spectrum with the same name but base 50. Its values must
    // stay apart from "pump" even though the names collide.
    auto b = std::make_shared<DecodedMeasurement>(*spectrum("pump", 100, 100, 50));
    b->phaseFlag = true;
    // The phase marker gives member 1 a phase of 37, which the test expects at grid point 4 only,
    // with 0 beside it.
    b->head.PhaseMarkers[0] = {37, 2 * 4};
    const TrendStack stack({a, b});
    const TrendStack::Built built = stack.build(1);
    EXPECT_EQ(TrendStack::valueAt(built, 0, 4), 4);
    EXPECT_EQ(TrendStack::valueAt(built, 1, 4), 54);
    EXPECT_EQ(stack.phaseAt(built, 0, 4), 0);
    EXPECT_EQ(stack.phaseAt(built, 1, 4), 37);
    EXPECT_EQ(stack.phaseAt(built, 1, 5), 0);
}

TEST(TrendStack, SpectraWithoutLinesOrFrequencyAreLeftOut)
{
    auto noLines = std::make_shared<DecodedMeasurement>(*spectrum("empty", 10, 100, 0));
    noLines->lineCount = 0;
    auto noFrequency = std::make_shared<DecodedMeasurement>(*spectrum("unknown", 10, 100, 0));
    noFrequency->maxFrequency = 0;
    const TrendStack stack({noLines, spectrum("good", 10, 100, 0), noFrequency});
    // Members with zero lines or zero maximum frequency are dropped, and their names are listed in
    // input order.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.skipped(), QStringList({"empty", "unknown"}));
    // 10 lines give 9 grid points, in the same way that 800 lines gave 799.
    EXPECT_EQ(stack.build(0).series[0].y.size(), 9);
}

TEST(TrendStack, StoppedBuildKeepsTheSeriesBuiltSoFar)
{
    const TrendStack stack({spectrum("a", 10, 100, 0), spectrum("b", 10, 100, 0), spectrum("c", 10, 100, 0)});
    // A range from -Unbounded - 1 to Unbounded means no band limit. The callback returns false at
    // member 2, so the build stops before that member.
    const TrendStack::Built b =
        stack.build(0, -TrendStack::Unbounded - 1, TrendStack::Unbounded, [](int k) { return k < 2; });
    EXPECT_FALSE(b.complete);
    EXPECT_EQ(b.series[0].y.size(), 9);
    EXPECT_EQ(b.series[1].y.size(), 9);
    EXPECT_TRUE(b.series[2].y.isEmpty());
}

TEST(TrendStack, SampleLevelSumsTheBandWhenZoomedAndEveryLineOtherwise)
{
    const TrendStack stack({spectrum("a", 100, 100, 1), spectrum("b", 100, 100, 2)});
    // The helper returns the root of the summed squares of levels base + j for j from `from` to
    // `to`, the expected band level.
    auto rootOfSquares = [](double base, int from, int to) {
        double s = 0;
        for (int j = from; j <= to; ++j)
            s += (base + j) * (base + j);
        return std::sqrt(s);
    };
    const TrendStack::Built whole = stack.build(0);
    EXPECT_EQ(whole.b0, 0);
    EXPECT_EQ(whole.b1, 99);
    EXPECT_DOUBLE_EQ(stack.sampleLevel(whole, 0), rootOfSquares(1, 0, 99));
    const TrendStack::Built zoomed = stack.build(0, 10, 20);
    EXPECT_EQ(zoomed.b0, 10);
    EXPECT_EQ(zoomed.b1, 21);
    EXPECT_DOUBLE_EQ(stack.sampleLevel(zoomed, 1), rootOfSquares(2, 10, 21));
    // The cursor stays on its line when the band start moves.
    EXPECT_EQ(TrendStack::movedCursor(15, 0, zoomed), 5);
    EXPECT_EQ(TrendStack::movedCursor(500, 0, zoomed), 10);
}

TEST(TrendStack, SortingQuestionOnlyForMembersOutOfDateOrder)
{
    const QDateTime d1(QDate(2024, 1, 1), QTime(8, 0)), d2(QDate(2024, 2, 1), QTime(8, 0));
    // Empty and single lists never need sorting, equal neighbours count as in order, and only a
    // date that goes back asks for sorting.
    EXPECT_FALSE(trendNeedsSorting({}));
    EXPECT_FALSE(trendNeedsSorting({d2}));
    EXPECT_FALSE(trendNeedsSorting({d1, d1, d2}));
    EXPECT_TRUE(trendNeedsSorting({d2, d1}));
}

TEST(TrendStack, NamesTextHoldsEachDescriptorOnce)
{
    const TrendStack stack({spectrum("a", 10, 100, 0), spectrum("b", 10, 100, 0), spectrum("c", 10, 100, 0)});
    const QStringList texts {"Pump/A (x)", "PUMP/a (X)", "Fan (y)"};
    EXPECT_EQ(stack.namesText({0, 1, 2}, [&](int k) { return texts[k]; }), "Pump/A (x)\nFan (y)");
}

TEST(TrendForecast, CrossesTheLimitTheLineHeadsFor)
{
    struct Case {
        QVector<double> y;
        double crossing;
    };
    // x = day numbers 45000, 45010; limits 0 and 10.
    for (const Case &c : {Case {{2, 4}, 45040}, Case {{8, 6}, 45040}}) {
        const TrendForecast f = forecastTrend({45000, 45010}, c.y, 0, 10);
        EXPECT_FALSE(f.flat);
        EXPECT_NEAR(f.crossing, c.crossing, 1e-6);
    }
    // A line that meets its limit ahead forecasts the crossing; one that met it before the
    // first date is beyond it since the first value beyond (a falling one: the second).
    const TrendForecast beyond = forecastTrend({45000, 45010, 45020}, {4, 6, 8}, 0, 5);
    EXPECT_NEAR(beyond.crossing, 45005, 1e-6);
    EXPECT_FALSE(beyond.alreadyBeyond);
    // With upper limit 3 the first value, 4, is already beyond it, so the line has been beyond
    // since the first date.
    const TrendForecast past = forecastTrend({45000, 45010, 45020}, {4, 6, 8}, 0, 3);
    EXPECT_TRUE(past.alreadyBeyond);
    EXPECT_EQ(past.beyondSince, 45000);
    // With lower limit 3.95 the first value, 4, is inside. The second value, 2, is the first one
    // beyond, so beyondSince is 45010.
    const TrendForecast falling = forecastTrend({45000, 45010, 45020}, {4, 2, 0.5}, 3.95, 10);
    EXPECT_TRUE(falling.alreadyBeyond);
    EXPECT_EQ(falling.beyondSince, 45010);
    // When all dates are equal there is no slope to fit. The forecast is flat, with a = 0, and
    // both x0 and the crossing stay at that date.
    const TrendForecast equalDates = forecastTrend({45000, 45000, 45000}, {1, 2, 3}, 0, 10);
    EXPECT_TRUE(equalDates.flat);
    EXPECT_EQ(equalDates.line.a, 0);
    EXPECT_EQ(equalDates.x0, 45000);
    EXPECT_EQ(equalDates.crossing, 45000);
    const QDateTime when(QDate(2024, 3, 5), QTime(12, 0));
    // A day number keeps the time of day: 12:00 survives the round trip.
    EXPECT_EQ(trendDate(trendDayNumber(when)), when);
}

TEST(NodeResource, LimitFitAndRemainingMileage)
{
    // The limit is 140 unless the flag is set and the value is non-zero, in which case the given
    // value is used.
    EXPECT_EQ(nodeResourceLimit(true, 0), 140);
    EXPECT_EQ(nodeResourceLimit(false, 50), 140);
    EXPECT_EQ(nodeResourceLimit(true, 50), 50);

    // Readings go from level 20 at mileage 100 to level 30 at mileage 200, which is 0.1 per unit.
    // The limit 50 is reached at mileage 400, which leaves 400 - 200 = 200 remaining.
    NodeResourceResult r = nodeResource({{100, 20, {}}, {200, 30, {}}}, 50);
    EXPECT_EQ(r.state, NodeResourceResult::Remaining);
    EXPECT_NEAR(r.toMileage, 400, 1e-9);
    EXPECT_EQ(r.remaining, 200);

    r = nodeResource({{100, 30, {}}, {200, 20, {}}}, 50);
    EXPECT_EQ(r.state, NodeResourceResult::Falling);

    // The fourth field false marks the second reading's mileage as missing, which stops the fit.
    r = nodeResource({{100, 30, {}}, {0, 20, {}, false}}, 50);
    EXPECT_EQ(r.state, NodeResourceResult::MileageMissing);

    // One reading gives a line with a = 30 and b = 0.
    r = nodeResource({{120, 30, {}}}, 50);
    EXPECT_EQ(r.state, NodeResourceResult::SingleMileage);
    EXPECT_EQ(r.line.a, 30);
    EXPECT_EQ(r.line.b, 0);
    EXPECT_EQ(nodeResource({}, 50).state, NodeResourceResult::NoReadings);
}
