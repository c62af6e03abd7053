/*
 * Checks MaskLookup::upperLineBound. FFT line counts round up to a bound (1 gives 400, 801 gives
 * 1600), and counts above 6400 or of zero give 0. Third-octave gives 34; signal and APFC give 0.
 */
#include "db/tree/MaskLookup.h"
#include "meas/DecodedMeasurement.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskLookupTest, UpperLineBoundByDataTypeAndLines)
{
    struct Case {
        MeasurementType type;
        int lines, bound;
    } const cases[] = {
        {MeasurementType::Fft, 801, 1600},     {MeasurementType::Fft, 800, 800},  {MeasurementType::Fft, 1, 400},
        {MeasurementType::Fft, 6400, 6400},    {MeasurementType::Fft, 6401, 0},   {MeasurementType::Fft, 0, 0},
        {MeasurementType::ThirdOctave, 0, 34}, {MeasurementType::Signal, 800, 0}, {MeasurementType::Apfc, 800, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaskLookup::upperLineBound(c.type, c.lines), c.bound)
            << MeasurementTypes::code(c.type) << " " << c.lines;
}

} // namespace
