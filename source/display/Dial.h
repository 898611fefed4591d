#pragma once

#include "DevicePlacement.h"
#include "DialFace.h"
#include "DialNeedles.h"
#include "KeptImage.h"
#include "MeterScales.h"
#include "TextWidths.h"
#include "look/InterfaceText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace look
{
struct Palette;
}
namespace display
{
struct DialLayout;
}

/** An analogue needle meter face: one scale as a 100° arc with ticks and
    labels, up to four needles and a strip along the bottom with either a
    channel and scale label or a row of numeric readouts.

    The owner writes the fields on the message thread and calls repaint()
    after changing them; setFace(), setNeedles() and setReadouts() repaint by
    themselves, only on a real change. With mini set it draws the small text-less face
    used inside the host's panels.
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

        juce::String tooltip = {};  // for the column; may be bilingual (editor::tip)

        bool hasDetail() const { return detailCaption.isNotEmpty() || detail.isNotEmpty(); }

        bool operator== (const Readout&) const = default;
    };

    ~Dial() override;

    /** Replaces the readouts and repaints, unless the list equals the current
        one. Over kept still parts that still fit, only the columns whose
        numbers changed are repainted. */
    void setReadouts (std::vector<Readout> newReadouts);

    /** Takes the face of a frame and, unless it equals the current one,
        repaints the whole dial. True when it changed. */
    bool setFace (const DialFace&);

    const DialFace& face() const noexcept { return shownFace; }

    /** Takes the needles of a frame (scale fractions, see MeterScales.h) and,
        unless they equal the current ones, repaints what moved (repaintMoved). */
    void setNeedles (const DialNeedles&);

    /** For an owner that moved the needles: repaints each shown needle where
        it was last painted and where it is now. The whole dial when the
        kept still parts are not in use or no longer fit what it shows. */
    void repaintMoved();

    void paint (juce::Graphics&) override;

    /** Where a readout's number and unit are drawn in its column, and the
        height of the number's font: every number fits with its unit. */
    struct ReadoutText
    {
        juce::Rectangle<float> value;
        float valueHeight = 0;
        juce::Rectangle<float> unit;
    };

    ReadoutText readoutText (size_t column) const;

    /** The tooltip of the readout column under the mouse. */
    juce::String getTooltip() override;

    /** The tooltip of the readout column at a point of the component; empty
        above the strip, without readouts and on the miniature face. */
    juce::String tooltipAt (juce::Point<int>) const;

    /** Paints as paint() does, in the palette given: a caller that paints
        more than the dial around it reads the palette once for all of it. */
    void paintWith (juce::Graphics&, const look::Palette&);

    /** The miniature face without its needles: the part that stays still
        between paints, for a caller that keeps it in an image. Together
        with paintMiniNeedles it draws what paintWith draws with mini set. */
    void paintMiniStill (juce::Graphics&, const look::Palette&) const;

    /** The miniature's needles alone. They cross the face's edges only away
        from its rounded corners, so a clip to the component's bounds cuts
        them as the face's outline does; the caller sets that clip. */
    void paintMiniNeedles (juce::Graphics&, const look::Palette&) const;

    /** The needles last taken (setNeedles). */
    const DialNeedles& needles() const noexcept { return shownNeedles; }

    juce::String channelLabel;      // left of the strip: "L", "R"
    juce::String scaleLabel;        // right of the strip: "VU", "EBU", "BBC", "DIN"
    std::vector<Readout> readouts;  // empty: the strip shows the two labels
    bool mini = false;              // draw the miniature face

    /** How many times the kept images were drawn: a repaint that reuses them leaves it. */
    int stillDrawCount() const { return stillFace.drawCount(); }

private:
    // The support library of the tests and benchmarks switches a dial to
    // draw everything directly, the picture and the cost the kept images
    // are compared with; nothing in the plug-in does.
    friend struct DialReference;
    bool keepsStillParts = true;

    /** What the kept images of the full face show, besides their size,
        placement and palette. */
    struct StillParts
    {
        DialFace face;  // its scale made valid
        juce::String channelLabel, scaleLabel;
        juce::StringArray captions;
        bool hasReadouts = false, hasDetails = false;

        bool operator== (const StillParts&) const = default;
    };
    using StillKey = KeptImage<StillParts>::Key;

    StillKey stillKeyFor (const look::Palette&, const DevicePlacement&, const display::DialLayout&) const;
    bool keptStillPartsFit() const;
    display::DialLayout fullLayout() const;
    juce::RectangleList<int> needleAreas (const display::DialLayout&) const;
    void paintFullFace (juce::Graphics&, const look::Palette&);
    void paintFullFaceDirectly (juce::Graphics&, const look::Palette&);
    void paintFullFaceFromStillParts (juce::Graphics&, const look::Palette&, const DevicePlacement&);
    void drawStillParts (const StillKey&, const look::Palette&, const display::DialLayout&);
    void paintStripFromStillPart (juce::Graphics&, const look::Palette&, const display::DialLayout&, const DevicePlacement&);
    void paintFullNeedles (juce::Graphics&, const look::Palette&, const display::DialLayout&) const;
    void paintStrip (juce::Graphics&, const look::Palette&, const display::DialLayout&) const;
    void paintReadoutCaptions (juce::Graphics&, const look::Palette&, const display::DialLayout&) const;
    void paintReadoutValues (juce::Graphics&, const look::Palette&, const display::DialLayout&) const;
    void paintFullScale (juce::Graphics&, const look::Palette&, const display::DialLayout&, int shown) const;
    void paintTarget (juce::Graphics&, const look::Palette&, float cx, float cy, float radius, float bandWidth,
                      float markLength, float markThickness) const;
    void paintStripLabels (juce::Graphics&, const look::Palette&, const display::DialLayout&) const;
    ReadoutText readoutText (const display::DialLayout&, size_t column) const;
    void paintDetail (juce::Graphics&, const look::Palette&, const Readout&, juce::Rectangle<float> line) const;
    bool readoutsHaveDetails() const;
    void drawMiniStill (juce::Graphics&, const look::Palette&) const;  // leaves the clip at the face

    DialFace shownFace;
    DialNeedles shownNeedles;

    KeptImage<StillParts> stillFace;          // under the needles; opaque (RGB), the outline left to the clip
    KeptImage<StillParts> stillStrip;         // the strip's rows, over the needles' lower ends; opaque likewise
    int stillStripTop = 0;                    // the row of stillFace where stillStrip begins: the strip's first whole one
    juce::RectangleList<int> paintedNeedles;  // where the last paint drew the needles

    // Measured once per text: painting measures the numbers to put their units after them.
    juce::Font valueFont { juce::FontOptions (19.0f).withStyle ("Bold") };
    juce::Font unitFont = bold (11.0f);
    mutable TextWidths valueWidths { valueFont };
    mutable TextWidths unitWidths { unitFont };
    mutable TextWidths detailCaptionWidths { bold (10.0f) };
};
