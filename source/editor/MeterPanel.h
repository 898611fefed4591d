#pragma once

#include "ChannelStrip.h"
#include "DesignLayer.h"
#include "HistoryPanel.h"
#include "TruePeakBoxes.h"
#include "display/Dial.h"
#include "published/ChannelReadings.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/BusChannelsView.h"
#include "reading/MeterView.h"
#include "reading/ShownChannels.h"

#include <array>
#include <optional>

class PublishedReadings;

/** The window's meters: one wide dial or two ("dial.0", "dial.1"), with,
    for two, a true-peak box under each (TruePeakBoxes), and LUFS mode's
    history over the first dial's face (HistoryPanel). On a surround bus the
    dials show the chosen needle pair and a strip of every channel's true
    peak takes the boxes' place (ChannelStrip; under the wide dial of LUFS
    mode, a compact row). It holds the reader models (needles, ghosts and
    holds; the bus's channels) and, at each refresh, sets the dials' needles,
    scales and readouts, the boxes and the strip from them and from the
    readings; it paints nothing itself. */
class MeterPanel : public DesignLayer
{
public:
    MeterPanel (PublishedReadings&, juce::AudioProcessorValueTreeState& parameters);
    ~MeterPanel() override;

    /** Advances the reader models to the time in seconds; true when the
        needles' model restarted for a new key (see MeterView::advance). */
    bool advance (const ViewKey& key, double shortTerm, double now);

    /** Lays out one wide dial or two with their true-peak boxes (on a
        surround bus the channel strip), and the history over the first. */
    void layOut (bool mono, bool surround);

    /** Moves the needles, holds and readouts to the model and the readings,
        and reads what is new in the engine's history. */
    void show (const ViewKey& key, double shortTerm);

    /** Restarts the held true peaks (RESET). */
    void restartTruePeakHolds();

    /** The tooltips, in both languages. */
    void setTooltips();

    /** The titles for screen readers, in the current language. */
    void setTitles();

    /** The needles', ghosts' and holds' model, as the last refresh left it. */
    const MeterView& meterView() const noexcept { return view; }
    HistoryPanel& history() noexcept { return historyPanel; }

private:
    PublishedReadings& readings;
    juce::AudioProcessorValueTreeState& parameters;
    std::array<Dial, 2> dials;
    // Needles, ghosts and holds; its time step is 1/60 s before the first
    // refresh and at most 0.1 s, so that a starved timer moves the spring by one step.
    MeterView view { { 1.0 / 60.0, 0.1 } };
    HistoryPanel historyPanel;  // over the first dial
    TruePeakBoxes truePeakBoxes;
    // A surround bus's channels: the pair on the needles, and every one in the strip.
    ShownChannels pairShown;
    BusChannelsView busView;
    ChannelStrip strip;

    void showChannel (int channel, const ViewKey& key, double shortTerm);
    void showScale (Dial&, int scale, const LoudnessDialMapping* loudness);

    // The loudness texts that change only with the scale, unit, target and
    // language: made again when one of those changes, not at every frame.
    struct LoudnessTexts
    {
        std::optional<LoudnessDialMapping> shownFor;
        bool english = true;
        juce::String unit, scaleName, integratedTip, truePeakTip;
    };
    LoudnessTexts loudnessTexts;
    const LoudnessTexts& loudnessTextsFor (const LoudnessDialMapping&);
    void showLoudness (Dial&, double shortTerm, const ChannelReadings&, const LoudnessDialMapping&, double truePeak);
    void showLevelNeedles (Dial&, double needle, double ghostPeak, bool showGhost);
    void showStripLabels (Dial&, int channel, const ViewKey& key);
    void showLevelReadouts (Dial&, const MeterView::Channel&, const ViewKey& key, const Dial::Readout& truePeakReadout);
    juce::String pairLabel (int side) const;
    juce::String busLabel (int busIndex) const;
    Dial::Readout withMaximumOf (Dial::Readout, int busIndex) const;
    void showChannelStrip (const ViewKey& key);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPanel)
};
