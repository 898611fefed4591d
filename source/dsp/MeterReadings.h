#pragma once

#include "LargestFloat.h"
#include "LoudnessUnits.h"

#include <atomic>

// Loudness value that stands for "no value" (silence, too little audio, reset).
constexpr float kNoLoudness = (float) loudnessUnits::kNoValue;

// Nearest float to a value that may be out of float range or not a number:
// published readings are always finite.
inline float toPublished (double value, float whenNotANumber = 0.0f) noexcept
{
    constexpr double largest = kLargestFloat;

    if (! (value == value))
        return whenNotANumber;

    return (float) (value > largest ? largest : (value < -largest ? -largest : value));
}
