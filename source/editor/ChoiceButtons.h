#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Writes a choice parameter's index as one gesture, as a click on one of
    its buttons does. */
void writeChoice (juce::AudioProcessorValueTreeState& parameters, const char* parameterId, int index);

/** One hidden button per choice of the parameter, with the choice's text,
    in the parent; a click writes the choice. */
template <size_t N>
void setUpChoiceButtons (std::array<juce::TextButton, N>& buttons, juce::AudioProcessorValueTreeState& parameters,
                         const char* parameterId, juce::Component& parent);

/** Lights the selected button of a group and no other. */
template <size_t N>
void showChoice (std::array<juce::TextButton, N>& buttons, int selected)
{
    for (size_t j = 0; j < buttons.size(); ++j)
        buttons[j].setToggleState ((int) j == selected, juce::dontSendNotification);
}
