#pragma once

#include <juce_graphics/juce_graphics.h>

/** The default typeface in bold at the given height: every small bold text
    of the interface. */
juce::Font bold (float height);

/** The laid-out tooltip text (13 px, wrapped at 320 px) in the current
    theme's text colour; the tooltip box is sized and drawn from it. */
juce::TextLayout tipLayout (const juce::String& text);
