/*
 * Paints the title button only as a translucent white rounded highlight, stronger when pressed
 * than when hovered.
 */
#include "TitleButton.h"

TitleButton::~TitleButton() = default;

void TitleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! shouldDrawButtonAsDown && ! shouldDrawButtonAsHighlighted)
        return;

    g.setColour (juce::Colours::white.withAlpha (shouldDrawButtonAsDown ? 0.08f : 0.04f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}
