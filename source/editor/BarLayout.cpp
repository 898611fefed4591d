/*
 * Builds the bottom bar for each meter mode in design pixels. barItems joins a mode's fixed item
 * list with either its STEREO/MONO buttons or, on a surround bus, its four needle-pair buttons.
 * layOutBar hands the items' widths to cutSlots as one row inside kBar and turns each slot into a
 * placed item, insetting buttons and dropping gaps. The button and knob names are the component
 * IDs that ControlBar finds its controls by, so they must match the IDs it gives them.
 */
#include "BarLayout.h"

#include "Slots.h"
#include "shared/ParameterIds.h"

#include <algorithm>

namespace
{
using Kind = BarItem::Kind;

constexpr BarItem button (const char* id, int width) { return { Kind::button, width, id }; }
constexpr BarItem knob (const char* id, int width) { return { Kind::knob, width, id }; }
constexpr BarItem caption (const char* text, int width) { return { Kind::caption, width, text }; }
constexpr BarItem calibrationText (int width) { return { Kind::calibrationText, width }; }
constexpr BarItem gap (int width) { return { Kind::gap, width }; }

// The right edge is 626 and the bottom 350, inside the 640 × 360 design.
const juce::Rectangle<int> kBar { 14, 310, 612, 40 };

constexpr BarItem kVuBar[] {
    caption ("CAL", 32), knob ("cal", 40), gap (8), calibrationText (96),  // holds "−24 dBFS = 0 VU" whole
    gap (6), caption ("HOLD", 38), button ("vu.hold.off", 38), button ("vu.hold.1s", 38), button ("vu.hold.2s", 38),
    button ("vu.hold.3s", 38), gap (12)
};
constexpr BarItem kVuViews[] { button ("vu.view.stereo", 60), button ("vu.view.mono", 60) };
constexpr BarItem kVuPairs[] { button ("pair.lr", 52), button ("pair.clfe", 52), button ("pair.lsrs", 52), button ("pair.lbrb", 52) };

constexpr BarItem kPpmBar[] {
    button ("ppm.type.ebu", 38), button ("ppm.type.bbc", 38), button ("ppm.type.din", 38), gap (10),
    caption ("ALIGN", 40), knob ("align", 36), gap (6), calibrationText (56), gap (8),
    caption ("HOLD", 36), button ("ppm.hold.off", 34), button ("ppm.hold.1s", 34), button ("ppm.hold.2s", 34),
    button ("ppm.hold.3s", 34), gap (8)
};
constexpr BarItem kPpmViews[] { button ("ppm.view.stereo", 58), button ("ppm.view.mono", 58) };
constexpr BarItem kPpmPairs[] { button ("pair.lr", 40), button ("pair.clfe", 40), button ("pair.lsrs", 40), button ("pair.lbrb", 40) };

// RESET and ON PLAY close together read "RESET ON PLAY"; the folder's button belongs to REPORT.
constexpr BarItem kLufsBar[] {
    // These widths add up to exactly 612, the bar's width; for comparison, VU with its views comes
    // to 504 and PPM with its pairs to 610.
    button ("lufs.shortterm", 78), gap (2), button ("lufs.momentary", 78), gap (2), button ("lufs.integrated", 78), gap (6),
    button ("reset", 50), gap (2), button ("reset.onplay", 58), gap (8),
    caption ("HOLD TP", 48), button ("tp.hold.off", 28), button ("tp.hold.1s", 28), button ("tp.hold.2s", 28), button ("tp.hold.3s", 28),
    gap (8), button ("report", 58), gap (2), button ("report.folder", 22)
};

// Copies both lists into one vector, first then second; second defaults to empty for LUFS mode,
// which has no view or pair buttons.
std::vector<BarItem> joined (std::span<const BarItem> first, std::span<const BarItem> second = {})
{
    std::vector<BarItem> items (first.begin(), first.end());
    items.insert (items.end(), second.begin(), second.end());
    return items;
}
}  // namespace

std::vector<BarItem> barItems (int meter, bool surround)
{
    switch (meter)
    {
        // Converting one branch to a span gives both branches one type, since the views and pairs
        // arrays differ in length.
        case kVuMode: return joined (kVuBar, surround ? std::span<const BarItem> (kVuPairs) : kVuViews);
        case kPpmMode: return joined (kPpmBar, surround ? std::span<const BarItem> (kPpmPairs) : kPpmViews);
        default: return joined (kLufsBar);
    }
}

std::vector<PlacedBarItem> layOutBar (std::span<const BarItem> items)
{
    std::vector<int> widths;
    for (const auto& item : items)
        widths.push_back (item.width);
    // The loop below reads slots[i], so it relies on one slot per width, in the items' order.
    const auto slots = cutSlots (kBar, widths, SlotsAlong::row);

    std::vector<PlacedBarItem> placed;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& slot = slots[i];
        switch (items[i].kind)
        {
            case Kind::button:
                // A 38 × 40 slot at (x, 310) gives a 36 × 28 button at (x + 1, 316); std::max
                // keeps the sides from going negative for a slot under 2 px wide or 12 px high.
                placed.push_back ({ items[i], { slot.getX() + 1, slot.getY() + 6, std::max (0, slot.getWidth() - 2), std::max (0, slot.getHeight() - 12) } });
                break;
            case Kind::knob:
            case Kind::caption:
            case Kind::calibrationText:
                placed.push_back ({ items[i], slot });
                break;
            case Kind::gap:
                break;
        }
    }
    return placed;
}
