/*
 * Derives darker shades by truncated channel scaling, and the dial face's gradient, whose theme is
 * chosen by comparing the palette's address with kLight.
 */
#include "ColourScaling.h"

#include "Palette.h"

namespace look
{

juce::Colour scaledRgb (juce::Colour c, double factor)
{
    // The cast truncates: factor 0.8 turns a channel of 101 into 80.
    const auto scaled = [factor] (juce::uint8 v) { return static_cast<juce::uint8> (v * factor); };
    return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
}

juce::ColourGradient faceGradient (const Palette& p, float h)
{
    const auto light = &p == &kLight;  // the theme of this paint's palette, not read again
    const auto bottom = light ? p.face : p.face.brighter (0.35f);
    const auto top = light ? scaledRgb (p.face, 0.952381) : scaledRgb (p.face, 0.8);
    return juce::ColourGradient (bottom, 0.0f, h, top, 0.0f, 0.0f, false);
}

}  // namespace look
