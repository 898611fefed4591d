#pragma once

#include <juce_graphics/juce_graphics.h>

/** One caption of the editor's bottom bar. */
struct BarLabel
{
    juce::Rectangle<int> area;
    juce::String text;
};
