#include "EditorTestFixture.h"

#include "display/SignedText.h"

#include <cmath>

namespace
{
juce::String minusInfinity() { return kMinus + juce::String::fromUTF8 ("\xe2\x88\x9e"); }
juce::String emDash() { return juce::String::fromUTF8 ("\xe2\x80\x94"); }
constexpr double kHalfPi = 1.5707963267948966;

struct EditorRefresh : EditorFixture
{
    ChannelReadings& channel (int c) { return processor.channels[(size_t) c]; }

    // The average-responding VU value of a sine with the given peak level.
    static float vuOfSine (double peakDb) { return (float) (std::pow (10.0, peakDb / 20.0) / kHalfPi); }

    const Dial::Readout& readout (int index) { return editor->dials[0].readouts.at ((size_t) index); }
};

TEST_F (EditorRefresh, SineAtTheCalibrationLevelReadsZeroVu)
{
    set ("mode", 1);
    open();

    channel (2).vu = vuOfSine (-18.0);
    tick();

    EXPECT_NEAR (editor->dials[0].needle, 0.7079458067484934, 1.0e-6);
    ASSERT_EQ (editor->dials[0].readouts.size(), 3u);
    EXPECT_EQ (readout (1).caption, "LEVEL");
    EXPECT_EQ (readout (1).value, "0.0");
    EXPECT_EQ (readout (1).unit, "VU");
}

TEST_F (EditorRefresh, SilenceReadsMinusInfinity)
{
    set ("mode", 1);
    open();
    tick();

    EXPECT_EQ (editor->dials[0].needle, 0.0);
    EXPECT_EQ (readout (0).value, minusInfinity());
    EXPECT_EQ (readout (1).value, minusInfinity());
    EXPECT_EQ (readout (2).value, minusInfinity());
    EXPECT_EQ (readout (2).unit, "VU");
}

TEST_F (EditorRefresh, HoldOffDrawsNoGhostButHoldsTheTruePeakForAThirdOfASecond)
{
    set ("mode", 1);
    set ("hold", 0);
    open();

    channel (2).truePeak[readerEditor] = 0.5f;
    channel (2).vuPeak[readerEditor] = vuOfSine (-10.0);
    tick();

    EXPECT_FALSE (editor->dials[0].showGhost);
    EXPECT_EQ (readout (2).value, emDash());
    EXPECT_EQ (readout (2).unit, "");
    EXPECT_EQ (readout (0).value, kMinus + "6.0");

    tick (0.2);
    EXPECT_EQ (readout (0).value, kMinus + "6.0");
    tick (0.11);
    EXPECT_EQ (readout (0).value, minusInfinity());
}

TEST_F (EditorRefresh, GhostHoldsThePeakThenFallsSmoothlyNeverBelowTheNeedle)
{
    set ("hold", 3);
    open();

    channel (0).vu = vuOfSine (-30.0);
    channel (0).vuPeak[readerEditor] = vuOfSine (-12.0);
    tick();
    const auto needle = editor->dials[0].needle;
    const auto peak = editor->dials[0].ghost;
    EXPECT_TRUE (editor->dials[0].showGhost);
    EXPECT_GT (peak, needle + 0.1);

    tick (2.9);
    EXPECT_EQ (editor->dials[0].ghost, peak);

    auto previous = peak;
    int ticksToFall = 0;
    for (int i = 0; i < 200; ++i)
    {
        tick();
        const auto ghost = editor->dials[0].ghost;
        EXPECT_LE (ghost, previous);
        EXPECT_GE (ghost, needle);
        if (ghost > needle + 0.01)
            ++ticksToFall;
        previous = ghost;
    }
    EXPECT_NEAR (previous, needle, 1.0e-3);
    EXPECT_GT (ticksToFall, 5) << "a smooth fall, not a jump";
}

TEST_F (EditorRefresh, StarvedTimerMovesTheGhostOneStepAndABackwardClockNone)
{
    set ("hold", 0);
    open();
    channel (0).vuPeak[readerEditor] = vuOfSine (-10.0);
    tick();
    tick();  // hold "OFF": the fall starts now
    const auto needle = editor->dials[0].needle;
    ASSERT_GT (editor->ghosts[0].position, needle + 0.1);

    const auto before = editor->ghosts[0];
    tick (-5.0);
    EXPECT_EQ (editor->ghosts[0].position, before.position);
    EXPECT_EQ (editor->ghosts[0].velocity, before.velocity);

    auto expected = editor->ghosts[0];
    expected.step (needle, needle, now + 1.0, 0.1, 0.0);
    tick (1.0);
    EXPECT_DOUBLE_EQ (editor->ghosts[0].position, expected.position);
    EXPECT_DOUBLE_EQ (editor->ghosts[0].velocity, expected.velocity);
}

TEST_F (EditorRefresh, TruePeakAboveFullScaleTakesTheOverloadColour)
{
    struct Case
    {
        float truePeak;
        const char* text;
        bool overload;
    };
    const Case cases[] { { 1.0f, "0.0", false }, { 1.001f, "0.0", true }, { 1.2f, "+1.6", true } };

    set ("mode", 1);
    set ("hold", 0);
    open();

    for (const auto& c : cases)
    {
        tick (1.0);  // let the previous hold run out
        channel (2).truePeak[readerEditor] = c.truePeak;
        tick();
        EXPECT_EQ (readout (0).value, c.text) << c.truePeak;
        EXPECT_EQ (readout (0).colour, c.overload ? ui::palette().overload : ui::palette().text) << c.truePeak;
    }
}

TEST_F (EditorRefresh, PpmAtTheAlignmentLevelReadsZeroAndDinMinusNine)
{
    set ("meter", 1);
    set ("ppm_mode", 1);
    open();

    const auto aligned = (float) std::pow (10.0, -18.0 / 20.0);
    for (const auto& [type, text] : { std::pair { 0, "0.0" }, std::pair { 1, "0.0" }, std::pair { 2, "\xe2\x88\x92" "9.0" } })
    {
        set ("ppm_type", (float) type);
        channel (2).ppmTypeI = aligned;
        channel (2).ppmTypeII = aligned;
        tick();
        EXPECT_EQ (readout (1).value, juce::String::fromUTF8 (text)) << type;
        EXPECT_EQ (readout (1).unit, "dB");
        EXPECT_EQ (editor->dials[0].scale, type + 1);
    }
}

TEST_F (EditorRefresh, LoudnessWithoutValuesShowsNoNeedleAndDashes)
{
    set ("meter", 2);
    set ("lufs_m", 1);
    set ("lufs_i", 1);
    open();
    tick();

    const auto& dial = editor->dials[0];
    EXPECT_FALSE (dial.showNeedle);
    EXPECT_FALSE (dial.showMomentary);
    EXPECT_FALSE (dial.showIntegrated);
    ASSERT_EQ (dial.readouts.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (readout (i).value, emDash());
    EXPECT_EQ (readout (0).caption, "SHORT-TERM");

    processor.shortTerm = -23.0f;
    processor.integrated = -24.5f;
    tick();
    EXPECT_TRUE (dial.showNeedle);
    EXPECT_TRUE (dial.showIntegrated);
    EXPECT_FALSE (dial.showMomentary);
    EXPECT_EQ (readout (0).value, kMinus + "23.0");
    EXPECT_EQ (readout (1).value, kMinus + "24.5");
}

TEST_F (EditorRefresh, ResetRestartsLoudnessAndTruePeakHoldsOnly)
{
    set ("mode", 1);
    set ("hold", 3);
    open();
    channel (2).truePeak[readerEditor] = 0.9f;
    channel (2).vuPeak[readerEditor] = vuOfSine (-6.0);
    tick();
    const auto held = editor->levelHolds[2].value;
    ASSERT_GT (held, 0.0);

    editor->resetButton.onClick();

    EXPECT_TRUE (processor.resetRequested.load());
    EXPECT_EQ (editor->truePeakHolds[2].value, 0.0);
    EXPECT_EQ (editor->levelHolds[2].value, held);
}

TEST_F (EditorRefresh, TakesOnlyTheEditorsPeakSlots)
{
    open();
    channel (0).truePeak[readerEditor] = 0.5f;
    channel (0).truePeak[readerEmbedded] = 0.25f;
    tick();

    EXPECT_EQ (channel (0).truePeak[readerEditor].load(), 0.0f);
    EXPECT_EQ (channel (0).truePeak[readerEmbedded].load(), 0.25f);
    EXPECT_EQ (editor->truePeakHolds[0].value, 0.5);
}

TEST_F (EditorRefresh, CaptionsFollowTheLanguageAtTheNextRun)
{
    set ("mode", 1);
    open();
    ui::setLangEn (false);
    tick();
    EXPECT_EQ (readout (1).caption, "NIVEL");
    EXPECT_EQ (readout (2).caption, "RETENIDO");

    set ("meter", 2);
    tick();
    EXPECT_EQ (readout (1).caption, "INTEGRADO");
    EXPECT_EQ (readout (2).caption, juce::String::fromUTF8 ("MOMENT\xc3\x81NEO"));
}

TEST (GhostState, JumpsToPeaksHoldsThenSpringsDown)
{
    GhostState ghost;
    ghost.step (0.6, 0.2, 10.0, 0.016, 1.0);
    EXPECT_EQ (ghost.peak, 0.6);
    EXPECT_EQ (ghost.holdUntil, 11.0);

    ghost.step (0.2, 0.2, 10.5, 0.016, 1.0);
    EXPECT_EQ (ghost.peak, 0.6);

    ghost.step (0.2, 0.2, 11.0, 0.016, 1.0);
    EXPECT_LT (ghost.peak, 0.6);
    EXPECT_GT (ghost.peak, 0.2);

    GhostState resting;
    resting.position = 1.0e-16;
    resting.peak = 0.5;
    resting.step (0.0, 0.0, 1.0, 0.0, 0.0);
    EXPECT_EQ (resting.position, 0.0);
    EXPECT_EQ (resting.velocity, 0.0);
}

TEST (HoldState, HoldsTheMaximumUntilItRunsOut)
{
    HoldState hold;
    hold.update (0.5, 1.0, 2.0);
    hold.update (0.3, 2.0, 2.0);
    EXPECT_EQ (hold.value, 0.5);
    hold.update (0.7, 2.5, 2.0);
    EXPECT_EQ (hold.value, 0.7);
    EXPECT_EQ (hold.until, 4.5);
    hold.update (0.1, 4.5, 2.0);
    EXPECT_EQ (hold.value, 0.1);
}
} // namespace
