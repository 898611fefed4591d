#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Collects what a component and its children ask to repaint, in that
    component's coordinates, where a window would collect it for its next
    paint. Set it as the component's cached image; the component owns it. */
struct RepaintedArea final : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (all); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        region.add (area);
        return false;
    }
    void releaseResources() override {}

    juce::Rectangle<int> all;
    juce::RectangleList<int> region;
};
