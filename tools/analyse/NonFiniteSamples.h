#pragma once

#include "Measurement.h"

#include <cstdint>
#include <string>

namespace analyse
{
// Counts the samples of decoded audio that are not numbers or infinite into
// m, and notes the frame of the first: `frames` frames of `channels`
// interleaved samples, the first of which is frame `firstFrame` of the file.
void countNonFinite (const float* interleaved, std::int64_t frames, int channels, std::int64_t firstFrame, Measurement& m) noexcept;

// "3 non-finite samples (NaN or infinite), the first at 0:02.500", for a
// measurement that has any.
std::string nonFiniteText (const Measurement& m);
}  // namespace analyse
