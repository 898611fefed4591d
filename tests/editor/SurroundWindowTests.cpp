// The window on a surround bus: the needle pair on the dials and its
// control, and every channel's true peak (and PPM level) in the strip under
// them. The bus's published readings are stored directly, as the engine
// would publish them.
#include "EditorTestFixture.h"

#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "editor/WindowZoom.h"
#include "reading/ReaderValues.h"
#include "shared/ChannelRole.h"
#include "support/PixelProbe.h"

#include <cmath>
#include <vector>

namespace
{
using R = ChannelRole;
const std::vector<R> k51 { R::left, R::right, R::centre, R::lfe, R::leftSurround, R::rightSurround };
const std::vector<R> k71 { R::left, R::right, R::centre, R::lfe, R::leftSurround, R::rightSurround, R::leftBack, R::rightBack };
const std::vector<R> kDiscrete6 (6, R::unnamed);
const std::vector<R> k30 { R::left, R::right, R::centre };

juce::String dot() { return juce::String::fromUTF8 (" \xc2\xb7 "); }

// The needle pairs' buttons, in the order of "meter_pair".
const char* const kPairIds[] { "pair.lr", "pair.clfe", "pair.lsrs", "pair.lbrb" };

struct SurroundWindow : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor::setWindowZoomPercentForThisProcess (100);
    }

    // An editor on a bus of these roles, as prepareToPlay publishes them.
    void openOn (const std::vector<R>& roles)
    {
        open();
        publishLayout (roles);
        tick();
    }

    void publishLayout (const std::vector<R>& roles)
    {
        processor.published().channelCount = (int) roles.size();
        for (size_t c = 0; c < roles.size(); ++c)
            processor.published().busRoles[c] = (int) roles[c];
    }

    ChannelReadings& bus (int c) { return processor.published().busChannels[(size_t) c]; }
    const MeterPanel& meters() { return control<MeterPanel> ("meters"); }
    const ChannelStrip& channelStrip() { return control<ChannelStrip> ("strip"); }
    const ChannelStrip::Content& strip() { return channelStrip().content(); }

    // A true peak on a bus channel, as the engine raises it, with the
    // programme's (the largest over the channels) in M.
    void raiseTruePeak (int c, float level)
    {
        bus (c).truePeak[readerEditor] = level;
        auto& programme = processor.published().channels[2].truePeak[readerEditor];
        programme = std::max (programme.load(), level);
    }

    juce::Image windowPicture()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }
};

// Each bus channel's VU needle value is its own, so that a needle tells which channel it shows.
float vuOfChannel (int c) { return 0.02f * (float) (c + 1); }

double vuNeedleOf (int c) { return vuFractions (vuOfChannel (c), 0.0, vuReference (-18)).needle; }

TEST_F (SurroundWindow, NeedlesShowTheChosenPairOfEachLayoutAndALackingPairIsSilentAndMarked)
{
    struct Case
    {
        const char* layout;
        const std::vector<R>& roles;
        int pair;
        int left, right;  // the bus channels the dials show; −1: none
        const char *leftLabel, *rightLabel;
    };
    const Case cases[] {
        { "5.1", k51, kPairFront, 0, 1, "L", "R" },
        { "5.1", k51, kPairCentreLfe, 2, 3, "C", "LFE" },
        { "5.1", k51, kPairSurround, 4, 5, "Ls", "Rs" },
        { "5.1", k51, kPairBack, -1, -1, "Lb", "Rb" },
        { "7.1", k71, kPairFront, 0, 1, "L", "R" },
        { "7.1", k71, kPairCentreLfe, 2, 3, "C", "LFE" },
        { "7.1", k71, kPairSurround, 4, 5, "Ls", "Rs" },
        { "7.1", k71, kPairBack, 6, 7, "Lb", "Rb" },
        { "3.0", k30, kPairCentreLfe, 2, -1, "C", "LFE" },  // half a pair: the other needle rests
        { "discrete 6", kDiscrete6, kPairFront, 0, 1, "1", "2" },
        { "discrete 6", kDiscrete6, kPairSurround, -1, -1, "Ls", "Rs" },
    };

    set ("hold", 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.layout << ", pair " << c.pair);
        set ("meter_pair", (float) c.pair);
        openOn (c.roles);
        for (int ch = 0; ch < (int) c.roles.size(); ++ch)
            bus (ch).vu = vuOfChannel (ch);
        processor.published().channels[0].vu = processor.published().channels[1].vu = 0.5f;  // never shown on a surround bus
        tick();

        for (const auto& [dial, channel, label] : { std::tuple { 0, c.left, c.leftLabel }, std::tuple { 1, c.right, c.rightLabel } })
        {
            EXPECT_EQ (dialAt (dial).needles().needle, channel >= 0 ? vuNeedleOf (channel) : 0.0) << "dial " << dial;
            EXPECT_EQ (dialAt (dial).channelLabel, label) << "dial " << dial;
        }

        const auto lacking = c.left < 0 && c.right < 0;
        auto& button = control<juce::TextButton> (kPairIds[c.pair]);
        EXPECT_TRUE (button.getToggleState());
        EXPECT_EQ (button.getAlpha() < 1.0f, lacking);
        const auto tip = button.getTooltip();
        EXPECT_EQ (tip.contains ("This bus has no " + button.getButtonText() + ": the needles show no signal."), lacking) << tip;
        EXPECT_EQ (tip.contains (juce::String::fromUTF8 ("Este bus no tiene ") + button.getButtonText()), lacking) << tip;
    }
}

TEST_F (SurroundWindow, ChangingThePairRestartsTheGhostsOnASurroundBusOnly)
{
    set ("hold", 3);
    for (const auto& [roles, restarts] : { std::pair { k51, true }, std::pair { std::vector<R> { R::left, R::right }, false } })
    {
        set ("meter_pair", 0);
        openOn (roles);
        (roles.size() > 2 ? bus (0) : processor.published().channels[0]).vuPeak[readerEditor] = 0.3f;
        tick();
        ASSERT_GT (meters().meterView().channel (0).ghost.peak, 0.0);

        set ("meter_pair", 2);
        tick();
        EXPECT_EQ (meters().meterView().channel (0).ghost.peak == 0.0, restarts) << roles.size() << " channels";
    }
}

TEST_F (SurroundWindow, PairControlTakesTheViewButtonsPlaceOnASurroundBusOnly)
{
    for (const int channels : { 1, 2, 6, 8 })
        for (const int meter : { kVuMode, kPpmMode, kLufsMode })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, mode " << meter);
            set ("meter", (float) meter);
            set ("mode", 1);  // MONO chosen: not offered on a surround bus
            set ("ppm_mode", 1);
            open (channels == 1 ? 1 : 2);
            if (channels > 2)
                publishLayout (channels == 6 ? k51 : k71);
            tick();

            const auto surround = channels > 2, levels = meter != kLufsMode;
            for (const auto* pair : kPairIds)
                EXPECT_EQ (button (pair).isVisible(), surround && levels) << pair;
            for (const auto* view : { "stereo", "mono" })
                EXPECT_EQ (button ((meter == kVuMode ? "vu.view." : "ppm.view.") + juce::String (view)).isVisible(), ! surround && levels);

            EXPECT_EQ (dialAt (1).isVisible(), surround && levels) << "two dials";
            EXPECT_EQ (channelStrip().area().isEmpty(), ! surround);
            if (surround && levels)  // the pair's buttons lie on the bar, inside it
            {
                EXPECT_TRUE (juce::Rectangle<int> (14, 310, 612, 40).contains (button ("pair.lbrb").getBounds()));
            }
        }
}

TEST_F (SurroundWindow, StripShowsEveryChannelsHeldTruePeakAgainstTheCeilingAndItsPpmLevel)
{
    set ("meter", kPpmMode);
    set ("ppm_type", 0);  // EBU: type II
    set ("ppm_hold", 1);  // 1 s
    openOn (k51);
    const auto& p = look::palette();
    EXPECT_EQ (strip().caption, "TRUE PEAK") << "silence names no channel";

    // Each channel's PPM level is its own: the alignment (−18 dBFS) plus c dB.
    for (int c = 0; c < 6; ++c)
        bus (c).ppmTypeII = (float) std::pow (10.0, (-18.0 + c) / 20.0);
    raiseTruePeak (0, 0.1f);  // L: the dials' pair, whose slot the strip takes first
    raiseTruePeak (3, 1.2f);  // LFE over full scale
    raiseTruePeak (4, 1.0f);  // Ls at exactly 0 dBTP: not an overload
    raiseTruePeak (5, 0.5f);
    tick();
    raiseTruePeak (5, 0.25f);  // lower than the held value: the hold keeps 0.5
    tick (0.5);

    struct Cell
    {
        const char* label;
        juce::String truePeak;
        bool over;
        const char* ppm;
    };
    const auto minus = [] (const char* digits) { return kMinus + digits; };
    const Cell expected[] { { "L", minus ("20.0"), false, "0.0" }, { "R", minusInfinityText(), false, "+1.0" }, { "C", minusInfinityText(), false, "+2.0" }, { "LFE", "+1.6", true, "+3.0" }, { "Ls", "0.0", false, "+4.0" }, { "Rs", minus ("6.0"), false, "+5.0" } };

    ASSERT_EQ (strip().cells.size(), 6u);
    for (int c = 0; c < 6; ++c)
    {
        SCOPED_TRACE (c);
        const auto& cell = strip().cells[(size_t) c];
        EXPECT_EQ (cell.label, expected[c].label);
        EXPECT_EQ (cell.truePeak, expected[c].truePeak);
        EXPECT_EQ (cell.truePeakColour, expected[c].over ? p.overload : p.text);
        EXPECT_EQ (cell.ppm, expected[c].ppm);
    }
    EXPECT_EQ (strip().caption, "TRUE PEAK" + dot() + "LFE");
    EXPECT_EQ (strip().programme, "+1.6 dBTP");
    EXPECT_EQ (strip().ppmCaption, "EBU dB");

    // The hold runs out: each cell takes what came since.
    raiseTruePeak (5, 0.25f);
    tick (0.6);
    EXPECT_EQ (strip().cells[5].truePeak, minus ("12.0"));
    EXPECT_EQ (strip().cells[3].truePeak, minusInfinityText());

    // In the picture: the overloaded number in its cell, and none in a quiet one.
    tick (1.1);
    raiseTruePeak (3, 1.2f);
    tick();
    const auto picture = windowPicture();
    const auto& strip = channelStrip();
    EXPECT_GT (probe::countNear (picture, strip.cellArea (3), p.overload, 24), 10);
    EXPECT_EQ (probe::countNear (picture, strip.cellArea (2), p.overload, 24), 0);
    const auto ppmRow = strip.cellArea (4).withTrimmedTop (38).reduced (4, 2);
    EXPECT_GT (ppmRow.getWidth() * ppmRow.getHeight() - probe::countNear (picture, ppmRow, p.panel, 8), 20) << "the PPM row's ink";
}

TEST_F (SurroundWindow, LoudnessModeMeasuresAgainstTheTargetsCeilingAndNamesTheMaximumsChannel)
{
    set ("meter", kLufsMode);
    set ("lufs_target", 0);  // EBU R128: ceiling −1 dBTP
    openOn (k71);
    const auto& p = look::palette();

    raiseTruePeak (6, 0.95f);  // Lb at −0.45 dBTP: over the ceiling
    raiseTruePeak (0, 0.8f);
    for (int c = 0; c < 8; ++c)
        bus (c).truePeakMax = c == 7 ? 0.9f : 0.1f;  // Rb holds the programme's maximum
    processor.published().channels[2].truePeakMax = 0.9f;
    tick();

    ASSERT_TRUE (channelStrip().isCompact());
    EXPECT_EQ (strip().cells[6].label, "Lb");
    EXPECT_EQ (strip().cells[6].truePeakColour, p.overload);
    EXPECT_EQ (strip().cells[0].truePeakColour, p.text);
    EXPECT_TRUE (strip().cells[0].ppm.isEmpty());

    const auto& truePeak = dialAt (0).readouts.back();
    EXPECT_EQ (truePeak.caption, "TRUE PEAK");
    EXPECT_EQ (truePeak.detailCaption, "MAX" + dot() + "Rb");

    // The loudness readouts keep their room over the row.
    EXPECT_LE (dialAt (0).getBottom(), channelStrip().area().getY());
}

// A cell's lines of text, the same in the leading cell and the channels':
// label, true peak and, in PPM mode, the PPM level, down the middle.
TEST (ChannelStripRows, StackTheCellsLinesDownTheMiddle)
{
    using Rect = juce::Rectangle<int>;
    const Rect text { 10, 242, 60, 54 };
    EXPECT_EQ (ChannelStrip::textRows (text, false), (std::vector<Rect> { { 10, 252, 60, 14 }, { 10, 266, 60, 20 } }));
    EXPECT_EQ (ChannelStrip::textRows (text, true), (std::vector<Rect> { { 10, 245, 60, 14 }, { 10, 259, 60, 20 }, { 10, 279, 60, 14 } }));
}

// A stereo bus publishes nothing per bus channel: no strip, and the
// maximum's caption names no channel.
TEST_F (SurroundWindow, StereoShowsNoChannelNames)
{
    set ("meter", kLufsMode);
    open();
    bus (0).truePeakMax = 0.9f;
    tick();
    EXPECT_EQ (dialAt (0).readouts.back().detailCaption, "MAX");
    EXPECT_TRUE (channelStrip().area().isEmpty());
}
}  // namespace
