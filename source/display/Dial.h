#pragma once

#include "MeterScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui
{
struct Palette;
struct DialLayout;
}  // namespace ui

/** An analogue needle meter face: one scale as a 100° arc with ticks and
    labels, up to four needles and a strip along the bottom with either a
    channel and scale label or a row of numeric readouts.

    The owner writes the fields on the message thread (needle positions are
    scale fractions, see MeterScales.h) and calls repaint() after changing
    them; setReadouts() repaints by itself, only on a real change. With mini
    set it draws the small text-less face used inside the host's panels.
*/
class Dial : public juce::Component,
             public juce::TooltipClient
{
public:
    /** One readout column of the strip. */
    struct Readout
    {
        juce::String caption;  // small text above the number, e.g. "TRUE PEAK"
        juce::String value;    // the number as text
        juce::String unit;     // e.g. "dBTP", "LUFS"
        juce::Colour colour;   // of the number

        // An optional second line under the number: a small caption, e.g.
        // "MAX", and a smaller number. When any readout has one, the strip
        // grows to hold a second line in every column.
        juce::String detailCaption = {};
        juce::String detail = {};
        juce::Colour detailColour = {};

        juce::String tooltip = {};  // for the column; may be bilingual (ui::tip)

        bool hasDetail() const { return detailCaption.isNotEmpty() || detail.isNotEmpty(); }

        bool operator== (const Readout&) const = default;
    };

    ~Dial() override;

    /** Replaces the readouts and repaints, unless the list equals the current one. */
    void setReadouts (std::vector<Readout> newReadouts);

    void paint (juce::Graphics&) override;

    /** The tooltip of the readout column under the mouse. */
    juce::String getTooltip() override;

    /** The tooltip of the readout column at a point of the component; empty
        above the strip, without readouts and on the miniature face. */
    juce::String tooltipAt (juce::Point<int>) const;

    /** Paints as paint() does, in the palette given: a caller that paints
        more than the dial around it reads the palette once for all of it. */
    void paintWith (juce::Graphics&, const ui::Palette&);

    int scale = vm::kScaleVu;  // a vm::DialScale
    double needle = 0;         // primary needle (LUFS: short-term)
    double ghost = 0;          // hold needle
    double momentary = 0;      // LUFS momentary needle
    bool showGhost = false;    // drawn only when more than 0.002 above the needle
    bool showMomentary = false;
    bool showNeedle = true;
    bool showIntegrated = false;
    double integrated = 0;          // LUFS integrated needle
    juce::String channelLabel;      // left of the strip: "L", "R"
    juce::String scaleLabel;        // right of the strip: "VU", "EBU", "BBC", "DIN"
    std::vector<Readout> readouts;  // empty: the strip shows the two labels
    bool mini = false;              // draw the miniature face

private:
    void paintFullFace (juce::Graphics&, const ui::Palette&);
    void paintFullScale (juce::Graphics&, const ui::Palette&, const ui::DialLayout&, int shown) const;
    void paintStripLabels (juce::Graphics&, const ui::Palette&, const ui::DialLayout&) const;
    void paintReadouts (juce::Graphics&, const ui::Palette&, const ui::DialLayout&) const;
    static void paintDetail (juce::Graphics&, const ui::Palette&, const Readout&, juce::Rectangle<float> line);
    void paintMiniFace (juce::Graphics&, const ui::Palette&);
    bool readoutsHaveDetails() const;
};
