// The reader model both readers fill their dials from: the view key and its
// restarts, the needles of each mode, and the readout texts and colours.

#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/LoudnessNeedles.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/MeterView.h"
#include "reading/ParameterReading.h"
#include "reading/ReaderValues.h"
#include "shared/ParameterIds.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// Fixture with one processor, whose published readings and parameters the tests write directly,
// and one MeterView. The view is advanced by hand on a simulated clock, so hold and fall times are
// checked without real time passing.
struct MeterViewTest : testing::Test
{
    // Sets a parameter by its plain value (for example a hold choice index or a dB calibration),
    // not by its normalised value.
    void set (const char* id, float plain) { testing_support::setPlain (processor.parameters, id, plain); }

    // Writable access to one published channel's readings. The tests index 0 to 2 and load all
    // three, so whichever channel the view shows has something held.
    ChannelReadings& channel (int c) { return processor.published().channels[(size_t) c]; }

    /** One refresh of the view at the parameters' settings. */
    bool advance (double seconds = 0.016)
    {
        // The simulated clock only moves by the step given. Every hold and fall in the view is
        // timed against this value.
        now += seconds;
        // The key is rebuilt from the live parameters and the published channel count, so a
        // setting changed between calls takes effect on the next advance. The returned bool is
        // compared with whether a restart was expected.
        return view.advance (currentViewKey (processor.parameters, processor.published().channelCount.load()), allOf (processor.published().channels),
                             readerEditor, processor.published().shortTerm.load(), now);
    }

    VelmoraAudioProcessor processor;
    MeterView view { { 1.0 / 60.0, 0.1 } };
    double now = 100.0;
};

// Each case holds peaks and then changes one setting. It checks that advance reports a restart
// exactly when a ViewKey field moved, that only the named field moved, and that ghosts, true peaks
// and held levels drop to zero only then.
TEST_F (MeterViewTest, EveryViewKeyChangeRestartsGhostsAndHoldsAndNothingElseDoes)
{
    struct Case
    {
        const char* what;
        int meter;            // mode before the change
        const char* changed;  // parameter changed, "channels", or nullptr
        float value;
        int ViewKey::*field;  // the one field the change moves; null for none
    };
    // Cases with a null field change a setting the current mode does not read, or change nothing.
    // For example, "hold" in PPM mode moves no field, because PPM takes its hold from "ppm_hold",
    // so all held values must stay.
    const Case cases[] {
        { "mode", 0, "meter", 1, &ViewKey::meter },
        { "VU hold in VU", 0, "hold", 2, &ViewKey::hold },
        { "PPM hold in PPM", 1, "ppm_hold", 2, &ViewKey::hold },
        { "true-peak hold in LUFS", 2, "lufs_hold", 2, &ViewKey::hold },
        { "VU calibration in VU", 0, "cal", -10, &ViewKey::cal },
        { "alignment in PPM", 1, "ppm_cal", -10, &ViewKey::cal },
        { "alignment in LUFS", 2, "ppm_cal", -10, &ViewKey::cal },
        { "PPM type", 0, "ppm_type", 2, &ViewKey::ppmType },
        { "VU view", 0, "mode", 0, &ViewKey::mono },
        { "PPM view in PPM", 1, "ppm_mode", 0, &ViewKey::mono },
        { "channel count", 0, "channels", 1, &ViewKey::channelCount },
        { "VU hold in PPM", 1, "hold", 2, nullptr },
        { "PPM hold in VU", 0, "ppm_hold", 2, nullptr },
        { "true-peak hold in VU", 0, "lufs_hold", 2, nullptr },
        { "VU calibration in PPM", 1, "cal", -10, nullptr },
        { "alignment in VU", 0, "ppm_cal", -10, nullptr },
        { "PPM view in VU", 0, "ppm_mode", 0, nullptr },
        { "momentary needle", 2, "lufs_m", 1, nullptr },
        { "nothing", 0, nullptr, 0, nullptr },
        { "nothing in PPM", 1, nullptr, 0, nullptr },
    };
    // Every ViewKey field the cases can name. Each is compared before and after the change, to
    // show that the named field moved and that no other did.
    const auto fields = { &ViewKey::meter, &ViewKey::hold, &ViewKey::cal, &ViewKey::ppmType, &ViewKey::mono, &ViewKey::channelCount };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Mono views, every hold at 3 s; the mode's settings agree, so that
        // switching the mode moves only "meter".
        processor.published().channelCount = 2;
        // The processor and view carry over from case to case, so every setting the cases touch is
        // written again here. Otherwise the previous case's change would leak into this one.
        for (const auto& [id, plain] : { std::pair { "meter", (float) c.meter }, std::pair { "mode", 1.0f },
                                         std::pair { "ppm_mode", 1.0f }, std::pair { "hold", 3.0f },
                                         std::pair { "ppm_hold", 3.0f }, std::pair { "lufs_hold", 3.0f },
                                         std::pair { "cal", -18.0f }, std::pair { "ppm_cal", -18.0f },
                                         std::pair { "ppm_type", 0.0f }, std::pair { "lufs_m", 0.0f } })
            set (id, plain);
        // Settles the key at these settings before any peak arrives, so that a restart caused by
        // the previous case's settings cannot wipe the peaks below.
        advance();

        // Peaks on every channel, then silence: ghosts and holds stay up for 3 s.
        processor.published().shortTerm = -10.0f;
        for (int ch = 0; ch < 3; ++ch)
        {
            // Index 1 is the type II peak slot, which the default PPM type reads. Each reading
            // goes into the editor reader's slot.
            channel (ch).vuPeak[readerEditor] = 0.3f;
            channel (ch).ppmPeak[readerEditor][1] = 0.5f;
            channel (ch).truePeak[readerEditor] = 0.5f;
        }
        // Settings have not changed since the last advance, so neither of these advances may
        // report a restart.
        EXPECT_FALSE (advance());
        // A short-term value of -100 counts as no loudness, which gives the silence after the
        // peak.
        processor.published().shortTerm = -100.0f;
        EXPECT_FALSE (advance());

        // A full copy of the view, taken after the peaks and before the change, so the comparison
        // below sees the state just before the key could move.
        const auto before = view;
        for (int ch = 0; ch < 3; ++ch)
        {
            ASSERT_GT (before.channel (ch).ghost.peak, 0.0);
            ASSERT_GT (before.channel (ch).truePeak.value, 0.0);
            // LUFS mode keeps no held level, so only the ghost and the true peak are required
            // there.
            ASSERT_TRUE (c.meter == kLufsMode || before.channel (ch).heldLevel.value > 0.0);
        }

        // "channels" is not a parameter, so it changes the published channel count instead. A
        // value of 1 moves it from 2 to 1.
        if (c.changed != nullptr && std::string_view (c.changed) == "channels")
            processor.published().channelCount = (int) c.value;
        else if (c.changed != nullptr)
            set (c.changed, c.value);

        const auto restarts = c.field != nullptr;
        EXPECT_EQ (advance(), restarts);

        // Each field must differ after the change exactly when it is the case's field, and a null
        // field means none may differ.
        for (auto field : fields)
            EXPECT_EQ (view.key().*field != before.key().*field, field == c.field);

        for (int ch = 0; ch < 3; ++ch)
        {
            SCOPED_TRACE (testing::Message() << "channel " << ch);
            const auto& was = before.channel (ch);
            const auto& is = view.channel (ch);
            // Exact equality: without a restart, one more 16 ms advance still falls inside the 3 s
            // hold, so no held value may change at all.
            EXPECT_EQ (is.ghost.peak, restarts ? 0.0 : was.ghost.peak);
            EXPECT_EQ (is.truePeak.value, restarts ? 0.0 : was.truePeak.value);
            EXPECT_EQ (is.heldLevel.value, restarts ? 0.0 : was.heldLevel.value);
        }
    }
}

// Each hold choice of each mode keeps a single peak for its time, then lets
// go: the ghost falls, the held level drops to the level now, and the true
// peak (held at least 0.3 s, so that it can be read) to the silence since.
TEST_F (MeterViewTest, EveryHoldChoiceKeepsAPeakForItsTimeThenLetsGo)
{
    // Rows are indexed by the plain value of the hold parameter, 0 to 3. With hold OFF the true
    // peak is still held for 0.3 s, so that it can be read.
    const struct
    {
        const char* choice;
        double seconds, truePeakSeconds;
    } holds[] { { "OFF", 0.0, 0.3 }, { "1 s", 1.0, 1.0 }, { "2 s", 2.0, 2.0 }, { "3 s", 3.0, 3.0 } };
    // Each mode paired with the parameter that holds its own hold choice.
    const std::pair<int, const char*> modes[] { { kVuMode, "hold" }, { kPpmMode, "ppm_hold" }, { kLufsMode, "lufs_hold" } };

    for (const auto& [meter, holdId] : modes)
    {
        for (int h = 0; h < 4; ++h)
        {
            const auto& hold = holds[h];
            SCOPED_TRACE (testing::Message() << "mode " << meter << ", hold " << hold.choice);
            set ("meter", (float) meter);
            set (holdId, (float) h);
            // Applies the new mode and hold first, so the restart they cause happens before the
            // peak and cannot clear it.
            advance();

            channel (2).vuPeak[readerEditor] = 0.3f;
            channel (2).ppmPeak[readerEditor][1] = 0.5f;
            channel (2).truePeak[readerEditor] = 0.5f;
            advance();
            // A copy of channel 2 at the moment of the peak. Every later value is compared with
            // it, and start marks when the holds began.
            const auto peak = view.channel (2);
            const auto start = now;
            ASSERT_GT (peak.truePeak.value, 0.0);
            ASSERT_TRUE (meter == kLufsMode || (peak.ghost.peak > 0.0 && peak.heldLevel.value > 0.0));

            // Just before and just after each time runs out.
            std::vector<double> moments;
            // The moments just before and just after each time runs out; negative moments are
            // dropped. For OFF this gives 0.01, 0.29 and 0.31. For 2 s both times are 2.0, so 1.99
            // and 2.01 each appear twice.
            for (const auto end : { hold.seconds, hold.truePeakSeconds })
                for (const auto moment : { end - 0.01, end + 0.01 })
                    if (moment > 0.0)
                        moments.push_back (moment);
            // Sorted because advance only steps forward from now.
            std::sort (moments.begin(), moments.end());

            for (const auto moment : moments)
            {
                SCOPED_TRACE (testing::Message() << moment << " s after the peak");
                // The step is relative: adding start + moment - now lands the clock exactly at
                // start + moment.
                advance (start + moment - now);
                const auto& shown = view.channel (2);
                // Before truePeakSeconds the true peak still shows its value; afterwards it shows
                // 0, the silence since the peak.
                EXPECT_EQ (shown.truePeak.value, moment < hold.truePeakSeconds ? peak.truePeak.value : 0.0);

                // LUFS mode has no ghost or held level; only its true peak was checked.
                if (meter == kLufsMode)
                    continue;

                const auto holding = moment < hold.seconds;
                EXPECT_EQ (shown.heldLevel.value, holding ? peak.heldLevel.value : 0.0);
                if (holding)
                {
                    EXPECT_EQ (shown.ghost.peak, peak.ghost.peak);
                }
                else
                {
                    // Once the hold has run out the ghost has started to fall. The test requires
                    // only that it is below the peak, not how far it has dropped.
                    EXPECT_LT (shown.ghost.peak, peak.ghost.peak);
                }
            }
        }
    }
}

// For each mode, PPM type and calibration, the needle must equal the display mapping applied to
// that mode's own reading. Where a level is shown, it must be the linear value behind the needle.
TEST_F (MeterViewTest, EachModeTurnsItsOwnReadingIntoTheNeedle)
{
    // Every reading differs, on every channel, so that reading the wrong one shows.
    for (int ch = 0; ch < 3; ++ch)
    {
        // The readings grow with the channel index. For example, channel 0 has vu 0.05 and channel
        // 2 has vu 0.15, so reading another channel or another type gives a different needle.
        channel (ch).vu = 0.05f * (float) (ch + 1);
        channel (ch).ppmTypeI = 0.02f * (float) (ch + 1);
        channel (ch).ppmTypeII = 0.03f * (float) (ch + 1);
    }
    // The LUFS needle follows this short-term value, the same on every channel.
    processor.published().shortTerm = -14.0f;

    struct Case
    {
        int meter, ppmType, cal;
    };
    // EBU and BBC read the type II level, DIN reads type I, as the PpmReading test pins down.
    const Case cases[] { { kVuMode, 0, -12 }, { kPpmMode, display::ebu, -14 }, { kPpmMode, display::bbc, -20 }, { kPpmMode, display::din, -16 }, { kLufsMode, 0, -14 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "meter " << c.meter << ", PPM type " << c.ppmType);
        set ("meter", (float) c.meter);
        set ("ppm_type", (float) c.ppmType);
        // VU takes its calibration from "cal"; PPM and LUFS take their alignment from "ppm_cal".
        set (c.meter == kVuMode ? "cal" : "ppm_cal", (float) c.cal);
        advance();

        for (int ch = 0; ch < 3; ++ch)
        {
            const auto& readings = channel (ch);
            const auto typeI = c.ppmType == display::din;
            const double ppm = typeI ? readings.ppmTypeI.load() : readings.ppmTypeII.load();
            // The VU needle reads a sine peaking at the calibration as 0 VU:
            // its average-responding value times pi/2 over the calibration's amplitude.
            const double vuRatio = readings.vu.load() * 1.5707963267948966 / std::pow (10.0, c.cal / 20.0);
            // A PPM needle is placed by the dB above the alignment. For example, EBU at -14 with
            // channel 0's type II level of 0.03 gives 20·log10(0.03) + 14, about -16.46 dB.
            const auto expected = c.meter == kVuMode ? display::vuPos (vuRatio)
                : c.meter == kPpmMode                ? display::ppmPos (20.0 * std::log10 (ppm) - c.cal, static_cast<display::PpmType> (c.ppmType))
                                                     : display::lufsPos (-14.0);
            EXPECT_DOUBLE_EQ (view.channel (ch).needle, expected) << "channel " << ch;
            if (c.meter != kLufsMode)
            {
                // The level is the calibrated ratio in VU mode and the raw linear PPM level in PPM
                // mode; LUFS mode has no level to check.
                EXPECT_DOUBLE_EQ (view.channel (ch).level, c.meter == kVuMode ? vuRatio : ppm);
            }
        }
    }
}

TEST (ReadoutTexts, LevelsReadInTheirModesUnitOnTheShownScale)
{
    // About 0.1259, so the PPM cases below read 0.0 when the level sits at this alignment.
    const auto alignment = std::pow (10.0, -18.0 / 20.0);  // linear PPM level at an alignment of −18 dBFS
    struct Case
    {
        const char* what;
        double level;
        bool vuMode;
        int ppmType;
        const char* text;
    };
    // A level of 1e-10 (-200 dB) gives the silence text, while 1.1e-10 (20·log10 of it is -199.17)
    // reads -199.2, so the cutoff lies between them. DIN at the alignment reads -9.0, so DIN's 0
    // sits 9 dB above it.
    const Case cases[] {
        { "0 VU", 1.0, true, 0, "0.0" },
        { "+3 VU", std::pow (10.0, 3.0 / 20.0), true, 0, "+3.0" },
        { "silence", 1.0e-10, true, 0, "-\xe2\x88\x9e" },
        { "just above silence", 1.1e-10, true, 0, "-199.2" },
        { "EBU at alignment", alignment, false, display::ebu, "0.0" },
        { "BBC 4 dB over", alignment * std::pow (10.0, 4.0 / 20.0), false, display::bbc, "+4.0" },
        { "DIN at alignment reads on its own scale", alignment, false, display::din, "-9.0" },
        { "DIN at its 0", alignment * std::pow (10.0, 9.0 / 20.0), false, display::din, "0.0" },
        { "PPM silence", 0.0, false, display::din, "-\xe2\x88\x9e" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (levelText (c.level, c.vuMode, -18, static_cast<display::PpmType> (c.ppmType)),
                   withMinusSign (juce::String::fromUTF8 (c.text)))
            << c.what;

    // The unit depends only on the VU flag: VU in VU mode, dB otherwise.
    EXPECT_EQ (levelUnit (true), "VU");
    EXPECT_EQ (levelUnit (false), "dB");
}

TEST (ReadoutTexts, TruePeakTakesTheOverloadColourOnlyAboveZeroDbtp)
{
    for (const auto* palette : { &kDark, &kLight })
    {
        EXPECT_EQ (truePeakColour (0.5, *palette), palette->text);
        EXPECT_EQ (truePeakColour (1.0, *palette), palette->text);
        EXPECT_EQ (truePeakColour (1.0001, *palette), palette->overload);
    }
}

TEST (LoudnessNeedlesTest, ShownWhenSwitchedOnAndAboveMinus99)
{
    VelmoraAudioProcessor processor;
    const auto set = [&processor] (const char* id, float plain) { testing_support::setPlain (processor.parameters, id, plain); };

    set ("lufs_s", 1);
    set ("lufs_m", 1);
    set ("lufs_i", 0);
    // The three values are short-term, momentary and integrated, as the needles compared below
    // show. The momentary value of -98.9 lies just above -99, so it is shown.
    auto needles = loudnessNeedles (loudnessDialMappingOf (processor.parameters), loudnessNeedleSwitchesOf (processor.parameters), -23.0, -98.9, -20.0);
    EXPECT_EQ (needles.needle, display::lufsPos (-23.0));
    EXPECT_EQ (needles.momentary, display::lufsPos (-98.9));
    EXPECT_EQ (needles.integrated, display::lufsPos (-20.0));
    EXPECT_TRUE (needles.showNeedle);
    EXPECT_TRUE (needles.showMomentary);
    EXPECT_FALSE (needles.showIntegrated);  // switched off

    set ("lufs_i", 1);
    // Short-term -99.0 and momentary -100.0 are both hidden, so any value at or below -99 counts
    // as no value. The integrated needle, now switched on at -20, is shown.
    needles = loudnessNeedles (loudnessDialMappingOf (processor.parameters), loudnessNeedleSwitchesOf (processor.parameters), -99.0, -100.0, -20.0);
    EXPECT_FALSE (needles.showNeedle);  // −99 is no value yet
    EXPECT_FALSE (needles.showMomentary);
    EXPECT_TRUE (needles.showIntegrated);
}
}  // namespace
