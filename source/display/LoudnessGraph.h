#pragma once

#include "DevicePlacement.h"
#include "KeptImage.h"
#include "MeterScales.h"
#include "shared/LoudnessNoValue.h"
#include "shared/ParameterIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace look
{
struct Palette;
}

/** The loudness of the last minutes as a graph, in the place of the LUFS
    dial's face: short-term loudness as the main line, momentary loudness as a
    thinner one, the integrated loudness as a horizontal line at its current
    value, the delivery target and its tolerance band, red marks along the top
    where the true peak went above the target's ceiling, a time axis in
    minutes before now and a loudness axis on the dial's scale.

    The owner appends the history's 100 ms values as they come and sets the
    axes and the integrated value on the message thread. The lines are kept
    in an image on the device's pixels that scrolls by whole device columns: a
    new value paints only the columns it touches, and the window copies the
    image. A change of the axes, the theme, the size or the device's scale
    draws the image again from the history kept here.
*/
class LoudnessGraph : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    /** One 100 ms value: momentary and short-term loudness in LUFS
        (loudnessUnits::kNoValue or below, or not finite: no value, a gap in
        the line) and the largest true peak of the 100 ms, linear. */
    struct Entry
    {
        float momentary, shortTerm, truePeak;
    };

    static constexpr int kEntriesPerSecond = 10;
    static constexpr int kLongestSpanMinutes = kHistorySpanMinutes.back();  // nothing older is kept

    /** What the graph shows around the history; a change draws it again. */
    struct Axes
    {
        int scale = display::kScaleLufs;  // a loudness display::DialScale
        double target = -23.0;            // the delivery target, LUFS
        double tolerance = 0.5;           // LU either side of the target
        double ceiling = -1.0;            // dBTP; true peaks above it are marked
        bool labelsInLu = false;          // the loudness axis in LU relative to the target
        int spanMinutes = 5;
        bool showMomentary = false;
        juce::String title;  // over the graph: the scale and the target
        juce::String loudnessCaption = "LUFS", timeCaption = "MIN";

        bool operator== (const Axes&) const = default;
    };

    LoudnessGraph();
    ~LoudnessGraph() override;

    void setAxes (const Axes&);
    const Axes& axes() const noexcept { return shownAxes; }

    /** Adds values after the newest, oldest first. */
    void append (const Entry* entries, size_t count);

    /** Forgets the history: the owner appends it again from what there is. */
    void clearHistory();

    const std::vector<Entry>& history() const noexcept { return entries; }

    /** The integrated loudness in LUFS (loudnessUnits::kNoValue or below: none, no line). */
    void setIntegrated (double lufs);

    void paint (juce::Graphics&) override;

    /** Where the lines are drawn, in the component. */
    juce::Rectangle<float> plotArea() const;

    /** The component's row at the middle of a line drawn at a scale fraction
        (0 the bottom of the plot, 1 its top), as the last paint placed it. */
    float rowOf (double fraction) const;

    /** The component's column at the end of the entry `age` values before
        the newest (0: the newest), as the last paint placed it. */
    float columnOfAge (double age) const;

    /** How many times the lines were drawn whole: a new value leaves it. */
    int plotDrawCount() const noexcept { return plot.drawCount(); }

private:
    using ImageKey = KeptImage<Axes>::Key;

    const DevicePlacement& device() const noexcept { return face.key().device; }

    std::uint64_t total() const noexcept { return firstIndex + entries.size(); }
    int spanEntries() const noexcept;
    double columnsPerEntry() const noexcept;
    double plotRow (double fraction) const noexcept;
    juce::Rectangle<int> plotPixels (const DevicePlacement&) const;
    void drawFace (const ImageKey&, const look::Palette&);
    void drawFaceInto (juce::Image&, const look::Palette&) const;
    void drawWholePlot (const look::Palette&);
    void drawPlot (int fromColumn, const look::Palette&);
    void drawPlotLines (juce::Graphics&, std::uint64_t from, const look::Palette&) const;
    void scrollTo (std::uint64_t newTotal, const look::Palette&);
    void paintOverlay (juce::Graphics&, const look::Palette&) const;
    juce::Rectangle<int> integratedArea (double lufs) const;
    juce::Rectangle<int> componentArea (juce::Rectangle<int> plotColumns) const;

    std::vector<Entry> entries;
    std::uint64_t firstIndex = 0;  // the count of values before entries[0]
    Axes shownAxes;
    double integrated = loudnessUnits::kNoValue;

    KeptImage<Axes> face;                    // the whole component under the plot
    KeptImage<Axes> plot;                    // the lines, on device pixels; scrolled between its draws
    juce::Rectangle<int> plotDevice;         // where the plot image lies, in device pixels from the origin's
    std::vector<juce::PixelRGB> rowColours;  // the face's gradient in each row of the plot
    std::int64_t rightColumn = 0;            // the absolute column at the plot image's right edge
    std::uint64_t drawnTotal = 0;            // the values the plot image shows
};
