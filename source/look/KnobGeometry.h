#pragma once

#include <juce_graphics/juce_graphics.h>

namespace look
{

/** Where the parts of a rotary knob are drawn inside its bounds. Angles in
    radians, clockwise from twelve o'clock. */
struct KnobGeometry
{
    juce::Point<float> centre;
    float radius = 0;     // track and value arcs
    float lineWidth = 0;  // of both arcs
    float bodyRadius = 0;
    float angle = 0;  // of the current value
    juce::Point<float> pointerStart, pointerEnd;
    float pointerThickness = 0;
};

KnobGeometry knobGeometry (juce::Rectangle<int> bounds, float sliderPos, float startAngle, float endAngle);

}  // namespace look
