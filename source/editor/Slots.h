#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>
#include <vector>

/** Which way slots are cut off an area: from its left, a row of slots, or
    from its top, a column. */
enum class SlotsAlong
{
    row,
    column
};

/** Cuts one slot per length off the area, one after the other in their
    order, each as long as asked or as what remains of the area (then
    empty): the bottom bar's controls and gaps along it, a strip cell's
    lines of text down it. */
std::vector<juce::Rectangle<int>> cutSlots (juce::Rectangle<int> area, std::span<const int> lengths, SlotsAlong);
