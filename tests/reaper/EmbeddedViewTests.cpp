// The miniature meter inside REAPER's panels, in-process: what each paint
// shows for chosen readings and times, and where it draws it.

#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/LanguageChoice.h"
#include "reading/ReaderValues.h"
#include "editor/VelmoraEditor.h"
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reaper/EmbeddedMeter.h"
#include "reaper/ReaperEmbed.h"
#include "shared/ChannelRole.h"
#include "shared/ParameterIds.h"
#include "support/FindControl.h"
#include "support/ParameterValues.h"
#include "support/PixelProbe.h"
#include "support/reference/MiniatureReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace
{
// In-memory bitmap for the embed interface, with rows packed without padding. Every pixel starts
// at 0x12345678, whose top byte is not 0xff, so a pixel the painter skips fails the opacity test.
// The advisory scaling comes from the constructor.
class FakeBitmap final : public reaper::REAPER_FXEMBED_IBitmap
{
public:
    // scale256 is the advisory scaling in 256ths, as the tests use it: 512 doubles the view, and 0
    // is what the default constructor gives.
    FakeBitmap (int w, int h, int scale256 = 0) : width (w), height (h), scale (scale256),
                                                  pixels ((size_t) (w * h), 0x12345678u) {}

    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    // The row span equals the width, which the index y * width + x used by at relies on.
    int getRowSpan() override { return width; }
    bool isFlipped() override { return false; }
    // Refuses every resize, so the painter must draw within the size it is handed.
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    // Only the advisory-scaling query is answered; every other extension returns 0.
    reaper::INT_PTR Extended (int id, void*) override { return id == reaper::REAPER_FXEMBED_EXT_GET_ADVISORY_SCALING ? scale : 0; }

    // Reads a pixel as a juce::Colour. The stored value is taken as ARGB, so the top byte is
    // alpha.
    juce::Colour at (int x, int y) const { return juce::Colour (pixels[(size_t) (y * width + x)]); }

    /** The smallest rectangle holding every pixel outside `except` that the predicate accepts. */
    template <typename Predicate>
    juce::Rectangle<int> boundsWhere (Predicate accepts, juce::Rectangle<int> except = {}) const
    {
        // Stays empty until the first accepted pixel, then grows by union with each later one. If
        // no pixel is accepted, the result stays empty.
        juce::Rectangle<int> bounds;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (! except.contains (x, y) && accepts (at (x, y)))
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    // In the light theme the dial face is the only near-white paint, and
    // the readout's value the only near-black outside the dial.
    juce::Rectangle<int> faceBounds() const
    {
        // A brightness above 0.85 counts as near-white, which picks out only the light theme's
        // dial face.
        return boundsWhere ([] (juce::Colour c) { return c.getPerceivedBrightness() > 0.85f; });
    }

    juce::Rectangle<int> textBounds (juce::Rectangle<int> dial) const
    {
        // Takes colours within 24 of the light text colour and skips the dial area, so markings on
        // the face are not counted as the readout.
        return boundsWhere ([] (juce::Colour c) { return probe::near (c, kLight.text, 24); }, dial);
    }

    int width, height;
    reaper::INT_PTR scale;
    std::vector<unsigned int> pixels;
};

// Fixture: English, the light theme, a processor prepared at 48 kHz with 512-sample blocks, and a
// clock starting at 100 s. Its view lives inside the processor's REAPER extension.
struct EmbeddedView : testing::Test
{
    void SetUp() override
    {
        look::setLangEn (true);
        look::setLightTheme (true);
        processor.prepareToPlay (48000.0, 512);
    }

    void set (const char* id, float plain) { testing_support::setPlain (processor.parameters, id, plain); }

    // Paints at the given time and sets now to it, so later calls written relative to now continue
    // from that paint.
    MiniaturePicture paintAt (double seconds) { return advanceMiniatureView (processor.published(), processor.parameters, view(), now = seconds, look::palette()); }

    /** The miniature's state, kept by the processor's REAPER extension. */
    static MiniatureViewState& viewOf (VelmoraAudioProcessor& p) { return p.reaperEmbed->miniatureView; }
    MiniatureViewState& view() { return viewOf (processor); }

    // Writes the miniature reader's true-peak slot, separate from the editor's slot that the
    // reader-model tests fill.
    void truePeak (int channel, float level) { processor.published().channels[(size_t) channel].truePeak[readerMiniature] = level; }

    VelmoraAudioProcessor processor;
    double now = 100.0;
};

//==============================================================================
TEST_F (EmbeddedView, LayoutFollowsTheViewSize)
{
    // An empty dial area means the view is too small for a dial, and only the readout is drawn.
    struct Case
    {
        int w, h;
        juce::Rectangle<int> dial, text;
    };

    // The margins are 2 pixels, and a dial beside the text leaves a 4-pixel gap. For 160 x 60 the
    // dial runs from 2 to 92 and the text from 96 to 158. For 70 x 100 they stack: the dial is 41
    // high and the text starts at y 46.
    const Case cases[] {
        { 59, 80, {}, { 2, 2, 55, 76 } },
        { 120, 35, {}, { 2, 2, 116, 31 } },
        { 60, 36, { 2, 2, 33, 32 }, { 39, 2, 19, 32 } },
        { 160, 60, { 2, 2, 90, 56 }, { 96, 2, 62, 56 } },
        { 70, 100, { 2, 2, 66, 41 }, { 2, 46, 66, 52 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        const auto layout = miniatureLayout (c.w, c.h);
        EXPECT_EQ (layout.dial, c.dial);
        EXPECT_EQ (layout.text, c.text);

        // On the pixels: the dial face lies within the dial's area, or is absent.
        FakeBitmap bitmap (c.w, c.h);
        // A return of 1 means the bitmap was painted; the unusable-bitmap test shows 0 otherwise.
        // Each paint moves the clock by 30 ms.
        ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), bitmap, now += 0.03), 1u);
        const auto face = bitmap.faceBounds();
        // Near-white face pixels appear exactly when the layout has a dial area, and none spill
        // outside it.
        EXPECT_EQ (face.isEmpty(), c.dial.isEmpty());
        EXPECT_TRUE (c.dial.contains (face)) << face.toString();

        // The readout ("−∞" in silence) is drawn inside the text area.
        const auto text = bitmap.textBounds (c.dial);
        EXPECT_FALSE (text.isEmpty());
        EXPECT_TRUE (c.text.contains (text)) << text.toString();
    }
}

// In a 70 x 100 view the dim caption sits in the top 16 pixels of the text area (y 46 to 62), and
// the value is drawn from y 62 down.
TEST_F (EmbeddedView, TallViewPutsTheCaptionAboveTheValue)
{
    FakeBitmap bitmap (70, 100);
    ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), bitmap, now), 1u);

    // A tolerance of 2 keeps only pixels in the caption's dim colour, not the value's.
    const auto caption = bitmap.boundsWhere ([] (juce::Colour c) { return probe::near (c, kLight.dimText, 2); });
    const auto value = bitmap.textBounds ({ 2, 2, 66, 41 });
    EXPECT_TRUE (juce::Rectangle<int> (2, 46, 66, 16).contains (caption)) << caption.toString();
    EXPECT_GE (value.getY(), 62);
}

TEST_F (EmbeddedView, AdvisoryScaleDrawsTheLogicalViewAtDoubleResolution)
{
    // 512/256 doubles the view: the 200 x 80 bitmap is the 100 x 40 view at twice the resolution.
    FakeBitmap logical (100, 40), doubled (200, 80, 512);
    ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), logical, now), 1u);
    ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), doubled, now += 0.03), 1u);

    const auto small = logical.faceBounds(), large = doubled.faceBounds();
    ASSERT_FALSE (small.isEmpty());
    // The face edges must land at twice the logical ones. Rounding allows 1 pixel at the left edge
    // and 2 at the right and bottom.
    EXPECT_NEAR (large.getX(), 2 * small.getX(), 1);
    EXPECT_NEAR (large.getRight(), 2 * small.getRight(), 2);
    EXPECT_NEAR (large.getBottom(), 2 * small.getBottom(), 2);
}

TEST_F (EmbeddedView, ScalesThatDoNotDivideTheSizeStillWriteEveryPixelOpaque)
{
    // Scales of 1.5, 3 and about 1.17, on sizes they do not divide, so the last device row and
    // column fall between logical pixels.
    for (auto [w, h, scale] : { std::tuple { 201, 81, 384 }, std::tuple { 7, 5, 768 }, std::tuple { 333, 97, 300 } })
    {
        FakeBitmap bitmap (w, h, scale);
        ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), bitmap, now += 0.03), 1u);

        // Every alpha byte must be 0xff, so no pixel may keep the bitmap's non-opaque starting
        // fill.
        for (auto pixel : bitmap.pixels)
            ASSERT_EQ (pixel >> 24, 0xffu) << w << " x " << h << " at " << scale;
    }
}

TEST_F (EmbeddedView, UnusableBitmapsDrawNothing)
{
    // A zero width or zero height gives 0, meaning nothing was drawn.
    FakeBitmap noWidth (0, 40), noHeight (40, 0);
    EXPECT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), noWidth, now), 0u);
    EXPECT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), noHeight, now), 0u);

    // Rows closer together than the width would run past the bitmap.
    struct NarrowRows final : reaper::REAPER_FXEMBED_IBitmap
    {
        unsigned int* getBits() override { return pixels.data(); }
        int getWidth() override { return 20; }
        int getHeight() override { return 10; }
        // The row span of 10 is less than the width of 20, so a full row would overlap the next
        // one.
        int getRowSpan() override { return 10; }
        bool isFlipped() override { return false; }
        bool resize (int, int) override { return false; }
        void* getDC() override { return nullptr; }
        reaper::INT_PTR Extended (int, void*) override { return 0; }
        std::vector<unsigned int> pixels = std::vector<unsigned int> (100, 7u);
    } narrow;
    EXPECT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), narrow, now), 0u);
    // All 100 pixels still hold 7, which proves the painter wrote nothing at all, not just that it
    // returned 0.
    EXPECT_EQ (narrow.pixels, std::vector<unsigned int> (100, 7u));
}

//==============================================================================
TEST_F (EmbeddedView, StereoShowsTheLouderChannelAndTheHigherGhost)
{
    // Hold choice 3 holds the ghost for 3 s.
    set ("hold", 3);
    auto& l = processor.published().channels[0];
    auto& r = processor.published().channels[1];

    // Only L gets a peak, while R's level is higher now. The needle must follow R's 0.05, and the
    // ghost must follow L's peak of 0.12 taken with L's level of 0.02, so the two come from
    // different channels.
    l.vuPeak[readerMiniature] = 0.12f;
    l.vu = 0.02f;
    r.vu = 0.05f;
    const auto picture = paintAt (100.0);

    // The expectations use a calibration of -18, as the parameters are left unset here.
    EXPECT_EQ (picture.needles.needle, vuFractions (0.05f, 0, vuReference (-18)).needle);
    EXPECT_EQ (picture.needles.ghost, vuFractions (0.02f, 0.12f, vuReference (-18)).target);
    EXPECT_TRUE (picture.needles.showGhost);

    // The mono view shows M alone.
    set ("mode", 1);
    // The mono view shows channel 2 alone, even though R's 0.05 is louder than its 0.03.
    processor.published().channels[2].vu = 0.03f;
    EXPECT_EQ (paintAt (100.1).needles.needle, vuFractions (0.03f, 0, vuReference (-18)).needle);
}

TEST_F (EmbeddedView, HoldOffHidesTheGhostAndHoldsTheTruePeakForAThirdOfASecond)
{
    // Hold OFF hides the ghost, while the true peak is still held for 0.3 s.
    set ("hold", 0);
    truePeak (0, 0.5f);
    auto picture = paintAt (100.0);
    EXPECT_FALSE (picture.needles.showGhost);
    EXPECT_EQ (picture.caption, "TP");
    // A level of 0.5 is 20·log10(0.5), about -6.02 dBTP, shown as -6.0.
    EXPECT_EQ (picture.value, kMinus + "6.0");

    truePeak (0, 0.1f);
    // At 0.25 s the held -6.0 still shows, although the reading is now 0.1.
    EXPECT_EQ (paintAt (100.25).value, kMinus + "6.0");
    truePeak (0, 0.1f);
    // At 0.31 s the 0.3 s hold has run out, so the newer 0.1 (-20 dBTP) shows.
    EXPECT_EQ (paintAt (100.31).value, kMinus + "20.0");
    // With no peak written after 100.31, the value falls to the silence text by 100.7.
    EXPECT_EQ (paintAt (100.7).value, kMinus + juce::String::fromUTF8 ("\xe2\x88\x9e"));
}

TEST_F (EmbeddedView, TruePeakTurnsToTheOverloadColourOnlyAboveZeroDbtp)
{
    // 1.0001 is about +0.0009 dB but reads +0.1, so overs are rounded up, away from 0.0. 1.2 is
    // about +1.58 dB and reads +1.6.
    const struct
    {
        float level;
        juce::Colour colour;
        const char* text;
    } cases[] {
        { 0.5f, kLight.text, "-6.0" },
        { 1.0f, kLight.text, "0.0" },
        { 1.0001f, kLight.overload, "+0.1" },  // over 0 dBTP never reads as 0.0
        { 1.2f, kLight.overload, "+1.6" },
    };

    for (const auto& c : cases)
    {
        // A fresh view for each case, so the previous case's held true peak cannot hide this one.
        view() = {};
        truePeak (1, c.level);
        // paintAt sets now, so each case paints 1 s after the one before.
        const auto picture = paintAt (now + 1.0);
        EXPECT_EQ (picture.colour, c.colour) << c.level;
        EXPECT_EQ (picture.value, withMinusSign (c.text)) << c.level;
    }
}

TEST_F (EmbeddedView, LufsReadoutFollowsTheShortTermSwitch)
{
    set ("meter", 2);
    processor.published().shortTerm = -23.04f;
    // -100 counts as no integrated value yet.
    processor.published().integrated = -100.0f;

    auto picture = paintAt (100.0);
    EXPECT_EQ (picture.caption, "S");
    // -23.04 rounds to -23.0.
    EXPECT_EQ (picture.value, kMinus + "23.0");
    EXPECT_EQ (picture.colour, kLight.needle);
    EXPECT_EQ (picture.face.scale, 4);
    EXPECT_FALSE (picture.needles.showGhost);

    // With the short-term switch off, the readout shows integrated loudness with the caption "I".
    // With no integrated value it shows a placeholder text, and the short-term needle is hidden.
    set ("lufs_s", 0);
    picture = paintAt (100.1);
    EXPECT_EQ (picture.caption, "I");
    EXPECT_EQ (picture.value, juce::String::fromUTF8 ("\xe2\x80\x94"));
    EXPECT_EQ (picture.colour, kLight.integrated);
    EXPECT_FALSE (picture.needles.showNeedle);
    EXPECT_FALSE (picture.needles.showIntegrated);

    // Once an integrated value exists and its needle is switched on, the readout reads -18.0 and
    // the integrated needle is shown.
    processor.published().integrated = -18.0f;
    set ("lufs_i", 1);
    picture = paintAt (100.2);
    EXPECT_EQ (picture.value, kMinus + "18.0");
    EXPECT_TRUE (picture.needles.showIntegrated);

    processor.published().integrated = -22.46f;  // above EBU R128's -23 +- 0.5: not "-22.5"
    EXPECT_EQ (paintAt (100.3).value, kMinus + "22.4");
}

// The miniature in LUFS mode takes the window's scale and target from the
// same parameters, and its number follows "lufs_unit".
TEST_F (EmbeddedView, LufsModeTakesTheScaleTargetAndUnitOfTheParameters)
{
    set ("meter", 2);
    processor.published().shortTerm = -13.0f;
    auto picture = paintAt (100.0);
    // The default scale is the absolute loudness scale, with its target mark at -23.
    EXPECT_EQ (picture.face.scale, display::kScaleLufs);
    EXPECT_NEAR (picture.face.targetMark, display::lufsPos (-23.0), 1e-12);  // EBU R128 on the absolute scale
    EXPECT_LT (picture.face.bandFrom, picture.face.targetMark);
    EXPECT_GT (picture.face.bandTo, picture.face.targetMark);
    EXPECT_EQ (picture.value, kMinus + "13.0");

    // The plain values are choice indices: target 2, scale 1 and unit 1.
    set ("lufs_target", 2);  // streaming, -14
    set ("lufs_scale", 1);   // EBU +9
    set ("lufs_unit", 1);    // LU
    picture = paintAt (100.1);
    EXPECT_EQ (picture.face.scale, display::kScaleEbuPlus9);
    // The EBU +9 scale spans 27 LU, from 18 below the target to 9 above it. With a -14 target,
    // short-term -13 is +1 LU, so it sits at 19/27; the target is at 18/27, and the band covers ±1
    // LU.
    EXPECT_NEAR (picture.needles.needle, 19.0 / 27.0, 1e-12);
    EXPECT_NEAR (picture.face.targetMark, 18.0 / 27.0, 1e-12);
    EXPECT_NEAR (picture.face.bandFrom, 17.0 / 27.0, 1e-12);
    EXPECT_NEAR (picture.face.bandTo, 19.0 / 27.0, 1e-12);
    // In LU the number is relative to the target: -13 against -14 reads +1.0.
    EXPECT_EQ (picture.value, "+1.0");

    set ("meter", 0);  // VU: no target
    picture = paintAt (100.2);
    // Off LUFS mode there is no target: the mark lies below 0, off the face, and the band is
    // empty.
    EXPECT_LT (picture.face.targetMark, 0.0);
    EXPECT_EQ (picture.face.bandFrom, picture.face.bandTo);
}

TEST_F (EmbeddedView, ChangingTheCalibrationRestartsTheHeldTruePeak)
{
    set ("hold", 3);
    truePeak (0, 0.5f);
    EXPECT_EQ (paintAt (100.0).value, kMinus + "6.0");

    // Within the 3 s hold, changing the calibration restarts the held true peak, so the new 0.1
    // (-20.0) replaces the held -6.0.
    set ("cal", -12);
    truePeak (0, 0.1f);
    EXPECT_EQ (paintAt (100.1).value, kMinus + "20.0");
}

TEST_F (EmbeddedView, ThePictureTakesItsColoursFromThePaletteItIsHanded)
{
    // One palette per paint: the light theme is on, but the paint was handed the dark one.
    truePeak (0, 1.2f);
    // The light theme is set globally, but the dark palette is passed in, and the colour must come
    // from it: overload for a peak of 1.2.
    EXPECT_EQ (advanceMiniatureView (processor.published(), processor.parameters, view(), now, kDark).colour, kDark.overload);
    truePeak (0, 0.5f);
    // One second later the held 1.2 has gone, and 0.5 shows in the dark palette's text colour.
    EXPECT_EQ (advanceMiniatureView (processor.published(), processor.parameters, view(), now + 1.0, kDark).colour, kDark.text);
}

//==============================================================================
// A surround bus as the processor publishes it: each channel's readings and
// role in busChannels and busRoles, the programme's true peak in M, and in
// L and R of `channels` nothing (here a loud trap: shown, it is a fault).
struct SurroundMiniature : EmbeddedView
{
    // Fills bus channel c with role roles[c] and readings that grow with c. The per-bus-channel
    // true peaks are only 0.01, so a readout of -6.0 can only come from channel 2.
    void surround (const std::vector<ChannelRole>& roles)
    {
        processor.published().channelCount = (int) roles.size();
        int c = 0;
        for (auto role : roles)
        {
            processor.published().busRoles[(size_t) c] = (int) role;
            auto& readings = processor.published().busChannels[(size_t) c];
            readings.vu = level (c);
            readings.vuPeak[readerMiniature] = peak (c);
            readings.ppmTypeII = level (c);
            readings.ppmPeak[readerMiniature][1] = peak (c);
            readings.truePeak[readerMiniature] = 0.01f;
            ++c;
        }

        // L and R of the stereo channels get 0.9 levels and 0.95 peaks, far above any bus value,
        // so reading them shows at once.
        for (auto* trap : { &processor.published().channels[0], &processor.published().channels[1] })
        {
            trap->vu = trap->ppmTypeII = 0.9f;
            trap->vuPeak[readerMiniature] = trap->ppmPeak[readerMiniature][1] = trap->truePeak[readerMiniature] = 0.95f;
        }
        processor.published().channels[2].truePeak[readerMiniature] = 0.5f;  // the programme's: -6.0 dBTP
    }

    // Every bus channel's own level and peak, so that the one shown tells which it is.
    static float level (int c) { return 0.008f * (float) (c + 1); }
    static float peak (int c) { return level (c) + 0.03f; }
};

// Shorthand for the roles that make up the bus layouts below.
constexpr auto kL = ChannelRole::left, kR = ChannelRole::right, kC = ChannelRole::centre, kLfe = ChannelRole::lfe,
               kLs = ChannelRole::leftSurround, kRs = ChannelRole::rightSurround, kLb = ChannelRole::leftBack,
               kRb = ChannelRole::rightBack;

TEST_F (SurroundMiniature, ShowsTheChosenPairInVuAndPpmTheProgrammeInLufsAndALackingPairAsSilence)
{
    const std::vector<ChannelRole> fivePointOne { kL, kR, kC, kLfe, kLs, kRs },
        sevenPointOne { kL, kR, kC, kLfe, kLs, kRs, kLb, kRb };
    struct Case
    {
        const char* name;
        std::vector<ChannelRole> layout;
        int meter, pair, monoView;
        int louder;  // the bus channel whose needle and ghost show; -1: none, silence
    };
    // In "C/LFE with the mono view asked for", the shown channel is still 3, the louder LFE, so a
    // surround pair ignores the mono view. A pair missing from the layout shows the fractions of
    // silence.
    const Case cases[] {
        { "5.1 VU L/R", fivePointOne, 0, kPairFront, 0, 1 },
        { "5.1 VU C/LFE, the mono view asked for", fivePointOne, 0, kPairCentreLfe, 1, 3 },
        { "5.1 PPM Ls/Rs", fivePointOne, 1, kPairSurround, 0, 5 },
        { "5.1 VU Lb/Rb: lacking", fivePointOne, 0, kPairBack, 0, -1 },
        { "5.1 PPM Lb/Rb, the mono view asked for: lacking", fivePointOne, 1, kPairBack, 1, -1 },
        { "7.1 VU Lb/Rb", sevenPointOne, 0, kPairBack, 1, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh view for each case, so ghosts held from the last layout or pair cannot carry
        // over.
        view() = {};
        surround (c.layout);
        set ("meter", (float) c.meter);
        set ("hold", 3);
        set ("ppm_hold", 3);
        set ("mode", (float) c.monoView);
        set ("ppm_mode", (float) c.monoView);
        set ("meter_pair", (float) c.pair);

        // The expected fractions use calibration -18 and EBU, since the test does not set "cal",
        // "ppm_cal" or "ppm_type".
        const auto fractions = [&] (float levelNow, float peakNow) {
            return c.meter == 0 ? vuFractions (levelNow, peakNow, vuReference (-18))
                                : ppmFractions (levelNow, peakNow, -18, display::ebu);
        };
        const auto expected = c.louder >= 0 ? fractions (level (c.louder), peak (c.louder)) : fractions (0, 0);
        const auto picture = paintAt (now += 1.0);
        EXPECT_EQ (picture.needles.needle, expected.needle);
        EXPECT_EQ (picture.needles.ghost, expected.target);
        // The readout comes from channel 2's 0.5 in every case, whichever pair is shown.
        EXPECT_EQ (picture.value, kMinus + "6.0");  // the programme's true peak, whichever pair
    }

    // LUFS: the programme's loudness, whatever the pair.
    surround (fivePointOne);
    set ("meter", 2);
    processor.published().shortTerm = -23.04f;
    // Momentary is set differently from short-term, so reading the wrong one would show; the
    // caption stays "S".
    processor.published().momentary = -20.0f;
    const auto picture = paintAt (now += 1.0);
    EXPECT_EQ (picture.needles.needle, display::lufsPos (-23.04f));
    EXPECT_EQ (picture.caption, "S");
    EXPECT_EQ (picture.value, kMinus + "23.0");
}

TEST_F (SurroundMiniature, AnotherPairRestartsTheGhostAndTheHeldTruePeak)
{
    set ("hold", 3);
    surround ({ kL, kR, kC, kLfe, kLs, kRs });
    // The programme's true peak of 0.9 is held while the front pair shows.
    processor.published().channels[2].truePeak[readerMiniature] = 0.9f;
    const auto front = paintAt (100.0);
    ASSERT_GT (front.needles.ghost, 0.0);

    // Within the hold: the back pair the bus lacks shows nothing held from the front pair.
    set ("meter_pair", (float) kPairBack);
    // The back pair is missing in 5.1. Within the 3 s hold its ghost is 0, and the held 0.9 has
    // restarted, so the new 0.5 reads -6.0.
    processor.published().channels[2].truePeak[readerMiniature] = 0.5f;
    const auto back = paintAt (100.5);
    EXPECT_EQ (back.needles.ghost, 0.0);
    EXPECT_EQ (back.value, kMinus + "6.0");

    // On a stereo bus the pair means nothing: switching it restarts nothing.
    view() = {};
    processor.published().channelCount = 2;
    processor.published().channels[0].vu = processor.published().channels[1].vu = 0.02f;
    processor.published().channels[0].vuPeak[readerMiniature] = 0.12f;
    const auto held = paintAt (200.0).needles.ghost;
    set ("meter_pair", (float) kPairFront);
    EXPECT_EQ (paintAt (200.5).needles.ghost, held);
}

//==============================================================================
TEST (PpmReading, DinShowsTypeIEbuAndBbcTypeIIAndAnyOtherValueCountsAsDin)
{
    // EBU and BBC read type II. DIN, and every other value including 3, 99 and -1, reads type I.
    const std::pair<int, int> cases[] {
        { display::ebu, kPpmTypeIIReading },
        { display::bbc, kPpmTypeIIReading },
        { display::din, kPpmTypeIReading },
        { 3, kPpmTypeIReading },
        { 99, kPpmTypeIReading },
        { -1, kPpmTypeIReading },
    };

    for (auto [type, reading] : cases)
        EXPECT_EQ (ppmReadingOf (static_cast<display::PpmType> (type)), reading) << "type " << type;

    ChannelReadings readings;
    readings.ppmTypeI = 0.25f;
    readings.ppmTypeII = 0.5f;
    // The level is chosen by the reading. 0.25 and 0.5 are exact in floating point, so plain
    // equality holds.
    EXPECT_EQ (currentPpmLevel (readings, kPpmTypeIReading), 0.25);
    EXPECT_EQ (currentPpmLevel (readings, kPpmTypeIIReading), 0.5);
}

TEST_F (EmbeddedView, PpmModeReadsItsTypeWithItsOwnAlignmentHoldAndView)
{
    // dBFS of each channel's type I and type II level and peak, all on
    // every scale; the two types differ, so reading the wrong one shows.
    struct Levels
    {
        float typeI, typeII, peakI, peakII;
    };
    // The channels that give the highest needle and the highest ghost differ. For example, R has
    // the highest type II level (-20) but L has the highest type II peak (-16), so needle and
    // ghost must be maxed separately.
    const Levels levels[3] { { -30, -24, -22, -16 },    // L
                             { -26, -20, -25, -19 },    // R
                             { -34, -22, -27, -15 } };  // M

    struct Case
    {
        int type, align, hold, mono;
    };
    const Case cases[] { { display::ebu, -18, 1, 1 }, { display::bbc, -14, 2, 0 }, { display::din, -18, 3, 1 }, { display::din, -14, 0, 0 }, { display::ebu, -14, 0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", alignment " << c.align << ", hold " << c.hold << ", mono " << c.mono);
        view() = {};
        set ("meter", 1);
        set ("ppm_type", (float) c.type);
        set ("ppm_cal", (float) c.align);
        set ("ppm_hold", (float) c.hold);
        set ("ppm_mode", (float) c.mono);
        // The VU mode's own settings, all different, must not be used.
        set ("cal", -6);
        set ("hold", (float) (3 - c.hold));
        set ("mode", (float) (1 - c.mono));

        const auto din = c.type == display::din;
        // Maps dBFS to the dial the same way as the reader model: dB above the alignment, on the
        // case's PPM scale.
        const auto fraction = [&] (float dBFS) {
            const auto gain = juce::Decibels::decibelsToGain (dBFS);
            return display::ppmPos (20.0 * std::log10 ((double) gain) - c.align, static_cast<display::PpmType> (c.type));
        };
        std::array<double, 3> needle {}, ghost {};

        for (size_t ch = 0; ch < 3; ++ch)
        {
            const auto& l = levels[ch];
            auto& readings = processor.published().channels[ch];
            readings.ppmTypeI = juce::Decibels::decibelsToGain (l.typeI);
            readings.ppmTypeII = juce::Decibels::decibelsToGain (l.typeII);
            readings.ppmPeak[readerMiniature][0] = juce::Decibels::decibelsToGain (l.peakI);
            readings.ppmPeak[readerMiniature][1] = juce::Decibels::decibelsToGain (l.peakII);
            needle[ch] = fraction (din ? l.typeI : l.typeII);
            ghost[ch] = fraction (din ? l.peakI : l.peakII);
        }

        const auto t = now + 10.0;
        const auto picture = paintAt (t);
        EXPECT_EQ (picture.face.scale, c.type + 1);
        // The mono view shows channel 2 alone; otherwise the higher of L and R shows.
        EXPECT_DOUBLE_EQ (picture.needles.needle, c.mono == 1 ? needle[2] : std::max (needle[0], needle[1]));
        EXPECT_DOUBLE_EQ (picture.needles.ghost, c.mono == 1 ? ghost[2] : std::max (ghost[0], ghost[1]));
        EXPECT_EQ (picture.needles.showGhost, c.hold != 0);
        EXPECT_EQ (picture.caption, "TP");

        // The ghost stays at its peak for the PPM hold time, then falls.
        if (c.hold != 0)
        {
            // 50 ms before the hold ends, the ghost still sits exactly at its peak.
            EXPECT_EQ (paintAt (t + c.hold - 0.05).needles.ghost, picture.needles.ghost);
        }
        // 50 ms after the hold, the ghost has dropped; with hold OFF that is right from the start.
        EXPECT_LT (paintAt (t + c.hold + 0.05).needles.ghost, picture.needles.ghost);
    }
}

//==============================================================================
TEST_F (EmbeddedView, TheFallingGhostStepsByAtMostAFifthOfASecondAndNotAtAllWhenTheClockGoesBack)
{
    // Hold choice 1 holds the ghost for 1 s.
    set ("mode", 1);  // mono: the M channel is shown
    set ("hold", 1);
    auto& m = processor.published().channels[2];
    m.vu = 0.02f;
    const auto needle = vuFractions (0.02f, 0, vuReference (-18)).needle;

    // The damped spring, one step of dt seconds, worked out on its own.
    const auto springStep = [needle] (GhostState g, double dt) {
        const auto a = (needle - g.position) * 182.574144 - g.velocity * 21.9624048;
        g.position += (a * dt + g.velocity) * dt;
        g.velocity += a * dt;
        g.peak = std::max (g.position, needle);
        return g;
    };
    // The same spring within rounding: the view's step multiplies it out.
    const auto expectGhost = [this] (const GhostState& expected) {
        const auto& g = view().meter.channel (2).ghost;
        EXPECT_NEAR (g.position, expected.position, 1e-12 * std::abs (expected.position));
        EXPECT_NEAR (g.velocity, expected.velocity, 1e-12 * std::abs (expected.velocity));
        EXPECT_NEAR (g.peak, expected.peak, 1e-12 * std::abs (expected.peak));
    };

    // Times are whole multiples of 1/64 s, so that every gap is exact.
    struct Case
    {
        double gap, step;
    };
    // Gaps of 1/16 and 3/16 s are stepped whole, 1 s and 30 s are cut to 0.2 s, and a clock that
    // goes back 1/64 s gives no step.
    const Case cases[] { { 0.0625, 0.0625 }, { 0.1875, 0.1875 }, { 1.0, 0.2 }, { 30.0, 0.2 }, { -0.015625, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gap " << c.gap);
        view() = {};
        m.vuPeak[readerMiniature] = 0.1f;
        // The ghost is placed with paints 1/32 s apart across the hold's end at 101, so it is
        // already falling when the measured gap begins.
        paintAt (100.0);  // the ghost jumps to the peak and is held until 101
        paintAt (100.96875);
        paintAt (101.0);  // falling from here on, in short steps
        paintAt (101.03125);

        const auto falling = view().meter.channel (2).ghost;
        ASSERT_GT (falling.peak, needle);
        ASSERT_LT (falling.velocity, 0.0);

        // One paint after the gap must equal a single spring step of the clamped length.
        paintAt (101.03125 + c.gap);
        const auto expected = springStep (falling, c.step);
        expectGhost (expected);

        // The next step is measured from this paint, whichever way the clock went.
        paintAt (101.03125 + c.gap + 0.0625);
        expectGhost (springStep (expected, 0.0625));
    }
}

//==============================================================================
TEST_F (EmbeddedView, EditorAndEmbeddedViewEachSeeEveryPeak)
{
    // The editor is built on the same processor. With its timer stopped, only the explicit refresh
    // calls below advance it.
    VelmoraEditor editor (processor, processor.published(), processor.parameters, processor.reportWriter());
    editor.stopTimer();

    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    block.clear();
    // One 0.5 sample in channel 0 of a 10 ms block at 48 kHz.
    block.setSample (0, 100, 0.5f);
    processor.processBlock (block, midi);

    // Whichever reader comes first, the other still gets the peak.
    const auto& embeddedHold = view().meter.channel (0).truePeak;
    editor.refresh (now);
    paintAt (now);
    const auto& editorView = testing_support::findControl<MeterPanel> (editor, "meters").meterView();
    // The bound is 0.45 rather than exactly 0.5, since a true peak from a single sample need not
    // read exactly its sample value.
    EXPECT_GT (editorView.channel (0).truePeak.value, 0.45);
    EXPECT_GT (embeddedHold.value, 0.45);

    // This time the embedded view reads first. Five seconds on is past any 3 s hold, so the values
    // checked must come from this second peak.
    processor.processBlock (block, midi);
    paintAt (now + 5.0);
    editor.refresh (now + 5.0);
    EXPECT_GT (embeddedHold.value, 0.45);
    EXPECT_GT (editorView.channel (0).truePeak.value, 0.45);
}

TEST (ReaperEmbedObject, IsTheProcessorsExtensionForItsWholeLife)
{
    VelmoraAudioProcessor processor;
    auto* extensions = processor.getVST3ClientExtensions();
    ASSERT_NE (extensions, nullptr);
    EXPECT_EQ (extensions, processor.reaperEmbed.get());
    // Loading a one-byte state must not replace the extension object.
    processor.setStateInformation ("x", 1);
    EXPECT_EQ (processor.getVST3ClientExtensions(), extensions);
}
}  // namespace

//==============================================================================
// The still part of the face is kept between paints and only the needles and
// the number are drawn over it. A twin processor with the same settings and
// readings paints the same moment in one pass, as every request did before:
// a kept face that no longer fits what is shown, or needles and numbers
// drawn differently over it, differ from that picture.
struct EmbeddedFaces : EmbeddedView
{
    // Prepared like the processor, so both paint from the same starting state.
    void SetUp() override
    {
        EmbeddedView::SetUp();
        twin.prepareToPlay (48000.0, 512);
    }

    /** Readings that move at every paint, the same for both processors. */
    void feedMovingLevels()
    {
        // The phase cycles through 1/17 to 16/17 and then 0, so the readings change at every
        // paint.
        const auto phase = (float) (++paints % 17) / 17.0f;
        for (auto* proc : { &processor, &twin })
        {
            for (size_t c = 0; c < 3; ++c)
            {
                auto& readings = proc->published().channels[c];
                readings.vu = 0.02f + 0.12f * phase * (float) (c + 1);
                readings.ppmTypeI = readings.ppmTypeII = 0.03f + 0.2f * phase;
                readings.vuPeak[readerMiniature] = 0.15f * phase;
                // Peaks reach up to 1.3, so some paints cross 0 dBTP and take the overload colour.
                readings.truePeak[readerMiniature] = 1.3f * phase;
            }
            proc->published().shortTerm = -30.0f + 25.0f * phase;
            proc->published().momentary = -20.0f + 10.0f * phase;
            proc->published().integrated = -23.0f;
        }
    }

    void paintAndCompareWithDirectPainting (int w, int h, int scale256)
    {
        // Copies each normalised parameter value to the twin, so both paint with the same
        // settings.
        const auto& params = processor.getParameters();
        for (int i = 0; i < params.size(); ++i)
            twin.getParameters()[i]->setValueNotifyingHost (params[i]->getValue());
        feedMovingLevels();

        FakeBitmap kept (w, h, scale256), direct (w, h, scale256);
        now += 0.03;
        ASSERT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), kept, now), 1u);
        ASSERT_EQ (paintEmbeddedReference (twin.published(), twin.parameters, viewOf (twin), direct, now), 1u);
        // The kept-face picture may differ from the one-pass picture by at most 1 in any byte of
        // any pixel.
        EXPECT_LE (largestChannelDifference (kept.pixels, direct.pixels), 1) << w << " x " << h << " at " << scale256;
    }

    // The largest difference in any 8-bit channel, alpha included; both vectors come from bitmaps
    // of the same size.
    static int largestChannelDifference (const std::vector<unsigned int>& a, const std::vector<unsigned int>& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max (largest, std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff)));
        return largest;
    }

    // How many times the still part of a face has been drawn, which shows when a kept face is
    // reused.
    int stillDraws() { return view().faces.stillDrawCount(); }

    VelmoraAudioProcessor twin;
    int paints = 0;
};

TEST_F (EmbeddedFaces, PaintTheDirectPictureInEveryMeterThemeAndScale)
{
    for (const auto light : { true, false })
        for (const auto& [meter, ppmType, lufsS] : { std::tuple (0, 0, 1), std::tuple (1, 0, 1), std::tuple (1, 1, 1),
                                                     std::tuple (1, 2, 1), std::tuple (2, 0, 1), std::tuple (2, 0, 0) })
        {
            look::setLightTheme (light);
            set ("meter", (float) meter);
            set ("ppm_type", (float) ppmType);
            // Every combination is painted in both themes and at scales of 1, 2, 1.5 and about
            // 1.37.
            set ("lufs_s", (float) lufsS);
            // 350/256 puts the dial's origin (2, 2) at 2.73 device pixels.
            for (const auto& [w, h, scale256] : { std::tuple (200, 80, 0), std::tuple (400, 160, 512), std::tuple (300, 120, 384),
                                                  std::tuple (70, 100, 256), std::tuple (333, 97, 350) })
                for (int paint = 0; paint < 3; ++paint)  // later paints reuse the kept face
                    paintAndCompareWithDirectPainting (w, h, scale256);
        }

    // The theme is global state, so light is set back for the tests that follow.
    look::setLightTheme (true);
}

TEST_F (EmbeddedFaces, AreDrawnOnceAndAgainOnlyWhenWhatTheyShowChanges)
{
    paintAndCompareWithDirectPainting (200, 80, 0);
    paintAndCompareWithDirectPainting (200, 80, 0);
    // Two identical paints draw the still face only once.
    EXPECT_EQ (stillDraws(), 1);

    look::setLightTheme (false);
    paintAndCompareWithDirectPainting (200, 80, 0);
    EXPECT_EQ (stillDraws(), 2);

    // Each change that alters the face (theme, PPM scale, then a width of 201) draws one more
    // still face.
    set ("meter", 1);  // PPM: another scale
    paintAndCompareWithDirectPainting (200, 80, 0);
    EXPECT_EQ (stillDraws(), 3);

    paintAndCompareWithDirectPainting (201, 80, 0);
    EXPECT_EQ (stillDraws(), 4);

    set ("meter", 2);  // LUFS: the caption "S" ...
    paintAndCompareWithDirectPainting (201, 80, 0);
    set ("lufs_s", 0);  // ... becomes "I"
    paintAndCompareWithDirectPainting (201, 80, 0);
    EXPECT_EQ (stillDraws(), 6);
    // Returning to PPM at 201 x 80 reuses the face kept before the two LUFS faces, so no new draw
    // happens.
    set ("meter", 1);
    paintAndCompareWithDirectPainting (201, 80, 0);  // kept before the LUFS faces came
    EXPECT_EQ (stillDraws(), 6);

    // The same size at double resolution is a new face, and the paint after it reuses it.
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 7);
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 7);

    // The loudness scale and the target are on the face; the unit only in the number.
    set ("meter", 2);
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 8);
    set ("lufs_scale", 1);
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 9);
    set ("lufs_target", 2);
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 10);
    // The unit only changes the number, so the kept face is reused.
    set ("lufs_unit", 1);
    paintAndCompareWithDirectPainting (201, 80, 512);
    EXPECT_EQ (stillDraws(), 10);

    look::setLightTheme (true);
}

TEST_F (EmbeddedFaces, SizesChangingAtEveryPaintKeepAtMostThreeFaces)
{
    for (int i = 0; i < 12; ++i)
    {
        // Widths grow by 7 and heights by 1 at each paint, and every third paint has no scale, so
        // every request needs a new face; the cache must stay at or below its limit.
        paintAndCompareWithDirectPainting (100 + 7 * i, 40 + i, i % 3 == 0 ? 0 : 256 + 64 * i);
        EXPECT_LE (view().faces.faceCount(), MiniatureFaceCache::kMaxFaces);
    }

    // Bad sizes and scales draw nothing or the same as a fresh view.
    paintAndCompareWithDirectPainting (61, 37, 1024);
    paintAndCompareWithDirectPainting (1, 1, 1);
    FakeBitmap empty (0, 10);
    EXPECT_EQ (paintEmbeddedMeter (processor.published(), processor.parameters, view(), empty, now), 0u);
    // The empty bitmap draws nothing and leaves the cache, now at its limit, as it was.
    EXPECT_EQ (view().faces.faceCount(), MiniatureFaceCache::kMaxFaces);
}
