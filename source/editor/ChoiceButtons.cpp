/*
 * Connects choice parameters to rows of text buttons: each button writes its own index as one host
 * gesture, and its component ID is built from the group and the choice's text.
 */
#include "ChoiceButtons.h"

#include "reading/ParameterReading.h"

void writeChoice (juce::AudioProcessorValueTreeState& parameters, const char* parameterId, int index)
{
    // parameterId must name a parameter of the state, as the returned pointer is dereferenced
    // directly.
    auto* parameter = parameters.getParameter (parameterId);
    parameter->beginChangeGesture();
    // The index is mapped into the normalised range: with four choices, index 2 becomes 2/3.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    parameter->endChangeGesture();
}

juce::String choiceButtonId (const juce::String& groupId, const juce::String& choiceText)
{
    // "ppm.type" and "EBU" give "ppm.type.ebu".
    return groupId + "." + choiceText.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

template <size_t N>
void setUpChoiceButtons (std::array<juce::TextButton, N>& buttons, juce::AudioProcessorValueTreeState& parameters,
                         const char* parameterId, const char* groupId, juce::Component& parent)
{
    const auto texts = choiceTexts (parameters, parameterId);
    jassert (texts.size() == (int) N);

    for (size_t j = 0; j < N; ++j)
    {
        buttons[j].setButtonText (texts[(int) j]);
        buttons[j].setComponentID (choiceButtonId (groupId, texts[(int) j]));
        // The lambda holds the state by reference and parameterId as a pointer, so both must
        // outlive the buttons.
        buttons[j].onClick = [&parameters, parameterId, j] { writeChoice (parameters, parameterId, (int) j); };
        parent.addChildComponent (buttons[j]);
    }
}

// The groups the window has: the modes and PPM types (3), the views (2), the holds (4).
template void setUpChoiceButtons (std::array<juce::TextButton, 2>&, juce::AudioProcessorValueTreeState&, const char*, const char*, juce::Component&);
// The template is defined in this file, so only the sizes instantiated here can be used.
template void setUpChoiceButtons (std::array<juce::TextButton, 3>&, juce::AudioProcessorValueTreeState&, const char*, const char*, juce::Component&);
template void setUpChoiceButtons (std::array<juce::TextButton, 4>&, juce::AudioProcessorValueTreeState&, const char*, const char*, juce::Component&);
