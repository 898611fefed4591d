/*
 * Builds the bold interface font and the tooltip layout, which tooltip sizing and drawing both
 * rebuild from the same text so that the two agree.
 */
#include "InterfaceText.h"

#include "Palette.h"

juce::Font bold (float height)
{
    return juce::Font (juce::FontOptions (height).withStyle ("Bold"));
}

juce::TextLayout tipLayout (const juce::String& text)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centredLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.setReadingDirection (juce::AttributedString::natural);
    string.setLineSpacing (0.0f);
    string.append (text, juce::Font (juce::FontOptions (13.0f)), look::palette().text);

    juce::TextLayout layout;
    // Lines wrap at 320 px wide.
    layout.createLayout (string, 320.0f);
    return layout;
}
