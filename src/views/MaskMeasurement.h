#pragma once

#include "meas/DecodedMeasurement.h"

struct MaskInfo;

// A measurement made in memory for drawing a spectrum mask from nothing: an FFT of the
// mask's line count over its frequency range, or the 34 one-third-octave bands 4 ... 8000 Hz
// with the mask's frequency range, every level 0.001 in the mask's parameter; an envelope
// mask's measurement is an envelope spectrum, so it finds its mask again.
namespace MaskMeasurement {

DecodedMeasurement build(const MaskInfo &mask);

} // namespace MaskMeasurement
