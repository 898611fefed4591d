#pragma once

#include "FittingConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The window's sizing rules, without the window: it is shown at 75 to 300 %
    of its 640 × 360 design, in that 16:9 shape, with the design scaled as a
    whole; while it is being attached to a host's window it may grow but not
    shrink. The editor hands it sizes and screen areas and applies what it
    answers; the constrainer it keeps is the one hosts and the resize corner
    go through. */
class WindowSizing
{
public:
    WindowSizing();

    /** The size limits and the 16:9 shape. */
    FittingConstrainer& constrainer() noexcept { return shape; }

    /** The percentage of 640 × 360 a window of this size shows, rounded. */
    static int percentShown (int width, int height);

    /** The window's size at a percentage. */
    static juce::Point<int> sizeAt (int percent);

    /** The largest percentage up to the one asked for at which the window,
        with the host's or desktop's scale on top, fits the usable area. */
    static int fittedToArea (int percent, juce::Rectangle<int> usableArea, double outerScale);

    /** Where the design goes in a window of this size: scaled as a whole and
        centred when a host forces another shape, with the resize corner in
        the bottom right. Nothing for an empty window. */
    struct Placement
    {
        juce::AffineTransform content;
        juce::Rectangle<int> corner;
    };
    static std::optional<Placement> placementIn (int width, int height);

    /** Sets the constrainer's limits for a window shown at this size. */
    void applyLimits (int width, int height);

    /** Records the size the window opened at, before it was on a display. */
    void opened (juce::Point<int> size) noexcept { openingSize = size; }

    /** True the first time the window is on a display: from then on its size
        is held until it has shown for a moment or a mouse button is pressed. */
    bool arrivedOnDisplay() noexcept;

    /** True when the window still has the size it opened at. */
    bool atOpeningSize (juce::Point<int> size) const noexcept { return size == openingSize; }

    bool holdingSize() const noexcept { return holding; }
    void releaseHold() noexcept { holding = false; }

    /** The size a standalone window needs to hold the editor at these bounds:
        its own where it is large enough, grown where it is not. */
    static juce::Point<int> parentSizeHolding (juce::Point<int> parentSize, juce::Rectangle<int> editorBounds);

private:
    FittingConstrainer shape;
    juce::Point<int> openingSize;
    bool fittedOnDisplay = false;
    bool holding = false;  // while attached to the host's window: no smaller than now
};
