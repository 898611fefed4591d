#pragma once

#include "DesignLayer.h"
#include "look/TitleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

/** The window's header: the emblem and title (a button that opens the About
    box), the meter mode's buttons and the language button and, in LUFS
    mode, the DIAL / HISTORY switch and the delivery target's controls (a
    menu button for the target, the custom target's level beside it when the
    target is Custom, and the switches for the dial's scale and the numbers'
    unit). Each control has a component ID and a title. */
class EditorHeader : public DesignLayer
{
public:
    explicit EditorHeader (juce::AudioProcessorValueTreeState&);
    ~EditorHeader() override;

    void paint (juce::Graphics&) override;

    /** Once the header is in the window: the custom level's text box is made
        again, with the window's colours rather than the framework's. */
    void adoptWindowLook();

    /** Loads the emblem for the current theme. */
    void loadEmblem();

    /** Shows the controls of a meter mode and lays them out. */
    void layOut (int meter);

    /** Lights the mode's button and no other. */
    void showMode (int meter);

    /** Every refresh in LUFS mode: the target controls' texts follow the
        parameters, whoever changed them, and the custom level comes and
        goes with the Custom target. */
    void refreshTargetControls();

    /** The DIAL / HISTORY switch's text. */
    void showView (bool history);

    /** The language button's text and every tooltip. */
    void setTexts();

    /** The controls' titles for screen readers, in the current language. */
    void setTitles();

    std::function<void()> onAbout, onLanguage;
    /** After the target menu has faded out: what it covered needs painting. */
    std::function<void()> onMenuGone;

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<juce::Drawable> emblem;
    const juce::Rectangle<int> titleArea { 14, 6, 150, 28 };

    std::array<juce::TextButton, 3> modeButtons;
    juce::TextButton targetButton, scaleButton, unitButton;
    juce::Slider customLevel;
    juce::TextButton viewButton;
    juce::TextButton languageButton;
    TitleButton titleButton { {} };

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> customLevelAttachment;

    static constexpr int kMenuFadeOutMs = 300;

    int choice (const char* parameterId) const;
    void setUpTargetControls();
    void layOutTargetControls();
    void showTargetMenu();
    void repaintWhereTheMenuWas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorHeader)
};
