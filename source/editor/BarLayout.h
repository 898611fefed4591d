#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>
#include <vector>

/** One item of the window's bottom bar, in the order along it. */
struct BarItem
{
    enum class Kind
    {
        button,           // a control's button
        knob,             // the calibration's or the alignment's knob
        caption,          // a caption the bar paints, e.g. "HOLD"
        calibrationText,  // where the bar paints the calibration, e.g. "−18 dBFS = 0 VU"
        gap
    };

    Kind kind;
    int width;              // design pixels along the bar
    const char* name = "";  // a control's component ID, or a caption's text
};

/** An item of the bar where it lies, in design pixels. */
struct PlacedBarItem
{
    BarItem item;
    juce::Rectangle<int> area;
};

/** The bar's items in a meter mode (a MeterMode): VU's calibration and
    hold, PPM's type, alignment and hold, each with STEREO / MONO, whose
    place the needle pairs take on a surround bus; LUFS mode's needle
    switches, RESET and ON PLAY, the true peak's hold and REPORT with its
    folder's button. */
std::vector<BarItem> barItems (int meter, bool surround);

/** Lays the items out left to right along the bar (14 … 626 × 310 … 350),
    each in a slot of its width or of what remains. A button lies 1 px in
    from its slot's sides and 6 px from its top and bottom; a knob, a
    caption and the calibration's text fill their slots. Gaps place
    nothing. */
std::vector<PlacedBarItem> layOutBar (std::span<const BarItem>);
