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
    captions and the calibration's text. */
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

    /** RESET's action; REPORT's, and the report folder button's. */
    std::function<void()> onReset, onReport, onChooseReportFolder;

    juce::TextButton& vuHoldButton (int index) noexcept { return vuHoldButtons[(size_t) index]; }
    juce::TextButton& vuModeButton (int index) noexcept { return vuModeButtons[(size_t) index]; }
    juce::TextButton& ppmTypeButton (int index) noexcept { return ppmTypeButtons[(size_t) index]; }
    juce::TextButton& ppmHoldButton (int index) noexcept { return ppmHoldButtons[(size_t) index]; }
    juce::TextButton& ppmModeButton (int index) noexcept { return ppmModeButtons[(size_t) index]; }
    juce::TextButton& pairButton (int index) noexcept { return pairButtons[(size_t) index]; }
    juce::TextButton& truePeakHoldButton (int index) noexcept { return tpHoldButtons[(size_t) index]; }
    juce::TextButton& shortTermSwitch() noexcept { return shortTermButton; }
    juce::TextButton& momentarySwitch() noexcept { return momentaryButton; }
    juce::TextButton& integratedSwitch() noexcept { return integratedButton; }
    juce::TextButton& resetButton() noexcept { return reset; }
    juce::TextButton& resetOnPlaySwitch() noexcept { return autoResetButton; }
    juce::TextButton& reportButton() noexcept { return report; }
    juce::TextButton& reportFolderButton() noexcept { return reportFolder; }
    juce::Slider& calibrationKnob() noexcept { return calKnob; }
    juce::Slider& alignmentKnob() noexcept { return alignKnob; }
    const std::vector<BarLabel>& captions() const noexcept { return barLabels; }
    juce::Rectangle<int> calibrationTextArea() const noexcept { return calTextArea; }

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

    void hideAll();
    void placeControls (int meter, bool surround);
    void setPairTooltips();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBar)
};
