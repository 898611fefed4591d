#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** The widths of texts in one font, kept between paints: measuring a text
    shapes it, which costs more than drawing it from the renderer's caches.
    Numbers repeat, so few are kept; the whole store is dropped when it
    fills up. */
class TextWidths
{
public:
    explicit TextWidths (juce::Font fontToMeasure) : font (std::move (fontToMeasure)) {}

    float of (const juce::String& text)
    {
        if (const auto known = widths.find (text); known != widths.end())
            return known->second;

        if (widths.size() >= kMaxKept)
            widths.clear();

        const auto width = juce::GlyphArrangement::getStringBounds (font, text).getWidth();
        widths.emplace (text, width);
        return width;
    }

private:
    static constexpr size_t kMaxKept = 256;

    juce::Font font;
    std::map<juce::String, float> widths;
};
