/*
 * Each slot is cut from what is left of the area, so lengths past its end give shorter or empty
 * slots. A 100-wide row with lengths {60, 60} gives widths 60 and 40.
 */
#include "Slots.h"

#include <algorithm>

std::vector<juce::Rectangle<int>> cutSlots (juce::Rectangle<int> area, std::span<const int> lengths, SlotsAlong along)
{
    std::vector<juce::Rectangle<int>> slots;
    slots.reserve (lengths.size());

    for (const auto length : lengths)
        slots.push_back (along == SlotsAlong::row ? area.removeFromLeft (std::min (length, area.getWidth()))
                                                  : area.removeFromTop (std::min (length, area.getHeight())));
    return slots;
}
