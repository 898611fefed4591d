#pragma once

#include "display/LoudnessGraph.h"
#include "dsp/LoudnessHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

struct LoudnessDialMapping;
class PublishedReadings;

/** LUFS mode's loudness history (ID "history"): the graph over the first
    dial's face ("history.graph"), its span button in the graph's top right
    corner ("history.span"), and what the window has read of the engine's
    history. The panel lies where the graph does and is opaque, as the graph
    is: the meter panel holds it beside its dials, and the window then
    leaves the dial's pixels under it unpainted, as for any opaque sibling.
    Accessibility clients see the graph and the button, not the panel. */
class HistoryPanel : public juce::Component
{
public:
    HistoryPanel (const PublishedReadings&, juce::AudioProcessorValueTreeState& parameters);
    ~HistoryPanel() override;

    /** True when the graph is chosen: in LUFS mode, with HISTORY. */
    bool chosen() const;

    /** Lays the panel over the face of a dial with these bounds (in its
        parent's), above its strip of readouts; it shows when the graph is
        chosen. */
    void layOut (juce::Rectangle<int> dialBounds);

    /** Every refresh, whatever is shown: reads what is new in the engine's
        history, so that the graph is there at once when it is switched on. */
    void read();

    /** In LUFS mode: the integrated line, and the texts and axes when what
        they show changed. */
    void refresh (const LoudnessDialMapping&, juce::Rectangle<int> dialBounds);

    /** The tooltips, in both languages. */
    void setTooltips();

    /** The titles for screen readers, in the current language. */
    void setTitles();

    /** When the graph is switched on or off (for the switch's text). */
    std::function<void (bool shown)> onShownChanged;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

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
