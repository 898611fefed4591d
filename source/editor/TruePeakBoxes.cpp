/*
 * Paints two true-peak boxes from stored areas and levels. layOut only records the areas, and show
 * only stores the levels and repaints. Levels shown before any layOut therefore appear only after
 * a later layOut and repaint.
 */
#include "TruePeakBoxes.h"

#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "reading/ReaderValues.h"
#include "shared/ScopedDrawing.h"

TruePeakBoxes::TruePeakBoxes()
{
    setComponentID ("truepeak");
}

TruePeakBoxes::~TruePeakBoxes() = default;

void TruePeakBoxes::layOut (const std::array<juce::Rectangle<int>, 2>& boxes)
{
    areas = boxes;
}

void TruePeakBoxes::show (double left, double right)
{
    levels = { left, right };

    // The union covers both boxes and anything between them. An empty union, as before layOut,
    // repaints nothing.
    if (const auto both = areas[0].getUnion (areas[1]); ! both.isEmpty())
        repaint (both);
}

void TruePeakBoxes::paint (juce::Graphics& g)
{
    // An empty first area means there is nothing to draw for either side.
    if (areas[0].isEmpty())
        return;

    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();

    for (size_t side = 0; side < 2; ++side)
    {
        const auto level = levels[side];
        const auto box = areas[side];
        // Text is inset 10 px on each side. The width is clamped at zero for boxes narrower than
        // 20 px.
        const juce::Rectangle<int> textArea (box.getX() + 10, box.getY(), std::max (0, box.getWidth() - 20),
                                             std::max (0, box.getHeight()));

        g.setColour (p.panel);
        g.fillRoundedRectangle (box.toFloat(), 3.0f);

        g.setColour (p.dimText);
        g.setFont (bold (10.0f));
        g.drawText ("TRUE PEAK", textArea, juce::Justification::centredLeft, true);

        g.setColour (truePeakColour (level, p));
        g.setFont (juce::Font (juce::FontOptions (15.0f).withStyle ("Bold")));
        // Drawn in the same area as the label but right-aligned, in a colour that depends on the
        // level.
        g.drawText (truePeakText (level) + " dBTP", textArea, juce::Justification::centredRight, true);
    }
}
