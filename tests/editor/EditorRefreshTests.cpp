/*
 * Checks the editor's refresh: how the processor's published readings become each dial's needles,
 * face and readouts, then the hold and ghost state machines on their own, then the loudness
 * history graph. Each test sets parameters with set, opens the editor with open, writes readings
 * into processor.published() and calls tick to run one refresh. A tick given a number of seconds
 * moves the refresh's clock by that much, which is how holds are made to run out. Peak readings
 * have one slot per reader, and the editor consumes only the readerEditor slot. EditorHistory
 * instead feeds real audio through processBlock, so the engine builds the history the graph reads.
 */
#include "EditorTestFixture.h"

#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "support/EditorOf.h"

#include <algorithm>
#include <cmath>

namespace
{
// The text a readout shows for a level with no signal: kMinus followed by one UTF-8 character,
// compared as a whole string.
juce::String minusInfinity() { return kMinus + juce::String::fromUTF8 ("\xe2\x88\x9e"); }
// The text shown where a reading has no value yet, built from UTF-8 bytes so that it compares
// equal to the editor's own string.
juce::String emDash() { return juce::String::fromUTF8 ("\xe2\x80\x94"); }
// Pi over two. vuOfSine divides a sine's peak by it, because a sine's average absolute value is
// 2/π of its peak.
constexpr double kHalfPi = 1.5707963267948966;

// Adds helpers over EditorFixture that reach straight into the published readings and into the
// first dial's readouts.
struct EditorRefresh : EditorFixture
{
    // The published readings of one channel slot. The tests write slot 2 when "mode" is 1 and slot
    // 0 otherwise.
    ChannelReadings& channel (int c) { return processor.published().channels[(size_t) c]; }

    // The average-responding VU value of a sine with the given peak level.
    static float vuOfSine (double peakDb) { return (float) (std::pow (10.0, peakDb / 20.0) / kHalfPi); }

    // The first dial's readouts by position. at() checks the index, so a test that expects too
    // many readouts fails instead of reading past the end.
    const Dial::Readout& readout (int index) { return dialAt (0).readouts.at ((size_t) index); }
};

TEST_F (EditorRefresh, SineAtTheCalibrationLevelReadsZeroVu)
{
    // With mode 1 the first dial reads channel slot 2, which is why this test writes that slot.
    set ("mode", 1);
    open();

    // vuOfSine(-18) is 10^(-18/20) / (π/2), about 0.1259 / 1.5708 ≈ 0.0801. That is the average
    // reading of a sine peaking at the -18 calibration, so the LEVEL readout must show 0.0 VU.
    channel (2).vu = vuOfSine (-18.0);
    tick();

    EXPECT_NEAR (dialAt (0).needles().needle, 0.7079458067484934, 1.0e-6);
    // VU mode has three readouts with LEVEL in the middle. The ASSERT stops the test before
    // readout(1) could go past the end.
    ASSERT_EQ (dialAt (0).readouts.size(), 3u);
    EXPECT_EQ (readout (1).caption, "LEVEL");
    EXPECT_EQ (readout (1).value, "0.0");
    EXPECT_EQ (readout (1).unit, "VU");
}

TEST_F (EditorRefresh, SilenceReadsMinusInfinity)
{
    set ("mode", 1);
    open();
    // Nothing is written to the readings, so this refresh sees zero everywhere.
    tick();

    // A zero level puts the needle at exactly 0.0 and every readout at minus infinity; the third
    // readout keeps its VU unit.
    EXPECT_EQ (dialAt (0).needles().needle, 0.0);
    EXPECT_EQ (readout (0).value, minusInfinity());
    EXPECT_EQ (readout (1).value, minusInfinity());
    EXPECT_EQ (readout (2).value, minusInfinity());
    EXPECT_EQ (readout (2).unit, "VU");
}

TEST_F (EditorRefresh, HoldOffDrawsNoGhostButHoldsTheTruePeakForAThirdOfASecond)
{
    set ("mode", 1);
    // Hold 0 turns holding off, so there is no ghost needle and the held readout shows the dash
    // with no unit.
    set ("hold", 0);
    open();

    // 0.5 is 20·log10(0.5) ≈ -6.02 dBTP, so the true-peak readout shows kMinus + "6.0".
    channel (2).truePeak[readerEditor] = 0.5f;
    channel (2).vuPeak[readerEditor] = vuOfSine (-10.0);
    tick();

    EXPECT_FALSE (dialAt (0).needles().showGhost);
    EXPECT_EQ (readout (2).value, emDash());
    EXPECT_EQ (readout (2).unit, "");
    EXPECT_EQ (readout (0).value, kMinus + "6.0");

    // The first refresh emptied the editor's slot, so only the hold keeps the number. It still
    // shows after 0.2 s and is gone after 0.11 s more (0.31 s in all), which brackets a hold of
    // about a third of a second.
    tick (0.2);
    EXPECT_EQ (readout (0).value, kMinus + "6.0");
    tick (0.11);
    EXPECT_EQ (readout (0).value, minusInfinity());
}

TEST_F (EditorRefresh, GhostHoldsThePeakThenFallsSmoothlyNeverBelowTheNeedle)
{
    // Hold 3 keeps the ghost at its peak for three seconds before it falls.
    set ("hold", 3);
    open();

    // The needle follows a -30 dB sine while the ghost takes a -12 dB peak, leaving a gap of more
    // than 0.1 in position.
    channel (0).vu = vuOfSine (-30.0);
    channel (0).vuPeak[readerEditor] = vuOfSine (-12.0);
    tick();
    const auto needle = dialAt (0).needles().needle;
    const auto peak = dialAt (0).needles().ghost;
    EXPECT_TRUE (dialAt (0).needles().showGhost);
    EXPECT_GT (peak, needle + 0.1);

    // At 2.9 s, still inside the three-second hold, the ghost has not moved at all.
    tick (2.9);
    EXPECT_EQ (dialAt (0).needles().ghost, peak);

    auto previous = peak;
    int ticksToFall = 0;
    // Runs 200 plain ticks. Each step is checked to never rise and never drop below the needle.
    // Counting the ticks that stay above the needle shows the fall is spread over more than five
    // refreshes.
    for (int i = 0; i < 200; ++i)
    {
        tick();
        const auto ghost = dialAt (0).needles().ghost;
        EXPECT_LE (ghost, previous);
        EXPECT_GE (ghost, needle);
        if (ghost > needle + 0.01)
            ++ticksToFall;
        previous = ghost;
    }
    // By the end of the loop the ghost has settled onto the needle to within 0.001.
    EXPECT_NEAR (previous, needle, 1.0e-3);
    EXPECT_GT (ticksToFall, 5) << "a smooth fall, not a jump";
}

TEST_F (EditorRefresh, FallingGhostStepsByTheClockCappedAtATenthAndNeverBackwards)
{
    // One step of the ghost's spring (omega 13.512 rad/s, zeta 0.8127) towards a needle at rest at 0.
    struct Spring
    {
        // Position and velocity are in dial units. The test expects the editor's ghost to match
        // these values to 1e-9, so the editor must integrate in exactly this order.
        double position, velocity;

        void step (double dt)
        {
            // 182.574144 is 13.512 squared and 21.9624048 is 2 · 0.8127 · 13.512: the stiffness
            // and damping of the spring named above.
            const auto acceleration = -position * 182.574144 - velocity * 21.9624048;
            // Adding (a·dt + v)·dt is the same as adding the already-updated velocity times dt,
            // and it happens before velocity itself is updated.
            position += (acceleration * dt + velocity) * dt;
            velocity += acceleration * dt;
        }
    };

    // With hold off, the ghost starts falling on the refresh after the one that set its peak, so
    // every case below moves the spring.
    set ("hold", 0);  // the ghost falls from the run after its peak
    open();
    channel (0).vuPeak[readerEditor] = vuOfSine (-10.0);
    tick();
    // The spring starts from the ghost's own position after the peak refresh, at rest. It is read
    // from the meter view, which keeps values below zero that the dial clamps.
    Spring expected { control<MeterPanel> ("meters").meterView().channel (0).ghost.position, 0.0 };
    ASSERT_GT (expected.position, 0.5);

    struct Case
    {
        const char* what;
        double clockStep;
        double springStep;
    };
    // The cases run in order on one ghost. A 16 ms clock step moves the spring 16 ms, a clock
    // going back 10 ms moves it not at all, and a one-second gap moves it only 0.1 s.
    const Case cases[] { { "timer on time", 0.016, 0.016 },
                         { "clock going back", -0.01, 0.0 },
                         { "timer starved", 1.0, 0.1 } };

    for (const auto& c : cases)
    {
        tick (c.clockStep);
        expected.step (c.springStep);
        // The clock's own rounding moves the step by picoseconds; a wrong step is off by milliseconds.
        EXPECT_NEAR (control<MeterPanel> ("meters").meterView().channel (0).ghost.position, expected.position, 1.0e-9) << c.what;
        EXPECT_NEAR (control<MeterPanel> ("meters").meterView().channel (0).ghost.velocity, expected.velocity, 1.0e-9) << c.what;
        // The dial shows the ghost clamped at 0, so an overshoot below the resting needle is never
        // drawn.
        EXPECT_NEAR (dialAt (0).needles().ghost, std::max (expected.position, 0.0), 1.0e-9) << c.what;
    }
}

TEST_F (EditorRefresh, TruePeakAboveFullScaleTakesTheOverloadColour)
{
    // 1.0 is exactly 0 dBTP and reads "0.0" in the plain colour. 1.001 is about +0.009 dB yet
    // reads "+0.1" in the overload colour. 1.2 is about +1.58 dB and reads "+1.6".
    struct Case
    {
        float truePeak;
        const char* text;
        bool overload;
    };
    // Over 0 dBTP never reads as 0.0.
    const Case cases[] { { 1.0f, "0.0", false }, { 1.001f, "+0.1", true }, { 1.2f, "+1.6", true } };

    set ("mode", 1);
    set ("hold", 0);
    open();

    for (const auto& c : cases)
    {
        // One second with no new peak lets the previous case's hold lapse, so each case's readout
        // comes from its own true peak alone.
        tick (1.0);  // let the previous hold run out
        channel (2).truePeak[readerEditor] = c.truePeak;
        tick();
        EXPECT_EQ (readout (0).value, c.text) << c.truePeak;
        EXPECT_EQ (readout (0).colour, c.overload ? look::palette().overload : look::palette().text) << c.truePeak;
    }
}

TEST_F (EditorRefresh, EachPpmTypeReadsItsOwnReadingAndDinSitsNineBelow)
{
    set ("meter", 1);
    set ("ppm_mode", 1);
    set ("ppm_hold", 3);
    open();

    // Converts dBFS to linear amplitude; for example, -6 gives about 0.501.
    const auto level = [] (double dBFS) { return (float) std::pow (10.0, dBFS / 20.0); };
    struct Case
    {
        int type;
        const char* level;  // "LEVEL": the current reading in dB against the −18 dBFS alignment
        const char* held;   // "HELD": the highest peak
        double needleDb;
    };
    // Type I (DIN) reads −18 dBFS with peaks at −6; type II (EBU, BBC) −24 with peaks at −14.
    const Case cases[] { { 0, "\xe2\x88\x92"
                              "6.0",
                           "+4.0", -6.0 },
                         { 1, "\xe2\x88\x92"
                              "6.0",
                           "+4.0", -6.0 },
                         { 2, "\xe2\x88\x92"
                              "9.0",
                           "+3.0", 0.0 } };

    for (const auto& c : cases)
    {
        // All four readings are rewritten in every case, so only ppm_type changes what the dial
        // picks.
        set ("ppm_type", (float) c.type);
        channel (2).ppmTypeI = level (-18.0);
        channel (2).ppmTypeII = level (-24.0);
        channel (2).ppmPeak[readerEditor][0] = level (-6.0);
        channel (2).ppmPeak[readerEditor][1] = level (-14.0);
        tick();

        EXPECT_EQ (readout (1).value, juce::String::fromUTF8 (c.level)) << c.type;
        EXPECT_EQ (readout (1).unit, "dB");
        EXPECT_EQ (readout (2).value, juce::String::fromUTF8 (c.held)) << c.type;
        // The needle must sit where display::ppmPos puts the case's needle level for that type,
        // and the face's scale index is the type plus one.
        EXPECT_NEAR (dialAt (0).needles().needle, display::ppmPos (c.needleDb, static_cast<display::PpmType> (c.type)), 1.0e-6) << c.type;
        EXPECT_EQ (dialAt (0).face().scale, c.type + 1);
    }
}

TEST_F (EditorRefresh, LoudnessWithoutValuesShowsNoNeedleAndDashes)
{
    set ("meter", 2);
    set ("lufs_m", 1);
    set ("lufs_i", 1);
    open();
    // With no loudness published, every needle is hidden and the values show dashes; only the
    // true-peak maximum reads minus infinity.
    tick();

    const auto& dial = dialAt (0);
    EXPECT_FALSE (dial.needles().showNeedle);
    EXPECT_FALSE (dial.needles().showMomentary);
    EXPECT_FALSE (dial.needles().showIntegrated);
    ASSERT_EQ (dial.readouts.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (readout (i).value, emDash()) << i;
    EXPECT_EQ (readout (0).detail, emDash());
    EXPECT_EQ (readout (1).detail, emDash());
    EXPECT_EQ (readout (4).detail, minusInfinity());
    EXPECT_EQ (readout (3).detailCaption, "");  // no range, nothing to mark
    EXPECT_EQ (readout (0).caption, "SHORT-TERM");

    // Once short-term and integrated values arrive, their needles show. Momentary stays hidden
    // although lufs_m is on, since no momentary value was published.
    processor.published().shortTerm = -23.0f;
    processor.published().integrated = -24.5f;
    tick();
    EXPECT_TRUE (dial.needles().showNeedle);
    EXPECT_TRUE (dial.needles().showIntegrated);
    EXPECT_FALSE (dial.needles().showMomentary);
    EXPECT_EQ (readout (0).value, kMinus + "23.0");
    EXPECT_EQ (readout (2).value, kMinus + "24.5");
}

TEST_F (EditorRefresh, LoudnessModeShowsEachReadingWithItsMaximum)
{
    set ("meter", 2);
    set ("lufs_hold", 3);
    open();
    processor.published().shortTerm = -23.0f;
    processor.published().shortTermMax = -20.5f;
    processor.published().momentary = -24.2f;
    processor.published().momentaryMax = -17.8f;
    processor.published().integrated = -22.8f;
    processor.published().loudnessRange = 7.2f;
    // True peak 0.25 is about -12.04 dBTP and its maximum 0.5 about -6.02, hence kMinus + "12.0"
    // and kMinus + "6.0" in the TRUE PEAK row.
    channel (2).truePeak[readerEditor] = 0.25f;
    channel (2).truePeakMax = 0.5f;
    tick();

    const auto& p = look::palette();
    // The momentary row uses the ghost colour made fully opaque.
    const auto momentaryColour = p.ghost.withAlpha (1.0f);
    struct Case
    {
        const char* caption;
        juce::String value;
        const char* unit;
        juce::Colour colour;
        const char* detailCaption;
        juce::String detail;
        juce::Colour detailColour;
    };
    const Case cases[] {
        { "SHORT-TERM", kMinus + "23.0", "LUFS", p.needle, "MAX", kMinus + "20.5", p.needle },
        { "MOMENTARY", kMinus + "24.2", "LUFS", momentaryColour, "MAX", kMinus + "17.8", momentaryColour },
        { "INTEGRATED", kMinus + "22.8", "LUFS", p.onTarget, "", "", {} },  // within EBU R128's -23 +- 0.5
        { "RANGE (LRA)", "7.2", "LU", p.dimText, "PROVISIONAL", "", {} },
        { "TRUE PEAK", kMinus + "12.0", "dBTP", p.text, "MAX", kMinus + "6.0", p.text },
    };

    // The ASSERT keeps the indexed loop from reading readouts the editor did not make.
    ASSERT_EQ (dialAt (0).readouts.size(), std::size (cases));
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& r = readout (i);
        EXPECT_EQ (r.caption, c.caption) << i;
        EXPECT_EQ (r.value, c.value) << i;
        EXPECT_EQ (r.unit, c.unit) << i;
        EXPECT_EQ (r.colour, c.colour) << i;
        EXPECT_EQ (r.detailCaption, c.detailCaption) << i;
        EXPECT_EQ (r.detail, c.detail) << i;
        // The detail colour is compared only where a detail is shown, because the cases give no
        // detail colour for rows without one.
        if (r.detail.isNotEmpty())
        {
            EXPECT_EQ (r.detailColour, c.detailColour) << i;
        }
    }
}

TEST_F (EditorRefresh, LoudnessRangeIsProvisionalForTheFirstMinuteOfEachMeasurement)
{
    set ("meter", 2);
    open();

    struct Case
    {
        float range;
        float measuredSeconds;
        const char* value;
        bool provisional;
    };
    // The boundary is 60 measured seconds: 59.9 is still provisional and 60.0 is not. kNoLoudness
    // shows the dash with no mark at any time.
    const Case cases[] {
        { 6.0f, 0.0f, "6.0", true },  // the number is shown all along
        { 6.0f, 59.9f, "6.0", true },
        { 6.0f, 60.0f, "6.0", false },
        { 6.0f, 86400.0f, "6.0", false },
        { kNoLoudness, 10.0f, nullptr, false },  // no value: nothing to mark
    };

    for (const auto& c : cases)
    {
        processor.published().loudnessRange = c.range;
        processor.published().measuredSeconds = c.measuredSeconds;
        tick();

        const auto& r = readout (3);
        EXPECT_EQ (r.value, c.value != nullptr ? juce::String (c.value) : emDash()) << c.measuredSeconds;
        EXPECT_EQ (r.detailCaption, c.provisional ? "PROVISIONAL" : "") << c.measuredSeconds;

        // The colour is checked only when a value is shown; it is dim while the range is
        // provisional.
        if (c.value != nullptr)
        {
            EXPECT_EQ (r.colour, c.provisional ? look::palette().dimText : look::palette().text) << c.measuredSeconds;
        }
    }
}

// In LUFS mode the ceiling is the delivery target's: -1 dBTP for EBU R128
// (the default), -2 dBTP for ATSC A/85. A number over it never reads as the
// ceiling (-0.96 dBTP reads -0.9).
TEST_F (EditorRefresh, BothTruePeakNumbersOfLoudnessModeTakeTheOverloadColourAboveTheTargetsCeiling)
{
    struct Case
    {
        float target;
        float level;
        const char* text;
        bool overload;
    };
    // Against target 0's -1 dBTP ceiling: 0.89 (about -1.01) reads "-1.0" plainly, while 0.9
    // (about -0.92) and 0.8954 (about -0.96) both read "-0.9" in overload. Target 1's -2 ceiling
    // splits 0.79 (about -2.05, "-2.0") from 0.8 (about -1.94, "-1.9").
    const Case cases[] { { 0, 0.89f, "-1.0", false }, { 0, 0.9f, "-0.9", true }, { 0, 0.8954f, "-0.9", true }, { 0, 1.0f, "0.0", true }, { 0, 1.2f, "+1.6", true }, { 1, 0.79f, "-2.0", false }, { 1, 0.8f, "-1.9", true } };

    set ("meter", 2);
    set ("lufs_hold", 0);
    open();
    const auto& p = look::palette();

    for (const auto& c : cases)
    {
        set ("lufs_target", c.target);
        tick (1.0);  // let the previous hold run out
        channel (2).truePeak[readerEditor] = c.level;
        // The maximum is set to 0.1, about -20 dBTP, so the detail keeps the plain colour while
        // the held value is checked.
        channel (2).truePeakMax = 0.1f;
        tick();
        EXPECT_EQ (readout (4).value, withMinusSign (c.text)) << c.level;
        EXPECT_EQ (readout (4).colour, c.overload ? p.overload : p.text) << "held " << c.level;
        EXPECT_EQ (readout (4).detailColour, p.text) << "maximum at " << kMinus << "20 dBTP";

        // Then the maximum itself takes the case's level and must read and colour exactly as the
        // held value did.
        channel (2).truePeakMax = c.level;
        tick();
        EXPECT_EQ (readout (4).detail, withMinusSign (c.text)) << c.level;
        EXPECT_EQ (readout (4).detailColour, c.overload ? p.overload : p.text) << "maximum " << c.level;
    }
}

// Streaming on the EBU +9 scale in LU: a programme at the target puts the
// short-term needle on the target's mark, inside the band, and reads 0.0 LU;
// the integrated number takes the colour of where it lies; the face names
// the scale and the target, and switching back to VU clears them.
TEST_F (EditorRefresh, RelativeScaleReadsEveryLoudnessAgainstTheTarget)
{
    set ("meter", 2);
    set ("lufs_target", 2);
    set ("lufs_scale", 1);
    set ("lufs_unit", 1);
    open();
    // Against the streaming target of -14 with the unit in LU, each reading shows its difference
    // from -14. shortTermMax -12.8 reads +1.2, momentary -15.2 reads kMinus + "1.2", and
    // integrated -13.6 reads +0.4.
    processor.published().shortTerm = -14.0f;
    processor.published().shortTermMax = -12.8f;
    processor.published().momentary = -15.2f;
    processor.published().momentaryMax = -14.0f;
    processor.published().integrated = -13.6f;
    processor.published().loudnessRange = 5.0f;
    tick();

    const auto& dial = dialAt (0);
    const auto& p = look::palette();
    EXPECT_EQ (dial.face().scale, display::kScaleEbuPlus9);
    EXPECT_EQ (dial.needles().needle, display::relativePos (0.0, display::ebuPlus9));
    EXPECT_EQ (dial.face().targetMark, dial.needles().needle);
    // The target band runs from 17/27 to 19/27 of the face, and the target's mark is where the
    // needle rests.
    EXPECT_NEAR (dial.face().bandFrom, 17.0 / 27.0, 1e-12);
    EXPECT_NEAR (dial.face().bandTo, 19.0 / 27.0, 1e-12);
    EXPECT_EQ (dial.face().scaleName, "LU +9" + juce::String::fromUTF8 (" \xc2\xb7 ") + "Streaming " + kMinus + "14");

    const struct
    {
        int column;
        juce::String value, unit, detail;
    } cases[] { { 0, "0.0", "LU", "+1.2" }, { 1, kMinus + "1.2", "LU", "0.0" }, { 2, "+0.4", "LU", "" }, { 3, "5.0", "LU", "" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (readout (c.column).value, c.value) << c.column;
        EXPECT_EQ (readout (c.column).unit, c.unit) << c.column;
        EXPECT_EQ (readout (c.column).detail, c.detail) << c.column;
    }

    // Outside the band its number never reads as the band's edge (+-1.0).
    const struct
    {
        float integrated;
        juce::Colour colour;
        juce::String value;
    } colours[] { { -13.6f, p.onTarget, "+0.4" }, { -12.9f, p.overload, "+1.1" }, { -12.96f, p.overload, "+1.1" }, { -15.1f, p.belowTarget, kMinus + "1.1" }, { -15.04f, p.belowTarget, kMinus + "1.1" }, { -15.0f, p.onTarget, kMinus + "1.0" } };

    // Integrated -12.96 is +1.04 LU and -15.04 is -1.04 LU. Both lie outside ±1.0, so they read
    // "+1.1" and kMinus + "1.1" rather than rounding to the band's edge. -15.0 is exactly on the
    // edge and stays on target.
    for (const auto& c : colours)
    {
        processor.published().integrated = c.integrated;
        tick();
        EXPECT_EQ (readout (2).colour, c.colour) << c.integrated;
        EXPECT_EQ (readout (2).value, c.value) << c.integrated;
    }

    EXPECT_TRUE (readout (2).tooltip.contains ("Streaming " + kMinus + "14 LUFS")) << readout (2).tooltip;

    // Back in VU the face drops the loudness scale: a negative target mark, an empty band and no
    // scale name.
    set ("meter", 0);
    tick();
    EXPECT_EQ (dial.face().scale, display::kScaleVu);
    EXPECT_LT (dial.face().targetMark, 0.0);
    EXPECT_EQ (dial.face().bandFrom, dial.face().bandTo);
    EXPECT_EQ (dial.face().scaleName, "");
}

// While the window is open, a change of the target, its level, the unit, the
// ceiling or the language shows at once in the face's name, the units and
// the tooltips.
TEST_F (EditorRefresh, EveryChoiceOfTheTargetShowsAtOnceInTheNameUnitAndTooltips)
{
    set ("meter", 2);
    set ("lufs_scale", 1);
    open();
    const auto& dial = dialAt (0);
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");

    const struct
    {
        int target;
        float custom;
        int unit;
        bool english;
        juce::String name, unit_, tip, ceiling;
    } steps[] {
        { 0, -23.0f, 0, true, "LU +9" + dot + "EBU R128 " + kMinus + "23", "LUFS", "EBU R128 " + kMinus + "23 LUFS", kMinus + "1.0 dBTP" },
        { 1, -23.0f, 0, true, "LU +9" + dot + "ATSC A/85 " + kMinus + "24", "LUFS", "ATSC A/85 " + kMinus + "24 LUFS", kMinus + "2.0 dBTP" },
        { 1, -23.0f, 1, true, "LU +9" + dot + "ATSC A/85 " + kMinus + "24", "LU", "ATSC A/85 " + kMinus + "24 LUFS", kMinus + "2.0 dBTP" },
        { 4, -20.5f, 1, true, "LU +9" + dot + "Custom " + kMinus + "20.5", "LU", "Custom " + kMinus + "20.5 LUFS", kMinus + "1.0 dBTP" },
        { 4, -18.0f, 1, true, "LU +9" + dot + "Custom " + kMinus + "18", "LU", "Custom " + kMinus + "18 LUFS", kMinus + "1.0 dBTP" },
        { 4, -18.0f, 1, false, "LU +9" + dot + "Propio " + kMinus + "18", "LU", "Propio " + kMinus + "18 LUFS", kMinus + "1.0 dBTP" },
    };

    // The steps run in order on one open window, so each expectation shows the change took effect
    // at the very next refresh. A custom level of -18.0 is named without a decimal, while -20.5
    // keeps one.
    for (const auto& s : steps)
    {
        set ("lufs_target", (float) s.target);
        set ("lufs_custom", s.custom);
        set ("lufs_unit", (float) s.unit);
        look::setLangEn (s.english);
        tick();
        EXPECT_EQ (dial.face().scaleName, s.name);
        EXPECT_EQ (readout (0).unit, s.unit_) << s.name;
        EXPECT_TRUE (readout (2).tooltip.contains (s.tip)) << s.name << ": " << readout (2).tooltip;
        EXPECT_TRUE (readout (4).tooltip.contains (s.ceiling)) << s.name << ": " << readout (4).tooltip;
    }
}

TEST_F (EditorRefresh, ResetRestartsLoudnessAndTruePeakHoldsOnly)
{
    set ("mode", 1);
    set ("hold", 3);
    open();
    channel (2).truePeak[readerEditor] = 0.9f;
    channel (2).vuPeak[readerEditor] = vuOfSine (-6.0);
    tick();
    const auto held = control<MeterPanel> ("meters").meterView().channel (2).heldLevel.value;
    ASSERT_GT (held, 0.0);

    // onClick is called directly, so no message loop is needed. The reset reaches the processor as
    // resetRequested and clears the view's true-peak hold to 0, but leaves the VU held level as it
    // was.
    button ("reset").onClick();

    EXPECT_TRUE (processor.published().resetRequested.load());
    EXPECT_EQ (control<MeterPanel> ("meters").meterView().channel (2).truePeak.value, 0.0);
    EXPECT_EQ (control<MeterPanel> ("meters").meterView().channel (2).heldLevel.value, held);
}

TEST_F (EditorRefresh, TakesOnlyTheEditorsPeakSlots)
{
    open();
    channel (0).truePeak[readerEditor] = 0.5f;
    channel (0).truePeak[readerMiniature] = 0.25f;
    // The refresh reads and empties only the readerEditor slot, leaving readerMiniature's 0.25 for
    // its own reader.
    tick();

    EXPECT_EQ (channel (0).truePeak[readerEditor].load(), 0.0f);
    EXPECT_EQ (channel (0).truePeak[readerMiniature].load(), 0.25f);
    EXPECT_EQ (control<MeterPanel> ("meters").meterView().channel (0).truePeak.value, 0.5);
}

TEST_F (EditorRefresh, CaptionsFollowTheLanguageAtTheNextRun)
{
    set ("mode", 1);
    open();
    look::setLangEn (false);
    tick();
    EXPECT_EQ (readout (1).caption, "NIVEL");
    EXPECT_EQ (readout (2).caption, "RETENIDO");

    set ("meter", 2);
    tick();
    EXPECT_EQ (readout (1).caption, juce::String::fromUTF8 ("MOMENT\xc3\x81NEO"));
    EXPECT_EQ (readout (2).caption, "INTEGRADO");
    EXPECT_EQ (readout (3).caption, "RANGO (LRA)");
    EXPECT_EQ (readout (0).detailCaption, juce::String::fromUTF8 ("M\xc3\x81X"));
}

TEST (GhostState, JumpsToPeaksHoldsThenSpringsDown)
{
    GhostState ghost;
    // A level above the peak is taken at once and held until the given time plus the hold: 10.0 +
    // 1.0 = 11.0. At 10.5 the peak still stands.
    ghost.step (0.6, 0.2, 10.0, 0.016, 1.0);
    EXPECT_EQ (ghost.peak, 0.6);
    EXPECT_EQ (ghost.holdUntil, 11.0);

    ghost.step (0.2, 0.2, 10.5, 0.016, 1.0);
    EXPECT_EQ (ghost.peak, 0.6);

    // At 11.0 the hold has run out, so the peak starts falling but does not reach 0.2 in one 16 ms
    // step.
    ghost.step (0.2, 0.2, 11.0, 0.016, 1.0);
    EXPECT_LT (ghost.peak, 0.6);
    EXPECT_GT (ghost.peak, 0.2);

    GhostState resting;
    // A position of 1e-16 stepped with zero time snaps to rest, with position and velocity both
    // exactly 0.
    resting.position = 1.0e-16;
    resting.peak = 0.5;
    resting.step (0.0, 0.0, 1.0, 0.0, 0.0);
    EXPECT_EQ (resting.position, 0.0);
    EXPECT_EQ (resting.velocity, 0.0);
}

TEST (HoldState, HoldsTheMaximumUntilItRunsOut)
{
    HoldState hold;
    // A 2 s hold from time 1.0 lasts until 3.0, so 0.3 at 2.0 is ignored. 0.7 at 2.5 replaces it
    // and extends the hold to 2.5 + 2.0 = 4.5. At exactly 4.5 the hold has ended and the current
    // 0.1 is taken.
    hold.update (0.5, 1.0, 2.0);
    hold.update (0.3, 2.0, 2.0);
    EXPECT_EQ (hold.value, 0.5);
    hold.update (0.7, 2.5, 2.0);
    EXPECT_EQ (hold.value, 0.7);
    EXPECT_EQ (hold.until, 4.5);
    hold.update (0.1, 4.5, 2.0);
    EXPECT_EQ (hold.value, 0.1);
}
//==============================================================================
struct EditorHistory : EditorFixture
{
    // Seconds of a 1 kHz sine at the peak level, in blocks of 480 samples at 48 kHz.
    void play (double seconds, float peakDb)
    {
        // A block of 480 samples is 10 ms at 48 kHz, so seconds · 100 blocks play that many
        // seconds; 3.0 s is 300 blocks.
        juce::AudioBuffer<float> block (2, 480);
        juce::MidiBuffer midi;
        const auto amplitude = std::pow (10.0f, peakDb / 20.0f);

        for (int b = 0; b < juce::roundToInt (seconds * 100.0); ++b)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                // The phase counts from played, the number of samples already sent, so the sine
                // stays continuous across blocks and across calls to play.
                const auto s = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (played + i) / 48000.0);
                block.setSample (0, i, s);
                block.setSample (1, i, s);
            }
            played += block.getNumSamples();
            processor.processBlock (block, midi);
        }
    }

    // What a reader of its own reads of the engine's history now.
    std::vector<LoudnessHistory::Entry> engineHistory() const
    {
        // A fresh cursor reads from the start of the engine's history, apart from the editor's own
        // reader.
        LoudnessHistory::Cursor cursor;
        std::vector<LoudnessHistory::Entry> entries;
        processor.published().loudnessHistory().readSince (cursor, entries);
        return entries;
    }

    void expectTheGraphHoldsTheEnginesHistory (size_t expected)
    {
        const auto engine = engineHistory();
        const auto& graph = control<LoudnessGraph> ("history.graph").history();
        // A failed ASSERT returns only from this helper, which is why the caller checks
        // HasFatalFailure before going on.
        ASSERT_EQ (engine.size(), expected);
        ASSERT_EQ (graph.size(), expected);
        for (size_t i = 0; i < expected; ++i)
        {
            EXPECT_EQ (graph[i].shortTerm, engine[i].shortTerm) << i;
            EXPECT_EQ (graph[i].momentary, engine[i].momentary) << i;
            EXPECT_EQ (graph[i].truePeak, engine[i].truePeak) << i;
        }
    }

    std::int64_t played = 0;
};

// The editor reads what is new in the engine's history at each refresh,
// whatever it shows; the history lives in the engine, so a window opened
// again shows all of it, what was played while it was closed included.
TEST_F (EditorHistory, GraphHoldsTheEnginesHistoryAcrossClosingTheWindow)
{
    set ("meter", 2);
    open();
    play (3.0, -20.0f);
    tick();
    // Three seconds of audio give 30 entries, one per 100 ms played, all picked up by a single
    // refresh.
    expectTheGraphHoldsTheEnginesHistory (30);
    ASSERT_FALSE (HasFatalFailure());
    // A -20 dB sine's last short-term entry lies above -30, so the entries hold real measurements.
    EXPECT_GT (control<LoudnessGraph> ("history.graph").history().back().shortTerm, -30.0f);

    // Switching to the graph view does not restart the history; one more second brings it to 40
    // entries.
    set ("lufs_view", 1);
    play (1.0, -20.0f);
    tick();
    expectTheGraphHoldsTheEnginesHistory (40);

    // The editor is destroyed while two more seconds play. The new editor's timer is stopped so
    // that only tick refreshes it, and one refresh catches up on all 60 entries.
    editor.reset();
    play (2.0, -30.0f);
    editor = testing_support::editorOf (processor);
    editor->stopTimer();
    tick();
    expectTheGraphHoldsTheEnginesHistory (60);

    // RESET clears the engine's history: the graph starts again with it.
    editor->requestReset();
    // After requestReset the engine's history starts again, so half a second gives 5 entries.
    play (0.5, -20.0f);
    tick();
    expectTheGraphHoldsTheEnginesHistory (5);
}

// The graph's axes are the dial's: its scale, the delivery target with its
// tolerance and ceiling, the unit of its labels; the momentary line follows
// the momentary needle's switch, and the title and captions the language.
TEST_F (EditorHistory, GraphAxesFollowTheScaleTargetUnitMomentarySwitchAndLanguage)
{
    set ("meter", 2);
    set ("lufs_view", 1);
    open();

    const struct
    {
        // Each case sets the scale, unit, target and momentary switch together. The graph's
        // target, tolerance and ceiling follow the target's row; for example, target 2 gives -14
        // with ±1.0 and -1 dBTP, and target 1 gives -24 with ±2.0 and -2 dBTP.
        float scale, unit, target, momentary;
        bool english;
        int dialScale;
        double integrated, tolerance, ceiling;
        const char* caption;
        const char* time;
    } cases[] {
        { 0, 0, 0, 0, true, display::kScaleLufs, -23.0, 0.5, -1.0, "LUFS", "MINUTES AGO" },
        { 1, 1, 2, 1, true, display::kScaleEbuPlus9, -14.0, 1.0, -1.0, "LU", "MINUTES AGO" },
        { 2, 0, 1, 0, false, display::kScaleEbuPlus18, -24.0, 2.0, -2.0, "LUFS", "HACE MINUTOS" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dialScale);
        set ("lufs_scale", c.scale);
        set ("lufs_unit", c.unit);
        set ("lufs_target", c.target);
        set ("lufs_m", c.momentary);
        look::setLangEn (c.english);
        tick();

        const auto& axes = control<LoudnessGraph> ("history.graph").axes();
        EXPECT_EQ (axes.scale, c.dialScale);
        EXPECT_EQ (axes.target, c.integrated);
        EXPECT_EQ (axes.tolerance, c.tolerance);
        EXPECT_EQ (axes.ceiling, c.ceiling);
        EXPECT_EQ (axes.labelsInLu, c.unit == 1);
        EXPECT_EQ (axes.showMomentary, c.momentary == 1);
        // The graph's title is the dial face's own scale name, so the two always change together.
        EXPECT_EQ (axes.title, dialAt (0).face().scaleName);
        EXPECT_EQ (axes.loudnessCaption, c.caption);
        EXPECT_EQ (axes.timeCaption, c.time);
    }
}

}  // namespace
