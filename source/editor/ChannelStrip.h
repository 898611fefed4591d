#pragma once

#include "DesignLayer.h"

#include <vector>

namespace look
{
struct Palette;
}

/** Every channel of a surround bus at a glance, where a stereo window has
    its two true-peak boxes: a cell per channel with its label, its held true
    peak and, in PPM mode, its PPM level; a leading cell names the channel
    that holds the programme's true peak and shows the programme's. Compact
    (under LUFS mode's wide dial), each cell is one line and the leading
    cell a caption. A part of the window of its own (ID "strip"), which
    paints nothing while it has no area. */
class ChannelStrip : public DesignLayer
{
public:
    ChannelStrip();
    ~ChannelStrip() override;

    struct Cell
    {
        juce::String label;     // "L", "LFE", "Ls"… or a discrete channel's number
        juce::String truePeak;  // dBTP, without the unit
        juce::Colour truePeakColour;
        juce::String ppm;  // in the PPM scale's unit; empty outside PPM mode

        bool operator== (const Cell&) const = default;
    };

    struct Content
    {
        juce::String caption;    // "TRUE PEAK", with " · " and the loudest channel's label
        juce::String programme;  // the programme's held true peak, with its unit (not in the compact strip)
        juce::Colour programmeColour;
        juce::String ppmCaption;  // the PPM row's scale and unit; empty outside PPM mode
        std::vector<Cell> cells;

        bool operator== (const Content&) const = default;
    };

    /** Where the strip lies in the design; empty: no strip (a mono or stereo bus). */
    void layOut (juce::Rectangle<int> area, bool compact);

    /** Takes what to show, and repaints when it differs from what was shown. */
    void show (Content);

    void paint (juce::Graphics&) override;

    juce::Rectangle<int> area() const noexcept { return bounds; }
    bool isCompact() const noexcept { return compactRow; }
    const Content& content() const noexcept { return shown; }

    /** Where cell `index` lies (−1: the leading cell). */
    juce::Rectangle<int> cellArea (int index) const;

    /** The lines of a cell's text, down the middle of its text area: the
        label (the leading cell's caption), the true peak and, with a PPM
        row, the PPM level (the leading cell's PPM caption). */
    static std::vector<juce::Rectangle<int>> textRows (juce::Rectangle<int> text, bool ppmRow);

private:
    juce::Rectangle<int> bounds;
    bool compactRow = false;
    Content shown;

    int leadWidth() const noexcept;
    void paintLead (juce::Graphics&, const look::Palette&, juce::Rectangle<int>) const;
    void paintCell (juce::Graphics&, const look::Palette&, const Cell&, juce::Rectangle<int>) const;
};
