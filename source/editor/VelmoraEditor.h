#pragma once

#include "ControlBar.h"
#include "EditorHeader.h"
#include "LangTooltipWindow.h"
#include "ResizeCorner.h"
#include "WindowSizing.h"
#include "display/Dial.h"
#include "display/LoudnessGraph.h"
#include "dsp/LoudnessHistory.h"
#include "dsp/MeterReadings.h"
#include "look/VelmoraLookAndFeel.h"
#include "reading/LoudnessScale.h"
#include "reading/MeterView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class VelmoraAudioProcessor;

/** The plug-in window: one or two needle dials, the mode buttons and a
    bottom bar of per-mode controls, laid out at 640 × 360 in `content` and
    shown at 75 to 300 % of that size, in the 16:9 shape. A 16 ms timer polls
    the parameters and the processor's published readings. */
class VelmoraEditor : public juce::AudioProcessorEditor,
                      public juce::Timer
{
public:
    explicit VelmoraEditor (VelmoraAudioProcessor&);
    ~VelmoraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void timerCallback() override;

    /** One refresh of the controls, needles, holds and readouts at the given
        time in seconds; the timer calls it with the high-resolution clock. */
    void refresh (double now);

    /** A parameter's plain value rounded to the nearest integer. */
    int choice (const char* parameterId) const;

    /** True when a single dial is shown. */
    bool monoView() const;

    /** Places the controls in `content` (in 640 × 360 design pixels) for the
        current mode and view. */
    void layOutControls();
    void applyTheme();
    void refreshTexts();
    void showAbout();

    /** The reset button's action: restarts the loudness measurement (the
        integrated loudness, the loudness range and the maxima) and the held
        true peaks. */
    void requestReset();

    /** The language button's action. */
    void switchLanguage();

    /** The size the window is shown at, in percent of 640 × 360. */
    int scalePercent() const;

    /** Resizes the window to the percentage, held in the limits and reduced
        until it fits the screen's usable area; nothing is stored. */
    void showAtScale (int percent);

    /** Stores the shown size as the user's choice (the settings key "scale"). */
    void rememberShownScale();

    // The window's parts as tests look at them and press them.
    EditorHeader& header() noexcept { return top; }
    ControlBar& controlBar() noexcept { return bar; }
    const MeterView& meterView() const noexcept { return view; }
    Dial& dial (int index) noexcept { return dials[(size_t) index]; }
    juce::Component& designContent() noexcept { return content; }
    juce::TextButton& historySpanButton() noexcept { return spanButton; }
    LoudnessGraph& loudnessGraph() noexcept { return graph; }
    juce::Rectangle<int> truePeakBox (int index) const noexcept { return truePeakBoxes[(size_t) index]; }
    const juce::Component* resizer() const noexcept { return resizeCorner.get(); }
    const juce::Component* tooltips() const noexcept { return tooltipWindow.get(); }
    bool themedLight() const noexcept { return shownLightTheme; }

private:
    VelmoraAudioProcessor& proc;
    VelmoraLookAndFeel lnf;
    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    juce::Component content;  // every control, at 640 × 360, scaled to the window
    WindowSizing sizing;      // the window's size limits, its 16:9 shape and its hold while it opens
    std::unique_ptr<ResizeCorner> resizeCorner;
    std::array<Dial, 2> dials;
    // Needles, ghosts and holds; its time step is 1/60 s before the first
    // refresh and at most 0.1 s, so that a starved timer moves the spring by one step.
    MeterView view { { 1.0 / 60.0, 0.1 } };
    std::array<juce::Rectangle<int>, 2> truePeakBoxes;
    bool shownLightTheme;

    EditorHeader top;
    ControlBar bar;
    // LUFS mode: the graph over the dial's face with its span button, and
    // what the editor has read of the engine's history.
    juce::TextButton spanButton;
    LoudnessGraph graph;
    LoudnessHistory::Cursor historyCursor;
    std::vector<LoudnessHistory::Entry> newHistory;
    std::vector<LoudnessGraph::Entry> graphEntries;
    // What the history's texts and axes were last made from.
    struct HistoryKey
    {
        bool shown = false;
        int scale = -1, unit = -1, targetIndex = -1;
        double target = 0;
        int span = -1;
        bool momentary = false, english = false;

        bool operator== (const HistoryKey&) const = default;
    };
    HistoryKey historyKey;

    std::unique_ptr<juce::AlertWindow> aboutWindow;

    void setUpResizing();
    void applySizeLimits();
    void releaseSizeHold();
    void fitContentToWindow();
    int fittedToScreen (int percent) const;
    void sizeSettled();
    void aboutBoxClosed (int result);

    bool sizingItself = false;  // true while the editor sets its own size
    juce::TimedCallback sizeHoldTimer { [this] { releaseSizeHold(); } };
    juce::TimedCallback sizeSettledTimer { [this] { sizeSettled(); } };

    void writeChoice (const char* parameterId, int index);

    void refreshControls (const ViewKey& key, const ViewKey& shownKey);
    void setUpHistoryControls();
    bool historyShown() const;
    void layOutHistoryControls();
    void readHistory();
    void refreshHistory (const LoudnessScale&);
    void showChannel (int channel, const ViewKey& key, double shortTerm);
    void showScale (Dial&, int scale, const LoudnessScale* loudness);

    // The loudness texts that change only with the scale, unit, target and
    // language: made again when one of those changes, not at every frame.
    struct LoudnessTexts
    {
        std::optional<LoudnessScale> shownFor;
        bool english = true;
        juce::String unit, scaleName, integratedTip, truePeakTip;
    };
    LoudnessTexts loudnessTexts;
    const LoudnessTexts& loudnessTextsFor (const LoudnessScale&);
    void showLoudness (Dial&, double shortTerm, const ChannelReadings&, const LoudnessScale&, double truePeak);
    void showLevelNeedles (Dial&, double needle, double ghostPeak, bool showGhost);
    void showStripLabels (Dial&, int channel, const ViewKey& key);
    void showLevelReadouts (Dial&, const MeterView::Channel&, const ViewKey& key, const Dial::Readout& truePeakReadout);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraEditor)
};
