#include "ColourScaling.h"

namespace ui
{

juce::Colour scaledRgb (juce::Colour c, double factor)
{
    const auto scaled = [factor] (juce::uint8 v) { return static_cast<juce::uint8> (v * factor); };
    return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
}

}  // namespace ui
