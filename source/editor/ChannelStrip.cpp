/*
 * Paints the surround bus's channel row: a rounded leading cell, then one cell per channel sharing
 * the rest of the strip's area. layOut sets the area and the compact flag, show stores the content
 * and repaints only when it changed, and paint asks cellArea for each cell's rectangle and
 * textRows for its lines. Nothing is painted until layOut gives a non-empty area.
 */
#include "ChannelStrip.h"

#include "Slots.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "shared/ScopedDrawing.h"

#include <span>

namespace
{
constexpr int kGap = 4;                // between the cells, as between the dials and the strip
constexpr int kLeadWidth = 104;        // holds "TRUE PEAK · LFE" and "−12.3 dBTP"
constexpr int kCompactLeadWidth = 76;  // "TRUE PEAK"
constexpr int kInset = 5;
constexpr float kCorner = 3.0f;

// A cell's lines of text, down the middle of its height: the label (or the
// caption), the true peak and, in PPM mode, the PPM level.
constexpr int kRowHeights[] { 14, 20, 14 };

juce::Font plain (float height) { return juce::Font (juce::FontOptions (height)); }
juce::Font boldFont (float height) { return juce::Font (juce::FontOptions (height).withStyle ("Bold")); }
}  // namespace

ChannelStrip::ChannelStrip()
{
    setComponentID ("strip");
}

ChannelStrip::~ChannelStrip() = default;

void ChannelStrip::layOut (juce::Rectangle<int> area, bool compact)
{
    bounds = area;
    compactRow = compact;
}

void ChannelStrip::show (Content content)
{
    // Content's defaulted equality compares every field and every cell, so the same content sent
    // again costs no repaint.
    if (content == shown)
        return;

    shown = std::move (content);
    // Repaints only the strip's own area.
    repaint (bounds);
}

int ChannelStrip::leadWidth() const noexcept
{
    return compactRow ? kCompactLeadWidth : kLeadWidth;
}

juce::Rectangle<int> ChannelStrip::cellArea (int index) const
{
    const auto lead = leadWidth();
    if (index < 0)
        return bounds.withWidth (lead);

    // At least 1, so an empty cell list never divides by zero.
    const auto count = std::max ((int) shown.cells.size(), 1);
    const auto cellsLeft = bounds.getX() + lead + kGap;
    const auto cellsWidth = bounds.getRight() - cellsLeft;
    // Whole design pixels, the remainder spread over the first cells.
    const auto left = cellsLeft + (cellsWidth + kGap) * index / count;
    // Adding kGap to the width before dividing makes the last cell end exactly at the right edge:
    // bounds 14 … 626 with the 104 lead give cellsLeft 122 and width 504; six cells share 508, so
    // cell 0 spans 122 … 202 and cell 5 ends at 122 + 508 − 4 = 626.
    const auto right = cellsLeft + (cellsWidth + kGap) * (index + 1) / count - kGap;
    return { left, bounds.getY(), right - left, bounds.getHeight() };
}

std::vector<juce::Rectangle<int>> ChannelStrip::textRows (juce::Rectangle<int> text, bool ppmRow)
{
    // Two rows (34 px high) without a PPM level, three (48 px) with one, centred in the text
    // area's height.
    const auto rows = std::span (kRowHeights).first (ppmRow ? 3 : 2);
    auto height = 0;
    for (const auto row : rows)
        height += row;
    return cutSlots (text.withSizeKeepingCentre (text.getWidth(), height), rows, SlotsAlong::column);
}

void ChannelStrip::paint (juce::Graphics& g)
{
    if (bounds.isEmpty())
        return;

    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();

    paintLead (g, p, cellArea (-1));

    for (int c = 0; c < (int) shown.cells.size(); ++c)
        paintCell (g, p, shown.cells[(size_t) c], cellArea (c));
}

void ChannelStrip::paintLead (juce::Graphics& g, const look::Palette& p, juce::Rectangle<int> area) const
{
    g.setColour (p.panel);
    g.fillRoundedRectangle (area.toFloat(), kCorner);
    auto text = area.reduced (kInset + 3, 0);

    g.setColour (p.dimText);
    g.setFont (bold (10.0f));

    if (compactRow)
    {
        g.drawText (shown.caption, text, juce::Justification::centredLeft, true);
        return;
    }

    // Whether the leading cell gets a third row follows its PPM caption, while each channel cell's
    // follows its own PPM text.
    const auto rows = textRows (text, shown.ppmCaption.isNotEmpty());
    g.drawText (shown.caption, rows[0], juce::Justification::centredLeft, true);

    g.setColour (shown.programmeColour);
    g.setFont (boldFont (14.0f));
    g.drawText (shown.programme, rows[1], juce::Justification::centredLeft, true);

    if (rows.size() > 2)
    {
        g.setColour (p.dimText);
        g.setFont (bold (10.0f));
        g.drawText (shown.ppmCaption, rows[2], juce::Justification::centredLeft, true);
    }
}

void ChannelStrip::paintCell (juce::Graphics& g, const look::Palette& p, const Cell& cell, juce::Rectangle<int> area) const
{
    g.setColour (p.panel);
    g.fillRoundedRectangle (area.toFloat(), kCorner);
    auto text = area.reduced (kInset, 0);

    if (compactRow)
    {
        // One line: the label, then the number in what is left, narrowed
        // rather than run into the label in a narrow cell.
        const auto labelFont = bold (10.0f);
        // The label's own width plus 3 px, so the number gets every pixel that is left.
        const auto labelWidth = juce::GlyphArrangement::getStringWidthInt (labelFont, cell.label) + 3;
        g.setColour (p.dimText);
        g.setFont (labelFont);
        g.drawText (cell.label, text.removeFromLeft (labelWidth), juce::Justification::centredLeft, false);
        g.setColour (cell.truePeakColour);
        g.setFont (boldFont (12.0f));
        // drawFittedText may squeeze the number to 80 % of its width, on one line, before cutting
        // it.
        g.drawFittedText (cell.truePeak, text, juce::Justification::centredRight, 1, 0.8f);
        return;
    }

    const auto rows = textRows (text, cell.ppm.isNotEmpty());

    g.setColour (p.dimText);
    g.setFont (bold (10.0f));
    g.drawText (cell.label, rows[0], juce::Justification::centred, false);

    g.setColour (cell.truePeakColour);
    g.setFont (boldFont (14.0f));
    g.drawText (cell.truePeak, rows[1], juce::Justification::centred, false);

    if (rows.size() > 2)
    {
        g.setColour (p.needle);
        g.setFont (plain (12.5f));
        g.drawText (cell.ppm, rows[2], juce::Justification::centred, false);
    }
}
