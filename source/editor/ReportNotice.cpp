/*
 * Holds one bilingual message with a deadline and a failure flag. show replaces any earlier
 * message, and expire is polled with the caller's clock. paint picks the language half at draw
 * time, so switching language needs no new text.
 */
#include "ReportNotice.h"

#include "BilingualText.h"
#include "look/LanguageChoice.h"
#include "look/Palette.h"
#include "shared/ScopedDrawing.h"

ReportNotice::ReportNotice()
{
    setVisible (false);
}

ReportNotice::~ReportNotice() = default;

void ReportNotice::show (const juce::String& bilingualText, bool failure, double until)
{
    text = bilingualText;
    failed = failure;
    hideAt = until;
    setVisible (true);
    // Only the notice's box is repainted, not the whole layer.
    repaint (box());
}

void ReportNotice::expire (double now)
{
    if (isVisible() && now >= hideAt)
        hide();
}

void ReportNotice::hide()
{
    setVisible (false);
    text = {};
}

juce::String ReportNotice::shownText() const
{
    return isVisible() ? editor::tipInLanguage (text, look::langEn()) : juce::String();
}

void ReportNotice::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();
    const auto area = box().toFloat();

    g.setColour (p.control.brighter (0.08f));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (failed ? p.overload : p.dimText);
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

    g.setColour (p.text);
    g.setFont (juce::Font (juce::FontOptions (12.5f)));
    // The text may wrap onto two lines and squeeze to 85% width before it is cut short.
    g.drawFittedText (shownText(), box().reduced (10, 3), juce::Justification::centred, 2, 0.85f);
}
