/*
 * Builds the about dialog in the current language: a version line and description, a theme button,
 * one button per quick window size and a close button, each given a component ID and title.
 * choiceOf turns the dialog's result code into a Choice: the theme toggle, a quick size percentage
 * or neither.
 */
#include "AboutBox.h"

#include "BilingualText.h"
#include "look/LanguageChoice.h"
#include "look/Palette.h"

#include <algorithm>
#include <iterator>

namespace
{
// 4 differs from every quick size and from Close's 0, so each result maps to one button.
constexpr int kThemeResult = 4;

// The quick sizes; each button's result is its percentage.
constexpr int kQuickScales[] { 100, 150, 200 };

bool isQuickScale (int result)
{
    return std::find (std::begin (kQuickScales), std::end (kQuickScales), result) != std::end (kQuickScales);
}

juce::String message (bool english)
{
    return juce::String ("Velmora ") + JucePlugin_VersionString + juce::String::fromUTF8 ("  \xc2\xb7  Ferrovane") + "\n\n"
        + juce::String::fromUTF8 (english
                                      ? "Classic VU meter with calibration, true peak and hold. It never touches the audio."
                                      : "Medidor VU cl\xc3\xa1sico con calibraci\xc3\xb3n, true peak y retenci\xc3\xb3n. No toca el audio.");
}

// The button just added, with its ID and title.
void nameLastButton (juce::AlertWindow& box, const juce::String& id, const juce::String& title)
{
    // getButton gives null when there is no button at that index; the naming is then skipped.
    if (auto* button = box.getButton (box.getNumButtons() - 1))
    {
        button->setComponentID (id);
        button->setTitle (title);
    }
}
}  // namespace

AboutBox::AboutBox (juce::Component& design, juce::LookAndFeel& look)
    : juce::AlertWindow ("Velmora", message (look::langEn()), juce::MessageBoxIconType::NoIcon, &design)
{
    const auto english = look::langEn();
    setLookAndFeel (&look);

    // The button names the theme it switches to: while the light theme is on, it offers the dark
    // one.
    const auto* themeText = look::lightTheme() ? (english ? "Dark theme: black glass" : "Tema: cristal negro")
                                               : (english ? "Light theme: brushed aluminium" : "Tema: aluminio claro");
    addButton (themeText, kThemeResult);
    nameLastButton (*this, "about.theme", themeText);

    for (const auto percent : kQuickScales)
    {
        const auto size = juce::String (percent) + " %";
        // The percentage is both the label and the result code, so choiceOf can return it
        // unchanged.
        addButton (size, percent);
        nameLastButton (*this, "about.size." + juce::String (percent),
                        editor::inCurrentLanguage ("Ventana al ", "Window at ") + size);
    }

    const auto* closeText = english ? "Close" : "Cerrar";
    // Close returns 0 and is also bound to Escape.
    addButton (closeText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    nameLastButton (*this, "about.close", closeText);
}

AboutBox::~AboutBox() = default;

AboutBox::Choice AboutBox::choiceOf (int result)
{
    if (result == kThemeResult)
        return { true, 0 };
    // 150 gives {false, 150}; 0 from Close or Escape, or any other code, gives {false, 0}.
    return { false, isQuickScale (result) ? result : 0 };
}
