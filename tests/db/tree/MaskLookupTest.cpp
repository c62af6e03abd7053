#include "db/tree/MaskLookup.h"
#include "meas/DecodedMeasurement.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskLookupTest, UpperLineBoundByDataTypeAndLines)
{
    struct Case {
        int type, lines, bound;
    } const cases[] = {
        {MeasType::Fft, 801, 1600},     {MeasType::Fft, 800, 800},  {MeasType::Fft, 1, 400},
        {MeasType::Fft, 6400, 6400},    {MeasType::Fft, 6401, 0},   {MeasType::Fft, 0, 0},
        {MeasType::ThirdOctave, 0, 34}, {MeasType::Signal, 800, 0}, {MeasType::Apfc, 800, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaskLookup::upperLineBound(c.type, c.lines), c.bound) << c.type << " " << c.lines;
}

} // namespace
