#include "ScaleAngle.h"

#include <cmath>

namespace display
{

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kEndAngle = 50.0f * kRadiansPerDegree;
}  // namespace

float scaleAngle (double fraction)
{
    if (std::isnan (fraction) || fraction < 0.0)
        return -kEndAngle;

    if (fraction > 1.0)
        return kEndAngle;

    return static_cast<float> (100.0 * fraction - 50.0) * kRadiansPerDegree;
}

juce::Point<float> scalePoint (float cx, float cy, float r, double fraction)
{
    // Beyond the ends the fixed sine and cosine of 50° keep both ends exactly symmetric.
    if (std::isnan (fraction) || fraction < 0.0)
        return { cx - r * kSin50, cy - r * kCos50 };

    if (fraction > 1.0)
        return { cx + r * kSin50, cy - r * kCos50 };

    const auto theta = scaleAngle (fraction);
    return { cx + r * std::sin (theta), cy - r * std::cos (theta) };
}

}  // namespace display
