// What the editor paints under its children, and its About box.

#include "VelmoraEditor.h"

#include "editor/LanguageChoice.h"
#include "editor/WindowScale.h"
#include "display/SignedText.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ReaderValues.h"
#include "shared/ScopedDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kThemeResult = 4;

// The About box's quick sizes; each button's result is its percentage.
constexpr int kQuickScales[] { 100, 150, 200 };

bool isQuickScale (int result)
{
    return std::find (std::begin (kQuickScales), std::end (kQuickScales), result) != std::end (kQuickScales);
}

juce::String truePeakBoxText (double level)
{
    return truePeakText (level) + " dBTP";
}
}  // namespace

void VelmoraEditor::paint (juce::Graphics& g)
{
    const ui::ScopedDrawing drawing;
    const auto& p = ui::palette();
    g.fillAll (p.background);  // also the margins, should a host force another shape

    // Everything below is in design pixels, scaled as the controls are.
    g.addTransform (content.getTransform());

    if (monoView())
        return;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto level = view.channel ((int) channel).truePeak.value;
        const auto box = truePeakBoxes[channel];
        const juce::Rectangle<int> textArea (box.getX() + 10, box.getY(), std::max (0, box.getWidth() - 20),
                                             std::max (0, box.getHeight()));

        g.setColour (p.panel);
        g.fillRoundedRectangle (box.toFloat(), 3.0f);

        g.setColour (p.dimText);
        g.setFont (bold (10.0f));
        g.drawText ("TRUE PEAK", textArea, juce::Justification::centredLeft, true);

        g.setColour (truePeakColour (level, p));
        g.setFont (juce::Font (juce::FontOptions (15.0f).withStyle ("Bold")));
        g.drawText (truePeakBoxText (level), textArea, juce::Justification::centredRight, true);
    }
}

void VelmoraEditor::showAbout()
{
    const auto english = ui::langEn();
    const auto message = juce::String ("Velmora ") + JucePlugin_VersionString + juce::String::fromUTF8 ("  \xc2\xb7  Ferrovane") + "\n\n"
        + juce::String::fromUTF8 (english
                                      ? "Classic VU meter with calibration, true peak and hold. It never touches the audio."
                                      : "Medidor VU cl\xc3\xa1sico con calibraci\xc3\xb3n, true peak y retenci\xc3\xb3n. No toca el audio.");

    aboutWindow.reset();
    // Associated with the scaled content, so that the box is drawn at the window's scale.
    aboutWindow = std::make_unique<juce::AlertWindow> ("Velmora", message, juce::MessageBoxIconType::NoIcon, &content);
    aboutWindow->setLookAndFeel (&lnf);

    const auto* themeText = ui::lightTheme() ? (english ? "Dark theme: black glass" : "Tema: cristal negro")
                                             : (english ? "Light theme: brushed aluminium" : "Tema: aluminio claro");
    aboutWindow->addButton (themeText, kThemeResult);
    for (const auto percent : kQuickScales)
        aboutWindow->addButton (juce::String (percent) + " %", percent);
    aboutWindow->addButton (english ? "Close" : "Cerrar", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<VelmoraEditor> safeThis (this);
    aboutWindow->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis] (int result) {
                                      if (safeThis != nullptr)
                                          safeThis->aboutBoxClosed (result);
                                  }),
                                  false);
}

// The box is gone before its choice acts. After a theme or a size it opens
// again, in the new theme or at the new size, for the next choice.
void VelmoraEditor::aboutBoxClosed (int result)
{
    aboutWindow.reset();

    if (result == kThemeResult)
    {
        ui::setLightTheme (! ui::lightTheme());
        applyTheme();
    }
    else if (isQuickScale (result))
    {
        showAtScale (result);
        ui::setWindowScalePercent (result);
    }
    else
    {
        return;
    }

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<VelmoraEditor> (this)] {
        if (safeThis != nullptr)
            safeThis->showAbout();
    });
}
