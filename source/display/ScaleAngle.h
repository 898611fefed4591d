#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vm
{

/** Needle angle of a scale fraction, in radians clockwise from straight up:
    100 × f − 50 degrees, so the arc spans −50° … +50°. Fractions outside 0…1
    stay at the arc's ends; NaN, which owners never write, at the left end. */
float scaleAngle (double fraction);

/** The point at radius r and scale fraction f around the pivot (cx, cy), in
    component coordinates (y grows downwards). */
juce::Point<float> scalePoint (float cx, float cy, float r, double fraction);

} // namespace vm
