#pragma once

#include "shared/LoudnessNoValue.h"

#include <cmath>

// The units and gates of BS.1770 loudness, as every loudness measurement
// here uses them. Powers are mean squares of the K-weighted signal summed
// over the channels; loudness is in LUFS, differences in LU.
namespace loudnessUnits
{
// The offset that makes a 997 Hz sine of 0 dBFS in one channel read -3.01
// LUFS (the recommendation's -0.691).
constexpr double kOffset = -0.691;

// Gating blocks at or below the absolute gate never count.
constexpr double kAbsoluteGate = -70.0;

// Relative gates below the mean of the blocks above the absolute gate: the
// integrated loudness's, and the loudness range's.
constexpr double kIntegratedRelativeGate = -10.0;
constexpr double kRangeRelativeGate = -20.0;

// Powers at or below this are silence and have no loudness (-120 LUFS,
// far below the absolute gate).
constexpr double kPowerFloor = 1e-12;

// kNoValue (shared/LoudnessNoValue.h) stands for "no value": silence, too
// little audio yet, or everything gated away.

// The loudness of a power above the floor.
inline double lufsOfPower (double power) noexcept
{
    return 10.0 * std::log10 (power) + kOffset;
}

// The power whose loudness is lufs (lufsOfPower's inverse).
inline double powerOfLufs (double lufs) noexcept
{
    return std::pow (10.0, (lufs - kOffset) / 10.0);
}

// The loudness of a power, or kNoValue at or below the floor.
inline double lufsOrNoValue (double power) noexcept
{
    return power > kPowerFloor ? lufsOfPower (power) : kNoValue;
}
}  // namespace loudnessUnits
