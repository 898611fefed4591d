/*
 * Splits a readout's text area into a caption strip on top and a value area below, and draws each
 * part. The caption is drawn dim and bold, and the value in its own colour on one fitted line.
 * Both draw functions work out the split from the text area alone, so the value lands below the
 * caption whenever both are given the same area.
 */
#include "MiniatureReadout.h"

#include "look/InterfaceText.h"
#include "look/Palette.h"

namespace
{
/** The readout's text area split into its caption, at the top when the
    area is tall enough for one (else empty), and the rest for the value. */
struct ReadoutAreas
{
    juce::Rectangle<float> caption, value;
};

ReadoutAreas readoutAreas (juce::Rectangle<int> area)
{
    auto x = (float) area.getX(), y = (float) area.getY();
    auto tw = (float) area.getWidth(), th = (float) area.getHeight();
    juce::Rectangle<float> caption;

    // For example, a 40-high area gives a caption 12.8 high (0.32 × 40, within 10 to 16), leaving
    // 27.2 for the value. Below 26 there is no caption, and the value fills the whole area.
    if (th >= 26.0f)
    {
        const auto captionHeight = juce::jmin (th, juce::jlimit (10.0f, 16.0f, 0.32f * th));
        caption = { x, y, tw, captionHeight };
        y += captionHeight;
        th -= captionHeight;
    }

    return { caption, { x, y, tw, th } };
}
}  // namespace

void drawMiniatureCaption (juce::Graphics& g, juce::Rectangle<int> textArea, const juce::String& caption, const look::Palette& p)
{
    const auto captionArea = readoutAreas (textArea).caption;
    // A text area under 26 high has no caption strip, so nothing is drawn.
    if (captionArea.isEmpty())
        return;

    g.setColour (p.dimText);
    g.setFont (bold (juce::jlimit (9.0f, 14.0f, 0.26f * (float) textArea.getHeight())));
    g.drawText (caption, captionArea, juce::Justification::centred, true);
}

void drawMiniatureValue (juce::Graphics& g, juce::Rectangle<int> textArea, const juce::String& value, juce::Colour colour)
{
    const auto area = readoutAreas (textArea).value;
    const auto x = area.getX(), y = area.getY(), tw = area.getWidth(), th = area.getHeight();
    g.setColour (colour);
    // For example, a 50 × 27.2 value area gives min (16, 21.76) = 16, which lies within 9 to 30.
    g.setFont (bold (juce::jlimit (9.0f, 30.0f, juce::jmin (0.32f * tw, 0.8f * th))));
    // Text that does not fit is squeezed horizontally to no less than 70 % of its width on its
    // single line.
    g.drawFittedText (value, juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (tw), juce::roundToInt (th)),
                      juce::Justification::centred, 1, 0.7f);
}
