/*
 * Checks that MaskMeasurement::build turns a mask's description into an empty measurement of the
 * mask's type, spacing its x values and filling the mask's parameter with a small constant level.
 */
#include "db/tree/MaskStore.h"
#include "views/MaskMeasurement.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskMeasurementTest, EmptyFftAndThirdOctaveForAMask)
{
    MaskInfo fft;
    fft.dataType = MeasurementType::Fft;
    fft.parameter = 1;
    fft.lineCount = 400;
    fft.minFrequency = 0;
    fft.maxFrequency = 1000;
    const DecodedMeasurement m = MaskMeasurement::build(fft);
    ASSERT_EQ(m.x.size(), 400);
    EXPECT_DOUBLE_EQ(m.x[1], 2.5);
    EXPECT_DOUBLE_EQ(m.x[399], 997.5);
    // Only the mask's parameter (1) gets the 0.001 level; the other arrays stay at zero.
    EXPECT_EQ(m.y[1], QVector<double>(400, 0.001));
    EXPECT_EQ(m.y[0], QVector<double>(400, 0));
    EXPECT_EQ(m.lineCount, 400);
    EXPECT_EQ(m.maxFrequency, 1000);

    MaskInfo third = fft;
    third.dataType = MeasurementType::ThirdOctave;
    const DecodedMeasurement t = MaskMeasurement::build(third);
    // A third-octave mask gets 34 bands, index 2 at 6.3 Hz and the last at 8000 Hz.
    ASSERT_EQ(t.x.size(), 34);
    EXPECT_DOUBLE_EQ(t.x[2], 6.3);
    EXPECT_DOUBLE_EQ(t.x[33], 8000);
    // The range is the mask's (a mask saved from a 0-1000 Hz spectrum), so the mask of
    // the measurement is found again.
    EXPECT_EQ(t.minFrequency, 0);
    EXPECT_EQ(t.maxFrequency, 1000);
    EXPECT_EQ(t.bands, QVector<double>(34, 0.001));
    EXPECT_FALSE(t.integrator.isEnvelope());
    // The mask's envelope flag is carried into the built measurement's integrator.
    third.envelope = true;
    EXPECT_TRUE(MaskMeasurement::build(third).integrator.isEnvelope());
}

} // namespace
