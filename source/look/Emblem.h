#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace look
{

/** The emblem's SVG text in the colours of the current theme: the hole takes
    the window background, and the gold turns bronze in the light theme. */
juce::String emblemSvg();

/** A freshly parsed emblem in the current theme's colours, or null when the
    artwork does not parse. */
std::unique_ptr<juce::Drawable> loadEmblem();

}  // namespace look
