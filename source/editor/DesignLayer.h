#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the window's parts: a layer over the whole 640 × 360 design, in
    the design's own pixels. Its controls and its drawing keep the one
    transform the window scales the design with, so they land on exactly the
    pixels they would as children of the design itself, at every window size
    (a part placed at an offset would add that offset to the transform and
    round differently). Clicks between its controls fall through to what
    lies below, and accessibility clients see its controls, not the layer. */
class DesignLayer : public juce::Component
{
public:
    DesignLayer();
    ~DesignLayer() override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
