#pragma once

#include <juce_graphics/juce_graphics.h>

namespace look
{

/** The colour with red, green and blue multiplied by `factor` and truncated
    to whole steps, alpha kept: a darker (factor < 1) shade of the same hue. */
juce::Colour scaledRgb (juce::Colour c, double factor);

struct Palette;

/** The dial face's vertical gradient over a face h high, lighter at the
    bottom, in the palette's theme. */
juce::ColourGradient faceGradient (const Palette&, float h);

}  // namespace look
