// The LUFS dial's scale and delivery target as both readers take them from
// the parameters: needle and target fractions, the numbers in LU or LUFS,
// the integrated number's colour and the true peak's against the ceiling.

#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/LoudnessNeedles.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/ReaderValues.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

namespace
{
struct LoudnessDialMappingTest : testing::Test
{
    void set (const char* id, float plain) { testing_support::setPlain (processor.parameters, id, plain); }

    LoudnessDialMapping choose (float target, float scale, float unit = 0, float custom = -23)
    {
        set ("lufs_target", target);
        set ("lufs_scale", scale);
        set ("lufs_unit", unit);
        set ("lufs_custom", custom);
        return loudnessDialMappingOf (processor.parameters);
    }

    VelmoraAudioProcessor processor;
};

// Each needle points at its loudness relative to the target on the relative
// scales, at its absolute loudness on the LUFS scale; the target's mark and
// band follow, the custom level unrounded.
TEST_F (LoudnessDialMappingTest, NeedlesTargetAndBandFallWhereTheirLoudnessIs)
{
    const struct
    {
        const char* what;
        float target, scale, custom;
        double lufs, needle, mark, bandFrom, bandTo;
        int dialScale;
    } cases[] {
        { "streaming on +9 at the target", 2, 1, -23, -14.0, 18.0 / 27, 18.0 / 27, 17.0 / 27, 19.0 / 27, display::kScaleEbuPlus9 },
        { "streaming on +9, 3 LU over", 2, 1, -23, -11.0, 21.0 / 27, 18.0 / 27, 17.0 / 27, 19.0 / 27, display::kScaleEbuPlus9 },
        { "streaming on +9, past the right end", 2, 1, -23, -2.0, 1.0, 18.0 / 27, 17.0 / 27, 19.0 / 27, display::kScaleEbuPlus9 },
        { "ATSC on +18, 18 LU under", 1, 2, -23, -42.0, 18.0 / 54, 36.0 / 54, 34.0 / 54, 38.0 / 54, display::kScaleEbuPlus18 },
        { "EBU R128 on the LUFS scale", 0, 0, -23, -20.0, 0.2, display::lufsPos (-23), display::lufsPos (-23.5), display::lufsPos (-22.5), display::kScaleLufs },
        { "custom -20.5 on +9", 4, 1, -20.5f, -20.5, 18.0 / 27, 18.0 / 27, 17.0 / 27, 19.0 / 27, display::kScaleEbuPlus9 },
        { "custom -20.5 on +9, half an LU under", 4, 1, -20.5f, -21.0, 17.5 / 27, 18.0 / 27, 17.0 / 27, 19.0 / 27, display::kScaleEbuPlus9 },
    };

    set ("lufs_i", 1);
    set ("lufs_m", 1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto s = choose (c.target, c.scale, 0, c.custom);
        EXPECT_EQ (s.dialScale(), c.dialScale);
        EXPECT_NEAR (s.targetFraction(), c.mark, 1e-12);
        EXPECT_NEAR (s.bandFrom(), c.bandFrom, 1e-12);
        EXPECT_NEAR (s.bandTo(), c.bandTo, 1e-12);

        const auto needles = loudnessNeedles (loudnessDialMappingOf (processor.parameters), loudnessNeedleSwitchesOf (processor.parameters), c.lufs, c.lufs, c.lufs);
        EXPECT_NEAR (needles.needle, c.needle, 1e-12);
        EXPECT_NEAR (needles.momentary, c.needle, 1e-12);
        EXPECT_NEAR (needles.integrated, c.needle, 1e-12);
    }
}

// In LU the numbers read relative to the target with their sign, in LUFS as
// before; no value reads "—" in both.
TEST_F (LoudnessDialMappingTest, NumbersReadInTheChosenUnit)
{
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x94");
    const struct
    {
        float target, unit;
        double lufs;
        juce::String text, unitText;
    } cases[] {
        { 0, 1, -21.8, "+1.2", "LU" },
        { 0, 1, -23.4, kMinus + "0.4", "LU" },
        { 0, 1, -23.0, "0.0", "LU" },
        { 2, 1, -14.04, "0.0", "LU" },
        { 3, 1, -100.0, dash, "LU" },
        { 0, 0, -21.8, kMinus + "21.8", "LUFS" },
        { 0, 0, -100.0, dash, "LUFS" },
    };

    for (const auto& c : cases)
    {
        const auto s = choose (c.target, 1, c.unit);
        EXPECT_EQ (loudnessReading (c.lufs, s), c.text) << c.target << " " << c.lufs;
        EXPECT_EQ (loudnessUnitText (s), c.unitText) << c.unit;
    }
}

TEST_F (LoudnessDialMappingTest, FaceNamesTheScaleAndTheTargetInBothLanguages)
{
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    EXPECT_EQ (loudnessScaleName (choose (0, 0), true), "LUFS" + dot + "EBU R128 " + kMinus + "23");
    EXPECT_EQ (loudnessScaleName (choose (2, 1), true), "LU +9" + dot + "Streaming " + kMinus + "14");
    EXPECT_EQ (loudnessScaleName (choose (1, 2), false), "LU +18" + dot + "ATSC A/85 " + kMinus + "24");
    EXPECT_EQ (loudnessScaleName (choose (4, 1, 0, -20.5f), true), "LU +9" + dot + "Custom " + kMinus + "20.5");
    EXPECT_EQ (loudnessScaleName (choose (4, 1, 0, -20.5f), false), "LU +9" + dot + "Propio " + kMinus + "20.5");
}

// Within the tolerance, its edges included, on target; above, the overload
// colour; below, the below colour; no value keeps the needle's colour.
TEST (IntegratedColour, FollowsTheTargetsTolerance)
{
    const auto ebu = delivery::kTargets[delivery::kEbuR128];

    for (const auto* p : { &kDark, &kLight })
    {
        const struct
        {
            double lufs;
            juce::Colour colour;
        } cases[] {
            { -23.0, p->onTarget },
            { -22.5, p->onTarget },
            { -23.5, p->onTarget },
            { -22.49, p->overload },
            { -23.51, p->belowTarget },
            { -10.0, p->overload },
            { -40.0, p->belowTarget },
            { -100.0, p->integrated },
        };

        for (const auto& c : cases)
            EXPECT_EQ (integratedColour (c.lufs, ebu, *p), c.colour) << c.lufs;
    }
}

// Over the ceiling, not at it: 0 dBTP for VU and PPM, the target's in LUFS mode.
TEST (TruePeakColour, OverloadAboveTheCeilingOnly)
{
    const struct
    {
        double level, ceiling;
        bool overload;
    } cases[] {
        { 1.0, 0.0, false },
        { 1.0001, 0.0, true },
        { 0.95, 0.0, false },
        { 0.891, -1.0, false },
        { 0.8913, -1.0, true },
        { 1.0, -1.0, true },
        { 0.794, -2.0, false },
        { 0.7944, -2.0, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (truePeakColour (c.level, kDark, c.ceiling), c.overload ? kDark.overload : kDark.text) << c.level << " " << c.ceiling;

    EXPECT_EQ (truePeakColour (1.0001, kDark), kDark.overload);  // VU and PPM: 0 dBTP
}
}  // namespace
