// The bottom bar's items as data, laid out along the bar: every control,
// caption and calibration text of each mode where the window has always
// had it, in design pixels.
#include "editor/BarLayout.h"
#include "shared/ParameterIds.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Rect = juce::Rectangle<int>;

// Where the item of that name (a control's ID or a caption's text), or the
// calibration text (no name), lies; none when the bar lacks it.
std::optional<Rect> placed (int meter, bool surround, const char* name)
{
    for (const auto& [item, area] : layOutBar (barItems (meter, surround)))
        if (name == nullptr ? item.kind == BarItem::Kind::calibrationText : juce::String (item.name) == name)
            return area;
    return std::nullopt;
}

TEST (BarLayout, EachModesItemsLieWhereTheyAlwaysHave)
{
    struct Case
    {
        int meter;
        bool surround;
        const char* name;  // nullptr: the calibration's text
        Rect area;
    };
    const Case cases[] {
        { kVuMode, false, "CAL", { 14, 310, 32, 40 } },
        { kVuMode, false, "cal", { 46, 310, 40, 40 } },
        { kVuMode, false, nullptr, { 94, 310, 96, 40 } },
        { kVuMode, false, "HOLD", { 196, 310, 38, 40 } },
        { kVuMode, false, "vu.hold.off", { 235, 316, 36, 28 } },
        { kVuMode, false, "vu.hold.3s", { 349, 316, 36, 28 } },
        { kVuMode, false, "vu.view.stereo", { 399, 316, 58, 28 } },
        { kVuMode, false, "vu.view.mono", { 459, 316, 58, 28 } },
        { kVuMode, true, "pair.lr", { 399, 316, 50, 28 } },
        { kVuMode, true, "pair.lbrb", { 555, 316, 50, 28 } },
        { kPpmMode, false, "ppm.type.ebu", { 15, 316, 36, 28 } },
        { kPpmMode, false, "ALIGN", { 138, 310, 40, 40 } },
        { kPpmMode, false, "align", { 178, 310, 36, 40 } },
        { kPpmMode, false, nullptr, { 220, 310, 56, 40 } },
        { kPpmMode, false, "HOLD", { 284, 310, 36, 40 } },
        { kPpmMode, false, "ppm.hold.off", { 321, 316, 32, 28 } },
        { kPpmMode, false, "ppm.view.mono", { 523, 316, 56, 28 } },
        { kPpmMode, true, "pair.lr", { 465, 316, 38, 28 } },
        { kPpmMode, true, "pair.lbrb", { 585, 316, 38, 28 } },
        { kLufsMode, false, "lufs.shortterm", { 15, 316, 76, 28 } },
        { kLufsMode, false, "lufs.integrated", { 175, 316, 76, 28 } },
        { kLufsMode, false, "reset", { 259, 316, 48, 28 } },
        { kLufsMode, false, "reset.onplay", { 311, 316, 56, 28 } },
        { kLufsMode, false, "HOLD TP", { 376, 310, 48, 40 } },
        { kLufsMode, false, "tp.hold.3s", { 509, 316, 26, 28 } },
        { kLufsMode, false, "report", { 545, 316, 56, 28 } },
        { kLufsMode, false, "report.folder", { 605, 316, 20, 28 } },
    };

    for (const auto& c : cases)
    {
        const auto name = c.name != nullptr ? c.name : "the calibration text";
        SCOPED_TRACE (testing::Message() << "mode " << c.meter << (c.surround ? " surround " : " ") << name);
        const auto area = placed (c.meter, c.surround, c.name);
        ASSERT_TRUE (area.has_value());
        EXPECT_EQ (*area, c.area) << area->toString();
    }

    // What a mode's bar lacks.
    EXPECT_FALSE (placed (kLufsMode, false, nullptr).has_value());
    EXPECT_FALSE (placed (kVuMode, true, "vu.view.stereo").has_value());
    EXPECT_FALSE (placed (kPpmMode, false, "pair.lr").has_value());
}

// No item is squeezed: every bar fits its items whole.
TEST (BarLayout, EveryBarHoldsItsItemsWhole)
{
    for (const auto meter : { kVuMode, kPpmMode, kLufsMode })
        for (const auto surround : { false, true })
        {
            auto width = 0;
            for (const auto& item : barItems (meter, surround))
                width += item.width;
            EXPECT_LE (width, 612) << meter << " " << surround;
        }
}

}  // namespace
