/*
 * Checks the processor's parameters against a fixed table: each one's ID, name, label, step count,
 * default and texts, in the order getParameters reports them. The other tests pin how calibrations
 * and the custom loudness target snap normalised values to plain ones, how choice indices map to
 * evenly spaced normalised values, what customTargetOf and deliveryTargetOf read back, and that VU
 * and PPM settings stay separate parameters. Each test builds its own processor, so nothing
 * carries over between tests.
 */
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::plainValues;
using testing_support::setPlain;

// One expected parameter. defaultPlain is in the parameter's own units (a choice index, dBFS or
// LUFS), and defaultText is what the parameter shows at that default.
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultPlain;
    const char* defaultText;
    const char* label;
    // The count of selectable values: cal runs from -24 to -6 in whole dB, which gives 19, and
    // lufs_custom runs from -40 to -5 in half LU, which gives 71.
    int numSteps;
    // Compared only when the parameter is a juce::AudioParameterChoice, so rows for other kinds of
    // parameter leave it empty.
    juce::StringArray choices;
};

// Matched to the processor's parameters by position, so a new parameter needs its row at the same
// index.
const ParameterRow kLayout[] {
    { "meter", "Meter", 0.0f, "VU", "", 3, { "VU", "PPM", "LUFS" } },
    { "cal", "VU Calibration", -18.0f, "-18", "dBFS", 19, {} },
    { "hold", "VU Hold", 1.0f, "1 s", "", 4, { "OFF", "1 s", "2 s", "3 s" } },
    { "mode", "VU Mode", 0.0f, "STEREO", "", 2, { "STEREO", "MONO" } },
    { "ppm_type", "PPM Type", 0.0f, "EBU", "", 3, { "EBU", "BBC", "DIN" } },
    { "ppm_cal", "PPM Alignment", -18.0f, "-18", "dBFS", 19, {} },
    { "ppm_hold", "PPM Hold", 1.0f, "1 s", "", 4, { "OFF", "1 s", "2 s", "3 s" } },
    { "ppm_mode", "PPM Mode", 0.0f, "STEREO", "", 2, { "STEREO", "MONO" } },
    { "lufs_hold", "LUFS TP Hold", 1.0f, "1 s", "", 4, { "OFF", "1 s", "2 s", "3 s" } },
    { "lufs_m", "LUFS Momentary", 0.0f, "Off", "", 2, {} },
    { "lufs_s", "LUFS Short-Term", 1.0f, "On", "", 2, {} },
    { "lufs_i", "LUFS Integrated", 0.0f, "Off", "", 2, {} },
    { "lufs_autoreset", "LUFS Reset On Play", 0.0f, "OFF", "", 2, { "OFF", "ON" } },
    { "lufs_target", "LUFS Target", 0.0f, "EBU R128 -23", "", 5, { "EBU R128 -23", "ATSC A/85 -24", "Streaming -14", "Podcast -16", "Custom" } },
    { "lufs_custom", "LUFS Custom Target", -23.0f, "-23.0", "LUFS", 71, {} },
    { "lufs_scale", "LUFS Scale", 0.0f, "LUFS", "", 3, { "LUFS", "EBU +9", "EBU +18" } },
    { "lufs_unit", "LUFS Unit", 0.0f, "LUFS", "", 2, { "LUFS", "LU" } },
    { "lufs_view", "LUFS View", 0.0f, "DIAL", "", 2, { "DIAL", "HISTORY" } },
    { "lufs_span", "LUFS History Span", 1.0f, "5 min", "", 4, { "1 min", "5 min", "15 min", "60 min" } },
    { "meter_pair", "Needle Pair", 0.0f, "L/R", "", 4, { "L/R", "C/LFE", "Ls/Rs", "Lb/Rb" } },
};

TEST (ParameterLayout, TwentyParametersInOrderWithTheirDefaultsAndTexts)
{
    VelmoraAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Stops here on a count mismatch, before the loop could index past the end of kLayout.
    ASSERT_EQ (params.size(), (int) std::size (kLayout));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = kLayout[i];
        SCOPED_TRACE (row.id);
        // Every parameter must be ranged; ASSERT_NE ends the test rather than dereferencing a
        // null.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getNumSteps(), row.numSteps);
        EXPECT_TRUE (p->isDiscrete());  // hosts see the steps, not a continuous range
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        // The raw value is the plain one (for example -18 dBFS), not the normalised 0..1 value.
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultPlain);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        // The stored default is normalised: for cal, -18 maps to (-18 + 24) / 18 = 1/3.
        EXPECT_FLOAT_EQ (p->getDefaultValue(), p->convertTo0to1 (row.defaultPlain));

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        {
            EXPECT_EQ (choice->choices, row.choices);
        }
    }
}

TEST (ParameterLayout, CalibrationsSnapToWholeDecibelsWithinTheirRange)
{
    VelmoraAudioProcessor processor;

    for (const auto* id : { "cal", "ppm_cal" })
    {
        SCOPED_TRACE (id);
        auto* p = processor.parameters.getParameter (id);
        const auto plain = [&] { return processor.parameters.getRawParameterValue (id)->load(); };

        // The two ends of the normalised range give the 18 dB span from -24 to -6.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (0.0f), -24.0f);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (1.0f), -6.0f);

        // 0.5 / 18 + 0.01 is about 0.0378, and 0.0378 × 18 is about 0.68 dB above -24, so the
        // value is -23.32, which snaps to -23.
        p->setValueNotifyingHost (0.5f / 18.0f + 0.01f);  // between -24 and -23, nearer -23
        EXPECT_FLOAT_EQ (plain(), -23.0f);

        // Plain values past either end come back clamped, so -5 reads -6 and -25 reads -24.
        p->setValueNotifyingHost (p->convertTo0to1 (-5.0f));
        EXPECT_FLOAT_EQ (plain(), -6.0f);
        p->setValueNotifyingHost (p->convertTo0to1 (-25.0f));
        EXPECT_FLOAT_EQ (plain(), -24.0f);

        // Text is parsed as a plain value, then normalised; "-40" lies below the range, so it
        // gives 0.
        EXPECT_FLOAT_EQ (p->getValueForText ("-12"), p->convertTo0to1 (-12.0f));
        EXPECT_FLOAT_EQ (p->getValueForText ("-40"), 0.0f);
    }
}

// The custom target's level moves in half LU from -40 to -5 LUFS, and its
// reader takes it as it is, where a choice would round it to a whole LU.
TEST (ParameterLayout, CustomTargetMovesInHalfLuWithinItsRange)
{
    VelmoraAudioProcessor processor;
    auto* p = processor.parameters.getParameter ("lufs_custom");

    const struct
    {
        float set, reads;
    } cases[] { { -17.5f, -17.5f }, { -17.3f, -17.5f }, { -17.2f, -17.0f }, { -4.0f, -5.0f }, { -41.0f, -40.0f }, { -40.0f, -40.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set);
        // The normalised value is (plain + 40) / 35, held to 0..1, so -4 and -41 land on the ends.
        // For example, -17.3 gives about 0.6486, which snaps to the nearer half LU, -17.5; -17.2
        // is 0.2 from -17.0 and snaps there.
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (c.set + 40.0f) / 35.0f));
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("lufs_custom")->load(), c.reads);
        // The reader has to agree with the parameter's snapped value, not with the value that was
        // set.
        EXPECT_DOUBLE_EQ (customTargetOf (processor.parameters), c.reads);
    }

    // The text shows one decimal place.
    EXPECT_EQ (p->getText (p->convertTo0to1 (-14.5f), 100), "-14.5");
}

// The chosen target as readers see it: the table's row, the custom one
// with the custom level, its tolerance and ceiling the table's.
TEST (ParameterLayout, ReadersSeeTheChosenDeliveryTarget)
{
    VelmoraAudioProcessor processor;
    // Set once before the loop; only choice 4, Custom, takes its integrated level from it.
    setPlain (processor.parameters, "lufs_custom", -20.5f);

    const struct
    {
        // The lufs_target index, given as a plain value because setPlain takes plain values.
        float choice;
        double integrated, tolerance, ceiling;
    } cases[] { { 0, -23.0, 0.5, -1.0 }, { 1, -24.0, 2.0, -2.0 }, { 2, -14.0, 1.0, -1.0 }, { 3, -16.0, 1.0, -1.0 }, { 4, -20.5, 1.0, -1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        setPlain (processor.parameters, "lufs_target", c.choice);
        const auto t = deliveryTargetOf (processor.parameters);
        // Exact comparisons: each expected number is a table constant, with no arithmetic on the
        // way.
        EXPECT_EQ (t.integrated, c.integrated);
        EXPECT_EQ (t.tolerance, c.tolerance);
        EXPECT_EQ (t.ceiling, c.ceiling);
    }
}

TEST (ParameterLayout, ChoicesMapIndexToEvenSteps)
{
    VelmoraAudioProcessor processor;
    auto* hold = processor.parameters.getParameter ("hold");

    for (int i = 0; i < 4; ++i)
    {
        // With four choices, index i sits at i / 3, so 2 / 3 reads "2 s".
        hold->setValueNotifyingHost ((float) i / 3.0f);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("hold")->load(), (float) i);
    }

    EXPECT_FLOAT_EQ (hold->getValueForText ("3 s"), 1.0f);
    EXPECT_EQ (hold->getText (2.0f / 3.0f, 100), "2 s");
}

TEST (ParameterLayout, ModesKeepTheirOwnSettings)
{
    VelmoraAudioProcessor processor;
    // Changing the PPM settings must leave the VU ones at their defaults (-18 and 1); the second
    // half checks the other direction.
    setPlain (processor.parameters, "ppm_cal", -9.0f);
    setPlain (processor.parameters, "ppm_hold", 3.0f);

    auto values = plainValues (processor.parameters);
    EXPECT_FLOAT_EQ (values["cal"], -18.0f);
    EXPECT_FLOAT_EQ (values["hold"], 1.0f);

    setPlain (processor.parameters, "cal", -6.0f);
    values = plainValues (processor.parameters);
    EXPECT_FLOAT_EQ (values["ppm_cal"], -9.0f);
}
}  // namespace
