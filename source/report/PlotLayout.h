#pragma once

#include "ReadingRange.h"

#include <algorithm>
#include <cmath>

namespace report
{
// Where things go in a loudness plot, in pixels: the picture, the plotting
// area inside it, and the mapping of seconds and LUFS onto that area.
struct PlotLayout
{
    static constexpr int kWidth = 1200, kHeight = 480;
    static constexpr int kLeft = 64, kRight = kWidth - 24, kTop = 64, kBottom = kHeight - 64;
    static constexpr int kMarkStrip = 8;  // true-peak marks, along the plotting area's top edge

    double seconds = 1.0;                  // programme length, at the right edge
    double lowest = -60.0, highest = 0.0;  // LUFS at the bottom and top edges

    // From the values to show: the scale runs in whole 6 LU steps and holds
    // the target band and the largest momentary loudness up to the top of
    // the meter's range (loudness beyond it is drawn at the plot's top).
    static PlotLayout forProgramme (double seconds, double momentaryMax, double target, double tolerance)
    {
        PlotLayout l;
        l.seconds = seconds > 0.0 ? seconds : 1.0;
        l.highest = std::max (0.0, 6.0 * std::ceil (std::max (std::min (momentaryMax, kLoudnessTop), target + tolerance) / 6.0));
        l.lowest = std::min (-60.0, 6.0 * std::floor ((target - tolerance - 24.0) / 6.0));
        return l;
    }

    float xFor (double t) const noexcept { return (float) (kLeft + (kRight - kLeft) * std::clamp (t / seconds, 0.0, 1.0)); }

    float yFor (double lufs) const noexcept
    {
        return (float) (kBottom - (kBottom - kTop) * std::clamp ((lufs - lowest) / (highest - lowest), 0.0, 1.0));
    }
};
}  // namespace report
