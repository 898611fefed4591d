#pragma once

#include "display/LoudnessGraph.h"
#include "dsp/LoudnessHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

struct LoudnessScale;
class PublishedReadings;

/** LUFS mode's loudness history: the graph over the first dial's face, its
    span button, and what the window has read of the engine's history. The
    graph is opaque over the dial, so the meter panel holds the graph and the
    button beside its dials: the window then leaves the dial's pixels under
    the graph unpainted, as for any opaque sibling. */
class HistoryPanel
{
public:
    HistoryPanel (const PublishedReadings&, juce::AudioProcessorValueTreeState& parameters);
    ~HistoryPanel();

    /** True when the graph is chosen: in LUFS mode, with HISTORY. */
    bool chosen() const;

    /** Lays the graph over the face of a dial with these bounds, above its
        strip of readouts, and the span button in the graph's top right
        corner; both show when the graph is chosen. */
    void layOut (juce::Rectangle<int> dialBounds);

    /** Every refresh, whatever is shown: reads what is new in the engine's
        history, so that the graph is there at once when it is switched on. */
    void read();

    /** In LUFS mode: the integrated line, and the texts and axes when what
        they show changed. */
    void refresh (const LoudnessScale&, juce::Rectangle<int> dialBounds);

    /** The tooltips, in both languages. */
    void setTooltips();

    /** When the graph is switched on or off (for the switch's text). */
    std::function<void (bool shown)> onShownChanged;

    LoudnessGraph& graph() noexcept { return plot; }
    juce::TextButton& spanButton() noexcept { return span; }

private:
    const PublishedReadings& readings;
    juce::AudioProcessorValueTreeState& parameters;
    LoudnessGraph plot;
    juce::TextButton span;
    LoudnessHistory::Cursor cursor;
    std::vector<LoudnessHistory::Entry> newHistory;
    std::vector<LoudnessGraph::Entry> graphEntries;

    // What the history's texts and axes were last made from.
    struct Key
    {
        bool shown = false;
        int scale = -1, unit = -1, targetIndex = -1;
        double target = 0;
        int span = -1;
        bool momentary = false, english = false;

        bool operator== (const Key&) const = default;
    };
    Key shownKey;

    int choice (const char* parameterId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
