/*
 * These tests check how the processor saves its parameters into a block and restores them from
 * one. A saved block is framed: four magic bytes, a four-byte little-endian length, the UTF-8 XML
 * text of a STATE element with one PARAM child per parameter, and a trailing zero byte. The local
 * save and restore helpers wrap getStateInformation and setStateInformation, and the support
 * helpers build hand-made blocks and read plain values. The cases cover the framing and XML
 * layout, round trips between instances, states from older versions with fewer children, limiting
 * and snapping of read values, malformed or hand-edited blocks that must change nothing or stay in
 * range, and random damage.
 */
#include "plugin/StateTreeRepair.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "support/ParameterValues.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

namespace
{
using namespace testing_support;

// Each call returns a new block, so earlier contents cannot leak into what a test compares.
juce::MemoryBlock save (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VelmoraAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is cast to int for the framework's call; every block built here is far below that
    // limit.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Every plain value lies inside its parameter's range and on a legal step.
void expectAllInRange (VelmoraAudioProcessor& processor)
{
    for (const auto* id : kParameterIds)
    {
        auto* p = processor.parameters.getParameter (id);
        // The raw value is the plain value other code reads, and getValue is the normalised one;
        // both are checked so that neither form escapes the range.
        const auto plain = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = p->getNormalisableRange();
        ASSERT_TRUE (std::isfinite (plain)) << id;
        ASSERT_GE (plain, range.start) << id;
        ASSERT_LE (plain, range.end) << id;
        ASSERT_EQ (plain, range.snapToLegalValue (plain)) << id;  // on a step: whole numbers, half LU for the custom target
        ASSERT_GE (p->getValue(), 0.0f) << id;
        ASSERT_LE (p->getValue(), 1.0f) << id;
    }
}

void changeEveryParameter (VelmoraAudioProcessor& processor)
{
    // There is one entry per id in the saved state, twenty in all. A restore that dropped any
    // parameter would then show. The -17.5 for lufs_custom sits on a half step, which only that
    // parameter allows.
    const std::pair<const char*, float> changes[] {
        { "meter", 2 },
        { "cal", -9 },
        { "hold", 3 },
        { "mode", 1 },
        { "ppm_type", 2 },
        { "ppm_cal", -21 },
        { "ppm_hold", 0 },
        { "ppm_mode", 1 },
        { "lufs_hold", 2 },
        { "lufs_m", 1 },
        { "lufs_s", 0 },
        { "lufs_i", 1 },
        { "lufs_autoreset", 1 },
        { "lufs_target", 3 },
        { "lufs_custom", -17.5f },
        { "lufs_scale", 2 },
        { "lufs_unit", 1 },
        { "lufs_view", 1 },
        { "lufs_span", 3 },
        { "meter_pair", 2 },
    };

    for (auto [id, value] : changes)
        setPlain (processor.parameters, id, value);
}

TEST (StateFormat, SavedBlockIsFramedXmlOfTheTwentyParameters)
{
    VelmoraAudioProcessor processor;
    juce::MemoryBlock block;
    // The block starts with 35 stray bytes. The length and size checks below only hold if
    // getStateInformation replaces the contents rather than appending to them.
    block.append ("leftover bytes from an earlier use", 35);
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The frame adds nine bytes to the text: four of magic, four of length, and the closing zero.
    // For example, 1000 bytes of text give a 1009-byte block whose length field reads 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The XML text lies between the eight header bytes and the final zero.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE>")) << text;
    // The whole document is written on one line, with the declaration, a space and then the root.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 20);

    std::set<juce::String> ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        // Each child holds exactly two attributes, id first and then value.
        ASSERT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeName (1), "value");
        ids.insert (child->getStringAttribute ("id"));
    }
    EXPECT_EQ (ids.size(), 20u);
    // This is the default calibration written with one decimal place; changeEveryParameter is not
    // called here.
    EXPECT_TRUE (text.contains ("<PARAM id=\"cal\" value=\"-18.0\"/>")) << text;
}

TEST (StateFormat, RestoresEveryParameterIntoAnotherInstance)
{
    VelmoraAudioProcessor source, target;
    changeEveryParameter (source);
    // Both directions are covered: a changed source restored into a default target, and a default
    // source into a changed target. The second direction shows that a restore also writes defaults
    // back, not only the values that differ from them.
    restore (target, save (source));
    EXPECT_EQ (plainValues (target.parameters), plainValues (source.parameters));

    VelmoraAudioProcessor fresh, freshTarget;
    changeEveryParameter (freshTarget);
    restore (freshTarget, save (fresh));
    EXPECT_EQ (plainValues (freshTarget.parameters), plainValues (fresh.parameters));
}

// States saved before the reset-on-play switch existed hold twelve children:
// a fresh instance reads the switch off, one whose switch is on keeps it on,
// and every other value is restored.
TEST (StateFormat, TwelveParameterStateLeavesTheResetSwitchAsItWas)
{
    VelmoraAudioProcessor source;
    changeEveryParameter (source);
    const auto sourceValues = plainValues (source.parameters);

    // Neither the switch nor anything added after it.
    const std::set<juce::String> newer { "lufs_autoreset", "lufs_target", "lufs_custom", "lufs_scale", "lufs_unit", "lufs_view", "lufs_span", "meter_pair" };

    // The children are built from the source's values for the old ids only, in kParameterIds
    // order.
    juce::String children;
    for (const auto* id : kParameterIds)
        if (! newer.contains (id))
            children += param (id, juce::String (sourceValues.at (id)));

    const auto oldState = stateBlock (stateXml ("STATE", children));

    // The switch is tried both off and on before the restore, so the test can tell "kept as it
    // was" apart from "reset to off".
    for (const auto switchBefore : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (switchBefore);
        VelmoraAudioProcessor target;
        setPlain (target.parameters, "lufs_autoreset", switchBefore);
        const auto before = plainValues (target.parameters);
        restore (target, oldState);

        // The expected values are the source's for the old ids, and the target's own pre-restore
        // values for every id the old state lacks.
        auto expected = sourceValues;
        for (const auto& id : newer)
            expected[id.toStdString()] = before.at (id.toStdString());
        EXPECT_EQ (plainValues (target.parameters), expected);
    }
}

// States saved before the delivery target existed hold thirteen children,
// those saved before the loudness history seventeen, those saved before the
// needle pair nineteen: the parameters added
// since stay as the instance has them (a fresh instance's defaults, or
// values changed before the restore), and every other value is restored.
TEST (StateFormat, OlderStatesLeaveTheParametersAddedSinceAsTheyWere)
{
    using Values = std::map<std::string, float>;

    // Each case lists the ids missing from that older state, values to set beforehand that differ
    // from the defaults, and the defaults a fresh instance must show.
    const struct
    {
        const char* what;
        std::set<juce::String> newer;
        Values changedBefore, defaults;
    } cases[] {
        { "thirteen, before the delivery target",
          { "lufs_target", "lufs_custom", "lufs_scale", "lufs_unit", "lufs_view", "lufs_span", "meter_pair" },
          { { "lufs_target", 2 }, { "lufs_custom", -30.5f }, { "lufs_scale", 1 }, { "lufs_unit", 1 }, { "lufs_view", 1 }, { "lufs_span", 3 }, { "meter_pair", 3 } },
          { { "lufs_target", 0 }, { "lufs_custom", -23 }, { "lufs_scale", 0 }, { "lufs_unit", 0 }, { "lufs_view", 0 }, { "lufs_span", 1 }, { "meter_pair", 0 } } },
        { "seventeen, before the loudness history",
          { "lufs_view", "lufs_span", "meter_pair" },
          { { "lufs_view", 1 }, { "lufs_span", 0 }, { "meter_pair", 1 } },
          { { "lufs_view", 0 }, { "lufs_span", 1 }, { "meter_pair", 0 } } },
        { "nineteen, before the needle pair", { "meter_pair" }, { { "meter_pair", 2 } }, { { "meter_pair", 0 } } },
    };

    VelmoraAudioProcessor source;
    changeEveryParameter (source);
    const auto sourceValues = plainValues (source.parameters);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        juce::String children;
        for (const auto* id : kParameterIds)
            if (! c.newer.contains (id))
                children += param (id, juce::String (sourceValues.at (id)));

        const auto oldState = stateBlock (stateXml ("STATE", children));

        // A fresh target and a changed one are both restored. The missing parameters must keep
        // whatever the instance held in either case.
        for (const auto changeFirst : { false, true })
        {
            SCOPED_TRACE (changeFirst ? "changed before" : "fresh");
            VelmoraAudioProcessor target;
            if (changeFirst)
                for (const auto& [id, value] : c.changedBefore)
                    setPlain (target.parameters, id.c_str(), value);

            const auto before = plainValues (target.parameters);
            restore (target, oldState);

            auto expected = sourceValues;
            for (const auto& id : c.newer)
                expected[id.toStdString()] = before.at (id.toStdString());
            EXPECT_EQ (plainValues (target.parameters), expected);
        }

        // The fresh instance's values for the missing ids are also pinned to literal numbers, not
        // only to whatever the instance held before.
        VelmoraAudioProcessor fresh;
        restore (fresh, oldState);
        const auto values = plainValues (fresh.parameters);
        for (const auto& [id, value] : c.defaults)
            EXPECT_EQ (values.at (id), value) << id;
    }
}

TEST (StateFormat, ReadsValuesLimitedAndSnappedAndMatchesChildrenById)
{
    // Each case lists only the values it expects to change. Every other parameter must come out as
    // it was before the restore.
    struct Case
    {
        const char* what;
        juce::String xml;
        std::map<std::string, float> expected;  // values that change; all others stay
    };

    // Worked numbers: -17.6 snaps to -18 on whole steps, and -16.3 snaps to -16.5 on half steps.
    // Values outside a range are limited to its ends, so meter 7 gives 2 and lufs_target 9 gives
    // 4. A lower-case root name is also accepted.
    const Case cases[] {
        { "lower-case root", stateXml ("state", param ("cal", "-12")), { { "cal", -12 } } },
        { "below range", stateXml ("STATE", param ("cal", "-40")), { { "cal", -24 } } },
        { "between steps", stateXml ("STATE", param ("cal", "-17.6")), { { "cal", -18 } } },
        { "above range", stateXml ("STATE", param ("ppm_cal", "3")), { { "ppm_cal", -6 } } },
        { "choice index", stateXml ("STATE", param ("ppm_type", "2") + param ("meter", "7")), { { "ppm_type", 2 }, { "meter", 2 } } },
        { "missing value takes the default", stateXml ("STATE", "<PARAM id=\"hold\"/>"), { { "hold", 1 } } },
        { "unknown ids are ignored", stateXml ("STATE", param ("gain", "3") + param ("lufs_i", "1")), { { "lufs_i", 1 } } },
        { "delivery choices out of range", stateXml ("STATE", param ("lufs_target", "9") + param ("lufs_scale", "-2") + param ("lufs_unit", "1.6")), { { "lufs_target", 4 }, { "lufs_scale", 0 }, { "lufs_unit", 1 } } },
        { "custom level above range", stateXml ("STATE", param ("lufs_custom", "0")), { { "lufs_custom", -5 } } },
        { "custom level below range", stateXml ("STATE", param ("lufs_custom", "-70")), { { "lufs_custom", -40 } } },
        { "custom level between half steps", stateXml ("STATE", param ("lufs_custom", "-16.3")), { { "lufs_custom", -16.5 } } },
        { "history choices out of range", stateXml ("STATE", param ("lufs_view", "4") + param ("lufs_span", "-1")), { { "lufs_view", 1 }, { "lufs_span", 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelmoraAudioProcessor processor;
        // Hold starts away from its default of 1. A PARAM with no value therefore shows the
        // default replacing 3, rather than an untouched value.
        setPlain (processor.parameters, "hold", 3);
        auto expected = plainValues (processor.parameters);
        for (auto [id, value] : c.expected)
            expected[id] = value;

        restore (processor, stateBlock (c.xml));
        EXPECT_EQ (plainValues (processor.parameters), expected);
    }
}

TEST (StateFormat, KeepsUnknownChildrenAndAddsMissingOnes)
{
    VelmoraAudioProcessor processor;
    // The unknown "gain" child is carried through to the next save, alongside the twenty known
    // parameters that are added, giving 21 children.
    restore (processor, stateBlock (stateXml ("STATE", param ("gain", "3"))));

    const auto block = save (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 21);
    EXPECT_NE (xml->getChildByAttribute ("id", "gain"), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "ppm_cal"), nullptr);
}

TEST (StateFormat, MalformedBlocksChangeNothing)
{
    const auto valid = stateXml ("STATE", param ("cal", "-6"));
    // The full block's bytes supply the header-only and truncated cases below.
    const auto full = stateBlock (valid);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    const Case cases[] {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (full.getData(), 8) },
        { "wrong magic", stateBlock (valid, {}, 0x21324357) },
        { "zero length", stateBlock (valid, 0u) },
        { "negative length", stateBlock (valid, 0x80000000u) },
        { "not xml", stateBlock ("this is not XML at all") },
        { "another root", stateBlock (stateXml ("PRESET", param ("cal", "-6"))) },
        { "truncated inside the text", juce::MemoryBlock (full.getData(), full.getSize() / 2) },
        { "length shorter than the text", stateBlock (valid, 30u) },
        // The framework's XML reader looped forever on this one.
        { "processing instruction between text", stateBlock (stateXml ("STATE", param ("cal", "-6") + " x<?a b?>y ")) },
        // The framework's reader took this one, nested past the limit; the
        // state saved afterwards was then refused by every instance.
        { "quote in a tag name", stateBlock ("<STATE><A><P> <E><A><TE><P ><ST>><P><pA> <SA\"/<P><p > <A><A><P> <E><AA ><S><T><A>"
                                             "<R><S1><A> <S><R> <TA><E><AA> <A><PA> <S><R><TE><A&#\"</") },
        { "attribute given twice", stateBlock (stateXml ("STATE", "<PARAM id=\"cal\" value=\"-6\" value=\"-7\"/>")) },
        { "bare ampersand", stateBlock (stateXml ("STATE", param ("cal", "-6") + "&<P>&#X;")) },
        { "document type", stateBlock ("<!DOCTYPE STATE [<!ENTITY p '<PARAM id=\"cal\" value=\"-6\"/>'>]><STATE>&p;</STATE>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelmoraAudioProcessor processor;
        // The calibration is set to -10 first. Several blocks carry cal -6, and a case that
        // applied it despite being malformed would show.
        setPlain (processor.parameters, "cal", -10);
        const auto before = plainValues (processor.parameters);
        restore (processor, c.block);
        EXPECT_EQ (plainValues (processor.parameters), before);
    }
}

TEST (StateFormat, LengthLargerThanTheBlockReadsOnlyTheBlock)
{
    VelmoraAudioProcessor processor;
    // The length field claims far more bytes than the block holds. Reading stops at the block's
    // end and still restores cal -7.
    restore (processor, stateBlock (stateXml ("STATE", param ("cal", "-7")), 1000000u));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("cal")->load(), -7.0f);
}

TEST (StateFormat, HandEditedValuesNeverLeaveTheRange)
{
    // Each string is written into every parameter at once. The values must land in range, and a
    // save and reload must then reproduce them exactly, so whatever was stored reads back as
    // stored.
    for (const auto* value : { "abc", "", "nan", "NaN", "inf", "-inf", "1e999", "-1e999", "1e30", "0x10", " -12 ",
                               "2e2222222222222", "-2e-2222222222222" })
    {
        SCOPED_TRACE (value);
        VelmoraAudioProcessor processor;
        juce::String children;
        for (const auto* id : kParameterIds)
            children << param (id, value);

        restore (processor, stateBlock (stateXml ("STATE", children)));
        expectAllInRange (processor);

        VelmoraAudioProcessor reloaded;
        restore (reloaded, save (processor));
        EXPECT_EQ (plainValues (reloaded.parameters), plainValues (processor.parameters));
    }
}

// A value that reads as not a number leaves its parameter at the value it
// has (set away from the default here, so that a reset would show), and the
// next save holds that value; the rest of the block still restores.
TEST (StateFormat, ValuesThatAreNotNumbersKeepTheCurrentValues)
{
    // Several spellings of "not a number" are tried, including a sign and a leading space. The one
    // valid child, ppm_hold set to 2, shows that the rest of the block still applies.
    for (const auto* notANumber : { "nan", "NaN", "-nan", " NAN" })
    {
        SCOPED_TRACE (notANumber);
        VelmoraAudioProcessor processor;
        changeEveryParameter (processor);
        auto expected = plainValues (processor.parameters);

        juce::String children;
        for (const auto* id : kParameterIds)
            children << param (id, juce::String (id) == "ppm_hold" ? juce::String ("2") : juce::String (notANumber));
        expected["ppm_hold"] = 2;

        restore (processor, stateBlock (stateXml ("STATE", children)));
        EXPECT_EQ (plainValues (processor.parameters), expected);

        VelmoraAudioProcessor reloaded;
        restore (reloaded, save (processor));
        EXPECT_EQ (plainValues (reloaded.parameters), expected);
    }
}

// The framework's number reader overflowed an int on long exponents.
TEST (StateFormat, LongExponentsReadAsTheNumbersTheyMean)
{
    // Exponents too long for an int must still give the value they mean: infinity of the
    // mantissa's sign when large, zero when very negative. Text that is not a number reads as 0.
    const auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double value;
    } cases[] {
        { "1e0000000000000000000003", 1000.0 },
        { "-2.5e2222222222", -inf },
        { "3e-2222222222", 0.0 },
        { "2e+99999999999999999999", inf },
        { "1e999", inf },
        { "-12.5e1", -125.0 },
        { " -12 ", -12.0 },
        { "abc e22222222222", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readNumber (juce::var (c.text)), c.value) << c.text;

    // A var that already holds a number is read as that number.
    EXPECT_EQ (readNumber (juce::var (-7.5)), -7.5);
}

// An attribute given twice: the parameter and every later save agree on one value.
TEST (StateFormat, RepeatedAttributesSaveTheValueTheParameterTook)
{
    // The framework reads both attributes as one property "value" given
    // twice. (The same attribute written twice is not XML: refused.)
    const auto twice = "<PARAM id=\"cal\" value=\"-10\" base64:value=\"LTIw\"/>";
    // The calibration starts at -3. A restored value different from -3 shows that one of the two
    // attributes was taken, and the reload shows that the save wrote the value the parameter took.
    VelmoraAudioProcessor processor;
    setPlain (processor.parameters, "cal", -3.0f);
    restore (processor, stateBlock (stateXml ("STATE", twice)));
    const auto restored = plainValues (processor.parameters);
    EXPECT_NE (restored.at ("cal"), -3.0f);

    const auto saved = save (processor);
    // The saved text is kept only to print when the comparison fails.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);

    VelmoraAudioProcessor reloaded;
    restore (reloaded, saved);
    EXPECT_EQ (plainValues (reloaded.parameters), restored) << text;
}

TEST (StateFormat, RandomBytesTruncationsAndFlipsNeverCrashOrLeaveTheRange)
{
    // A fixed seed makes the 3000 rounds repeat exactly from run to run.
    std::mt19937 random (20261213);
    VelmoraAudioProcessor source;
    changeEveryParameter (source);
    const auto saved = save (source);

    // One processor is reused across all rounds, so any bad value left by one round carries into
    // the range check of the next.
    VelmoraAudioProcessor processor;

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block;

        // The rounds cycle through three kinds: random bytes with a length from 0 to 199, a valid
        // block cut to any length from empty to whole, and a valid block with one to four
        // single-bit flips.
        switch (round % 3)
        {
            case 0:
            {
                block.setSize (random() % 200);
                for (size_t i = 0; i < block.getSize(); ++i)
                    block[i] = (char) random();
                break;
            }
            case 1:
                // Taking the remainder by size + 1 lets the cut length reach the whole block.
                block = juce::MemoryBlock (saved.getData(), random() % (saved.getSize() + 1));
                break;
            default:
            {
                block = saved;
                for (int flips = 1 + (int) (random() % 4); flips > 0; --flips)
                    block[random() % block.getSize()] ^= (char) (1u << (random() % 8));
                break;
            }
        }

        restore (processor, block);
        // The processor must not crash, and every value must stay finite, in range and on a step,
        // whatever the block was.
        expectAllInRange (processor);
    }
}
}  // namespace
