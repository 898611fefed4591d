#pragma once

#include "DesignLayer.h"
#include "HistoryPanel.h"
#include "display/Dial.h"
#include "dsp/MeterReadings.h"
#include "reading/LoudnessScale.h"
#include "reading/MeterView.h"

#include <array>
#include <optional>

class VelmoraAudioProcessor;

/** The window's meters: one wide dial or two, with, for two, a true-peak box
    under each, and LUFS mode's history over the first dial's face. It holds
    the reader model (needles, ghosts and holds) and, at each refresh, sets
    the dials' needles, scales and readouts from it and from the readings. */
class MeterPanel : public DesignLayer
{
public:
    explicit MeterPanel (VelmoraAudioProcessor&);
    ~MeterPanel() override;

    void paint (juce::Graphics&) override;

    /** Advances the reader model to the time in seconds; true when it
        restarted for a new key (see MeterView::advance). */
    bool advance (const ViewKey& key, double shortTerm, double now);

    /** Lays out one wide dial or two with their true-peak boxes, and the
        history over the first. */
    void layOut (bool mono);

    /** Moves the needles, holds and readouts to the model and the readings,
        and reads what is new in the engine's history. */
    void show (const ViewKey& key, double shortTerm);

    /** Restarts the held true peaks (RESET). */
    void restartTruePeakHolds();

    /** The tooltips, in both languages. */
    void setTooltips();

    const MeterView& meterView() const noexcept { return view; }
    Dial& dial (int index) noexcept { return dials[(size_t) index]; }
    juce::Rectangle<int> truePeakBox (int index) const noexcept { return truePeakBoxes[(size_t) index]; }
    HistoryPanel& history() noexcept { return historyPanel; }

private:
    VelmoraAudioProcessor& proc;
    std::array<Dial, 2> dials;
    // Needles, ghosts and holds; its time step is 1/60 s before the first
    // refresh and at most 0.1 s, so that a starved timer moves the spring by one step.
    MeterView view { { 1.0 / 60.0, 0.1 } };
    std::array<juce::Rectangle<int>, 2> truePeakBoxes;
    HistoryPanel historyPanel;  // over the dials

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPanel)
};
