#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Writes a choice parameter's index as one gesture, as a click on one of
    its buttons does. */
void writeChoice (juce::AudioProcessorValueTreeState& parameters, const char* parameterId, int index);

/** The component ID of a choice's button: the group's ID, a dot and the
    choice's text in lower case without spaces or signs ("vu.hold" and
    "1 s": "vu.hold.1s"; "pair" and "C/LFE": "pair.clfe"). The choices'
    texts are the parameter's, the same in every language. */
juce::String choiceButtonId (const juce::String& groupId, const juce::String& choiceText);

/** One hidden button per choice of the parameter, with the choice's text
    and its ID (choiceButtonId), in the parent; a click writes the choice. */
template <size_t N>
void setUpChoiceButtons (std::array<juce::TextButton, N>& buttons, juce::AudioProcessorValueTreeState& parameters,
                         const char* parameterId, const char* groupId, juce::Component& parent);

/** Titles each button of a group for screen readers: the group's name in
    the current language, a colon and the choice's text. */
template <size_t N>
void setChoiceTitles (std::array<juce::TextButton, N>& buttons, const juce::String& groupName)
{
    for (auto& button : buttons)
        button.setTitle (groupName + ": " + button.getButtonText());
}

/** Lights the selected button of a group and no other. */
template <size_t N>
void showChoice (std::array<juce::TextButton, N>& buttons, int selected)
{
    for (size_t j = 0; j < buttons.size(); ++j)
        buttons[j].setToggleState ((int) j == selected, juce::dontSendNotification);
}
