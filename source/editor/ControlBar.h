#pragma once

#include "BarLabel.h"
#include "DesignLayer.h"
#include "reading/ViewState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The window's bottom bar: each meter mode's own controls on a panel along
    the bottom of the design (VU: the calibration and the hold, PPM: the
    type, the alignment and the hold, both: STEREO / MONO; LUFS: the needle
    switches, RESET and ON PLAY, the true peak's hold, and REPORT with its
    folder's button), with the bar's
    captions and the calibration's text, laid out as BarLayout lists them.
    Each control has a component ID (BarLayout's names) and a title. */
class ControlBar : public DesignLayer
{
public:
    explicit ControlBar (juce::AudioProcessorValueTreeState&);
    ~ControlBar() override;

    void paint (juce::Graphics&) override;

    /** Shows the controls of a meter mode and lays them out; on a surround
        bus the needle pair's buttons take the place of STEREO / MONO. */
    void layOut (int meter, bool surround);

    /** Lights each group's chosen button; with a single input channel the
        STEREO / MONO pairs show MONO and take no clicks. */
    void showChoices (const ViewKey&);

    /** Marks the needle pairs the bus lacks (by NeedlePair): dimmed, and
        their tooltips say that the needles show no signal. */
    void showPairsPresent (const std::array<bool, 4>& present);

    /** The tooltips, in both languages. */
    void setTooltips();

    /** The controls' titles for screen readers, in the current language. */
    void setTitles();

    /** RESET's action; REPORT's, and the report folder button's. */
    std::function<void()> onReset, onReport, onChooseReportFolder;

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<BarLabel> barLabels;
    juce::Rectangle<int> calTextArea;

    juce::Slider calKnob;
    std::array<juce::TextButton, 4> vuHoldButtons;
    std::array<juce::TextButton, 2> vuModeButtons;
    std::array<juce::TextButton, 3> ppmTypeButtons;
    juce::Slider alignKnob;
    std::array<juce::TextButton, 4> ppmHoldButtons;
    std::array<juce::TextButton, 2> ppmModeButtons;
    std::array<juce::TextButton, 4> pairButtons;
    std::array<bool, 4> pairsShownPresent { true, true, true, true };
    juce::TextButton shortTermButton { "SHORT-TERM" };
    juce::TextButton momentaryButton { "MOMENTARY" };
    juce::TextButton integratedButton { "INTEGRATED" };
    juce::TextButton reset { "RESET" };
    juce::TextButton autoResetButton { "ON PLAY" };  // the reset when the host starts playing
    std::array<juce::TextButton, 4> tpHoldButtons;
    juce::TextButton report { "REPORT" };
    juce::TextButton reportFolder;  // "…": where the reports go

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> calAttachment, alignAttachment;
    std::unique_ptr<ButtonAttachment> shortTermAttachment, momentaryAttachment, integratedAttachment, autoResetAttachment;

    void setPairTooltips();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBar)
};
