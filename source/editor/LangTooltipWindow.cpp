/*
 * Asks the base window for a component's tip and returns only the part in the current language.
 */
#include "LangTooltipWindow.h"

#include "BilingualText.h"
#include "look/LanguageChoice.h"

LangTooltipWindow::~LangTooltipWindow() = default;

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    const auto tipText = juce::TooltipWindow::getTipFor (component);
    return editor::tipInLanguage (tipText, look::langEn());
}
