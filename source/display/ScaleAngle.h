#pragma once

#include <juce_graphics/juce_graphics.h>

namespace display
{

/** The arc's ends lie 50° either side of straight up: the sine and cosine of
    50°, and how far the ends lie below the arc's top per unit radius. */
inline constexpr float kSin50 = 0.76604444f;
inline constexpr float kCos50 = 0.64278764f;
inline constexpr float kOneMinusCos50 = 0.35721236f;

/** Needle angle of a scale fraction, in radians clockwise from straight up:
    100 × f − 50 degrees, so the arc spans −50° … +50°. Fractions outside 0…1
    stay at the arc's ends; NaN, which owners never write, at the left end. */
float scaleAngle (double fraction);

/** The point at radius r and scale fraction f around the pivot (cx, cy), in
    component coordinates (y grows downwards). */
juce::Point<float> scalePoint (float cx, float cy, float r, double fraction);

}  // namespace display
