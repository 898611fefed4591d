#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Size limits with a fixed shape that, when a size changes in both
    directions at once (a window manager's or a host's resize, a corner
    drag), takes the largest rectangle of that shape inside the one proposed.
    The framework's own choice may grow past it: a window resized by its
    frame would then be too small for its content. */
class FittingConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ~FittingConstrainer() override;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
};
