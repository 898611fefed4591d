#pragma once

#include <juce_graphics/juce_graphics.h>

namespace look
{
struct Palette;
}

/** The miniature's readout in its text area (logical pixels): the caption
    at the top when the area is tall enough for one, and the value in the
    rest. The caption is still between paints, the value is not. */
void drawMiniatureCaption (juce::Graphics&, juce::Rectangle<int> textArea, const juce::String& caption, const look::Palette&);

void drawMiniatureValue (juce::Graphics&, juce::Rectangle<int> textArea, const juce::String& value, juce::Colour);
