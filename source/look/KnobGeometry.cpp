/*
 * Computes where a rotary knob's parts are drawn, from its bounds and the value's position between
 * the start and end angles.
 */
#include "KnobGeometry.h"

#include <cmath>

namespace look
{

KnobGeometry knobGeometry (juce::Rectangle<int> bounds, float sliderPos, float startAngle, float endAngle)
{
    const auto b = bounds.toFloat().reduced (2.0f);

    KnobGeometry k;
    k.centre = b.getCentre();
    k.radius = juce::jmin (b.getWidth(), b.getHeight()) / 2.0f - 1.0f;
    k.lineWidth = juce::jmax (k.radius * 0.16f, 3.0f);
    k.bodyRadius = k.radius - k.lineWidth * 0.5f - 3.0f;
    k.angle = startAngle + sliderPos * (endAngle - startAngle);

    // Sine and minus cosine put angle 0 straight up and turn clockwise on screen, where y grows
    // downward.
    const juce::Point<float> direction { std::sin (k.angle), -std::cos (k.angle) };
    k.pointerStart = k.centre + direction * (0.25f * k.bodyRadius);
    k.pointerEnd = k.centre + direction * (0.85f * k.bodyRadius);
    k.pointerThickness = juce::jmax (k.bodyRadius * 0.14f, 2.5f);
    return k;
}

}  // namespace look
