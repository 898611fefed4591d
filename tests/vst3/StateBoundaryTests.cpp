// The saved-state boundary as a host crosses it: the built VST3 module loaded
// with dlopen, component and controller connected, and damaged, truncated,
// random and hand-edited blocks handed to setState and setComponentState.
// Whatever arrives, the host must survive it, every parameter must stay in
// its range, a refused block must change nothing, and the plug-in must still
// save a well-formed state that reloads to the same values.

#include "DamagedStateFixtures.h"
#include "PlainVst3Host.h"
#include "SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <strings.h>

using namespace plain_host;

namespace
{
// A parameter's range in steps of its unit: whole numbers for all but the
// custom target's level, which moves in half LU.
struct ParameterRange
{
    const char* id;
    const char* title;
    int min, max;  // in units
    double unit = 1.0;
};

constexpr ParameterRange kParameters[] {
    { "meter", "Meter", 0, 2 },
    { "cal", "VU Calibration", -24, -6 },
    { "hold", "VU Hold", 0, 3 },
    { "mode", "VU Mode", 0, 1 },
    { "ppm_type", "PPM Type", 0, 2 },
    { "ppm_cal", "PPM Alignment", -24, -6 },
    { "ppm_hold", "PPM Hold", 0, 3 },
    { "ppm_mode", "PPM Mode", 0, 1 },
    { "lufs_hold", "LUFS TP Hold", 0, 3 },
    { "lufs_m", "LUFS Momentary", 0, 1 },
    { "lufs_s", "LUFS Short-Term", 0, 1 },
    { "lufs_i", "LUFS Integrated", 0, 1 },
    { "lufs_autoreset", "LUFS Reset On Play", 0, 1 },
    { "lufs_target", "LUFS Target", 0, 4 },
    { "lufs_custom", "LUFS Custom Target", -80, -10, 0.5 },
    { "lufs_scale", "LUFS Scale", 0, 2 },
    { "lufs_unit", "LUFS Unit", 0, 1 },
    { "lufs_view", "LUFS View", 0, 1 },
    { "lufs_span", "LUFS History Span", 0, 3 },
};

double unitOf (const std::string& id)
{
    for (const auto& range : kParameters)
        if (id == range.id)
            return range.unit;

    return 1.0;
}

using Values = std::map<std::string, int>;  // in each parameter's units
using Bytes = std::vector<std::uint8_t>;

// Every parameter away from its default, so that a restore shows.
const Values kOtherValues { { "meter", 2 }, { "cal", -10 }, { "hold", 3 }, { "mode", 1 }, { "ppm_type", 2 }, { "ppm_cal", -12 }, { "ppm_hold", 0 }, { "ppm_mode", 1 }, { "lufs_hold", 2 }, { "lufs_m", 1 }, { "lufs_s", 0 }, { "lufs_i", 1 }, { "lufs_autoreset", 1 }, { "lufs_target", 2 }, { "lufs_custom", -61 }, { "lufs_scale", 1 }, { "lufs_unit", 1 }, { "lufs_view", 1 }, { "lufs_span", 3 } };

//==============================================================================
std::string paramXml (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

std::string stateXml (const std::string& children, const std::string& root = "STATE")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + children + "</" + root + ">";
}

std::string childrenFor (const Values& values)
{
    std::string children;

    for (const auto& [id, value] : values)
    {
        std::ostringstream text;
        text << value * unitOf (id);
        children += paramXml (id, text.str());
    }

    return children;
}

// The processor's framing around an XML text, followed by a wrapper trailer.
Bytes stateBlock (const std::string& xmlText, const Bytes& trailer)
{
    Bytes block (8);
    writeLittleEndian (block.data(), 0x21324356, 4);
    writeLittleEndian (block.data() + 4, xmlText.size(), 4);
    block.insert (block.end(), xmlText.begin(), xmlText.end());
    block.push_back (0);
    block.insert (block.end(), trailer.begin(), trailer.end());
    return block;
}

Bytes withTrailerLength (Bytes block, std::uint64_t length)
{
    writeLittleEndian (block.data() + block.size() - kTrailerIdentifierSize - 8, length, 8);
    return block;
}

std::string describe (const Bytes& block)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;

    for (auto byte : block)
        hex += { digits[byte >> 4], digits[byte & 15] };

    return "block of " + std::to_string (block.size()) + " bytes: " + hex;
}

bool hasStateMagic (const Bytes& block)
{
    return block.size() >= 4 && readLittleEndian (block.data(), 4) == 0x21324356;
}

bool endsWithTrailerIdentifier (const Bytes& block)
{
    return block.size() >= kTrailerIdentifierSize
        && std::memcmp (block.data() + block.size() - kTrailerIdentifierSize, kTrailerIdentifier, kTrailerIdentifierSize) == 0;
}

int fuzzBlockCount()
{
    if (const auto* text = std::getenv ("VELMORA_STATE_FUZZ_BLOCKS"))
        return std::max (1, std::atoi (text));

    return 10000;
}

std::mt19937_64 fuzzRandom()
{
    const auto* text = std::getenv ("VELMORA_STATE_FUZZ_SEED");
    const auto seed = text != nullptr ? std::strtoull (text, nullptr, 10) : 20240613ull;
    std::cout << "fuzz seed " << seed << "\n";
    return std::mt19937_64 (seed);
}

//==============================================================================
// What the host sees of an instance, and whether it is sound: every parameter
// of the table shown by the controller on a step of its range, and a saved
// state that is well formed and holds the same values.
struct Inspection
{
    Values values;
    std::string problem;
};

// A saved value is a decimal number; the ones here are whole numbers of
// their unit.
std::optional<int> parseWholeNumber (const std::string& text, double unit = 1.0)
{
    char* end = nullptr;
    const auto value = std::strtod (text.c_str(), &end) / unit;

    if (text.empty() || *end != 0 || ! std::isfinite (value) || value != std::round (value))
        return {};

    return (int) value;
}

Inspection inspect (PluginInstance& instance)
{
    Inspection result;

    for (const auto& reading : instance.parameters())
    {
        for (const auto& range : kParameters)
        {
            if (reading.title != range.title)
                continue;

            const auto steps = range.max - range.min;
            const auto scaled = reading.normalised * steps;

            // Every parameter, the whole-dB ones included, announces its steps.
            if (reading.stepCount != steps || ! std::isfinite (scaled) || scaled < 0 || scaled > steps
                || std::abs (scaled - std::round (scaled)) > 1.0e-4)
            {
                result.problem = std::string ("host sees ") + range.id + " at normalised " + std::to_string (reading.normalised);
                return result;
            }

            result.values[range.id] = range.min + (int) std::lround (scaled);
        }
    }

    if (result.values.size() != std::size (kParameters))
    {
        result.problem = "host sees " + std::to_string (result.values.size()) + " of the parameters";
        return result;
    }

    const auto saved = readSavedState (instance.save());

    if (! saved.wellFormed())
        result.problem = "saved state: " + saved.problem;
    else if (strcasecmp (saved.rootTag.c_str(), "STATE") != 0)
        result.problem = "saved state has the root " + saved.rootTag;

    for (const auto& range : kParameters)
    {
        if (! result.problem.empty())
            break;

        const auto text = saved.valueOf (range.id);

        if (parseWholeNumber (text, range.unit) != result.values[range.id])
            result.problem = std::string ("saved state holds ") + range.id + "=\"" + text + "\" while the host sees "
                + std::to_string (result.values[range.id]);
    }

    return result;
}

//==============================================================================
class StateBoundary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        host = std::make_unique<HostApplication>();
        module = std::make_unique<Vst3Module> (VELMORA_VST3_SHARED_OBJECT);
    }

    static void TearDownTestSuite()
    {
        std::cout << "blocks handed to the plug-in: " << blocksRestored << "\n";
        module.reset();
        host.reset();
    }

    void SetUp() override
    {
        ASSERT_EQ (module->error(), "");
        instance = std::make_unique<PluginInstance> (*module, *host);
        ASSERT_TRUE (instance->isValid());

        defaultsBlock = instance->save();
        const auto saved = readSavedState (defaultsBlock);
        ASSERT_TRUE (saved.wellFormed()) << saved.problem;
        realTrailer = saved.trailer;

        otherBlock = stateBlock (stateXml (childrenFor (kOtherValues)), realTrailer);
    }

    void restore (const Bytes& block, BlockStream::Kind kind = BlockStream::Kind::sizeable)
    {
        instance->restore (block, kind);
        ++blocksRestored;
    }

    // Restores the block and returns what the host then sees; fails the test
    // on an unsound instance, or on changed values where the block is one
    // that must be refused.
    Values restoreAndInspect (const Bytes& block, const Values& before, bool mustBeRefused)
    {
        restore (block);
        auto seen = inspect (*instance);

        EXPECT_EQ (seen.problem, "") << describe (block);

        if (mustBeRefused)
        {
            EXPECT_EQ (seen.values, before) << "a refused block changed values; " << describe (block);
        }

        return seen.values;
    }

    // The state saved at the end reloads into a fresh instance unchanged.
    void expectSavedStateReloads()
    {
        const auto saved = instance->save();
        const auto values = inspect (*instance).values;

        PluginInstance fresh (*module, *host);
        ASSERT_TRUE (fresh.isValid());
        fresh.restore (saved);

        const auto reloaded = inspect (fresh);
        EXPECT_EQ (reloaded.problem, "");
        EXPECT_EQ (reloaded.values, values);
    }

    Values valuesNow() { return inspect (*instance).values; }

    static inline std::unique_ptr<HostApplication> host;
    static inline std::unique_ptr<Vst3Module> module;
    static inline long long blocksRestored = 0;

    std::unique_ptr<PluginInstance> instance;
    Bytes defaultsBlock, realTrailer, otherBlock;
};

//==============================================================================
TEST_F (StateBoundary, DamagedTrailerLengthIsRefusedThroughEitherStreamKind)
{
    const auto damaged = bytesFromHex (kDamagedTrailerLengthHex);
    ASSERT_EQ (damaged.size(), 60u);

    for (auto kind : { BlockStream::Kind::sizeable, BlockStream::Kind::plain })
    {
        restore (otherBlock);
        ASSERT_EQ (valuesNow(), kOtherValues);

        restore (damaged, kind);

        const auto seen = inspect (*instance);
        EXPECT_EQ (seen.problem, "");
        EXPECT_EQ (seen.values, kOtherValues);
    }

    expectSavedStateReloads();
}

TEST_F (StateBoundary, TrailerIsUsedOnlyWhereItsLengthFitsAndTheStateStillRestores)
{
    const auto privateSize = realTrailer.size() - 8 - 8 - kTrailerIdentifierSize;
    const auto processorSize = otherBlock.size() - realTrailer.size();

    const struct
    {
        const char* name;
        std::uint64_t length;
    } cases[] {
        { "the true length", privateSize },
        { "one byte longer", privateSize + 1 },
        { "first length that no longer fits", processorSize + privateSize + 1 },
        { "length from the damaged fixture", 0x8c000000001dull },
        { "top bit set", 1ull << 63 },
        { "all bits set", ~0ull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (defaultsBlock);

        const auto block = withTrailerLength (otherBlock, c.length);
        restore (block);

        const auto seen = inspect (*instance);
        EXPECT_EQ (seen.problem, "") << describe (block);
        EXPECT_EQ (seen.values, kOtherValues) << describe (block);
    }
}

TEST_F (StateBoundary, RandomBlocksChangeNothingUnlessTheyCarryTheStateMagic)
{
    auto random = fuzzRandom();
    const auto byte = [&] { return (std::uint8_t) (random() & 0xff); };

    restore (otherBlock);
    auto before = kOtherValues;

    for (auto i = 0; i < fuzzBlockCount(); ++i)
    {
        Bytes block (random() % 600);
        std::generate (block.begin(), block.end(), byte);

        switch (i % 3)
        {
            case 1:  // a trailer identifier at the end, after a random length
                if (block.size() >= 8 + kTrailerIdentifierSize)
                {
                    std::memcpy (block.data() + block.size() - kTrailerIdentifierSize, kTrailerIdentifier, kTrailerIdentifierSize);

                    if (random() % 2 == 0)
                        block = withTrailerLength (block, random() % block.size());
                }
                break;

            case 2:  // the state magic and a random length in front
                if (block.size() >= 4)
                    writeLittleEndian (block.data(), 0x21324356, 4);
                break;

            default: break;
        }

        before = restoreAndInspect (block, before, ! hasStateMagic (block));

        if (HasFailure())
            return;
    }

    expectSavedStateReloads();
}

TEST_F (StateBoundary, TruncatedStateRestoresNothingButWhatItsTextHolds)
{
    restore (otherBlock);
    const auto saved = instance->save();
    const auto textEnd = readSavedState (saved).processorPart.size() - 1;

    restore (defaultsBlock);
    const auto defaults = valuesNow();
    ASSERT_NE (defaults, kOtherValues);

    for (std::size_t size = 0; size < saved.size(); ++size)
    {
        restore (defaultsBlock);

        const Bytes block (saved.begin(), saved.begin() + (std::ptrdiff_t) size);
        restore (block);

        const auto seen = inspect (*instance);
        ASSERT_EQ (seen.problem, "") << describe (block);

        // A cut text is read as far as it goes: each parameter keeps its
        // value or takes the saved one, and a whole text restores them all,
        // unless the cut leaves the private data's own name at the end, which
        // then reads as a trailer that holds the end of the text.
        if (size >= textEnd && ! endsWithTrailerIdentifier (block))
        {
            ASSERT_EQ (seen.values, kOtherValues) << describe (block);
        }

        for (const auto& [id, value] : seen.values)
            ASSERT_TRUE (value == defaults.at (id) || value == kOtherValues.at (id)) << id << "; " << describe (block);
    }

    expectSavedStateReloads();
}

TEST_F (StateBoundary, ByteFlipsOfASavedStateKeepEveryParameterInRange)
{
    restore (otherBlock);
    const auto saved = instance->save();
    auto before = valuesNow();

    for (std::size_t position = 0; position < saved.size(); ++position)
    {
        for (const auto mask : { 0x01, 0x20, 0x80, 0xff })
        {
            auto block = saved;
            block[position] = (std::uint8_t) (block[position] ^ mask);

            before = restoreAndInspect (block, before, position < 4);

            if (HasFailure())
                return;
        }
    }

    expectSavedStateReloads();
}

TEST_F (StateBoundary, DamagedPrivateDataInsideAFittingTrailerLeavesTheStateRestorable)
{
    auto random = fuzzRandom();
    const auto processorPart = Bytes (otherBlock.begin(), otherBlock.end() - (std::ptrdiff_t) realTrailer.size());

    for (auto i = 0; i < fuzzBlockCount(); ++i)
    {
        // Half of the blocks damage the real private data, half replace it.
        auto privateData = Bytes (realTrailer.begin() + 8, realTrailer.end() - 8 - (std::ptrdiff_t) kTrailerIdentifierSize);

        if (i % 2 == 0)
            privateData[random() % privateData.size()] ^= (std::uint8_t) (1 + random() % 255);
        else
        {
            privateData.resize (random() % 64);
            std::generate (privateData.begin(), privateData.end(), [&] { return (std::uint8_t) random(); });
        }

        auto block = processorPart;
        block.resize (block.size() + 8);
        block.insert (block.end(), privateData.begin(), privateData.end());
        block.resize (block.size() + 8);
        block.insert (block.end(), kTrailerIdentifier, kTrailerIdentifier + kTrailerIdentifierSize);
        block = withTrailerLength (block, privateData.size());

        restore (defaultsBlock);
        restoreAndInspect (block, {}, false);
        ASSERT_EQ (valuesNow(), kOtherValues) << describe (block);
    }

    expectSavedStateReloads();
}

// The whole-dB parameters show the host their 19 steps. A value that a host
// sets between two steps shows as the nearest whole dB, the plug-in saves
// that one, and the reloaded project gives the host back its step.
TEST_F (StateBoundary, WholeDecibelParametersShowTheHostTheirSteps)
{
    const struct
    {
        const char* id;
        const char* title;
        double between;
        int nearest;
    } cases[] {
        { "cal", "VU Calibration", 0.26, -19 },     // 4.68 steps above -24
        { "ppm_cal", "PPM Alignment", 0.03, -23 },  // 0.54 steps above -24
    };

    const auto readingOf = [] (PluginInstance& plugin, const std::string& title) {
        for (const auto& reading : plugin.parameters())
            if (reading.title == title)
                return reading;

        return ParameterReading {};
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        restore (defaultsBlock);
        const auto reading = readingOf (*instance, c.title);
        ASSERT_EQ (reading.title, c.title);
        EXPECT_EQ (reading.stepCount, 18);

        instance->setParameter (reading.id, c.between);
        EXPECT_EQ (instance->parameterText (reading.id, c.between), std::to_string (c.nearest));

        const auto saved = instance->save();
        EXPECT_EQ (parseWholeNumber (readSavedState (saved).valueOf (c.id)), c.nearest);

        PluginInstance reloaded (*module, *host);
        ASSERT_TRUE (reloaded.isValid());
        reloaded.restore (saved);
        EXPECT_NEAR (readingOf (reloaded, c.title).normalised, (c.nearest + 24) / 18.0, 1.0e-6);
        EXPECT_EQ (inspect (reloaded).problem, "");
    }
}

TEST_F (StateBoundary, HandEditedXmlNeverLeavesARangeOrBreaksTheSavedState)
{
    const auto changedFromOther = [] (Values changes) {
        auto values = kOtherValues;

        for (const auto& [id, value] : changes)
            values[id] = value;

        return values;
    };

    const struct
    {
        const char* name;
        std::string xml;
        std::optional<Values> expected;  // none: any values in range will do
    } cases[] {
        { "a root of another name",
          stateXml (paramXml ("cal", "-20") + paramXml ("meter", "1"), "SETTINGS"),
          kOtherValues },
        { "values outside their ranges",
          stateXml (paramXml ("cal", "-40") + paramXml ("ppm_cal", "3") + paramXml ("meter", "7")
                    + paramXml ("hold", "-2") + paramXml ("lufs_m", "5") + paramXml ("ppm_type", "1e30")),
          changedFromOther ({ { "cal", -24 }, { "ppm_cal", -6 }, { "meter", 2 }, { "hold", 0 }, { "lufs_m", 1 }, { "ppm_type", 2 } }) },
        { "values that are no numbers",
          stateXml (paramXml ("cal", "loud") + paramXml ("meter", "") + paramXml ("hold", "1 s")
                    + paramXml ("lufs_s", "yes") + paramXml ("ppm_cal", "inf") + paramXml ("ppm_hold", "-inf")),
          std::nullopt },
        { "values that read as not a number",
          stateXml (paramXml ("cal", "nan") + paramXml ("ppm_cal", "NaN") + paramXml ("meter", "-nan")
                    + paramXml ("lufs_s", " NAN") + paramXml ("hold", "0")),
          changedFromOther ({ { "hold", 0 } }) },
        { "the same id twice",
          stateXml (paramXml ("cal", "-20") + paramXml ("cal", "-7") + paramXml ("meter", "1") + paramXml ("meter", "0")),
          std::nullopt },
        { "unknown ids, foreign elements and text that needs escaping",
          stateXml (paramXml ("x&quot;&lt;&amp;", "&lt;/STATE&gt;") + "<NOTE text=\"a &amp; b\">free &lt;text&gt;</NOTE>"
                    + paramXml ("cal", "-20")),
          changedFromOther ({ { "cal", -20 } }) },
        // Text that is not XML is refused whole: the framework's XML reader
        // can step past the end of some of it.
        { "text that XML cannot carry",
          stateXml ("<NOTE text=\"a&#1;b\"/>" + paramXml ("meter", "1")),
          kOtherValues },
        { "bytes that are no UTF-8",
          stateXml ("<PA\xad"
                    "AM id=\"cal\" value=\"-20\"/>"
                    + paramXml ("meter", "1")),
          kOtherValues },
        { "elements nested a hundred thousand deep",
          stateXml (paramXml ("cal", "-20") + [] {
              std::string nested;
              for (auto i = 0; i < 100000; ++i)
                  nested += "<a>";
              return nested;
          }()),
          kOtherValues },
        // Every state saved before the reset-on-play switch existed: the
        // switch, on in the instance, stays on.
        { "a state of the twelve parameters before the reset switch", stateXml (childrenFor ([] {
              auto values = kOtherValues;
              for (const auto* id : { "lufs_autoreset", "lufs_target", "lufs_custom", "lufs_scale", "lufs_unit", "lufs_view", "lufs_span" })
                  values.erase (id);
              values["cal"] = -20;
              return values;
          }())),
          changedFromOther ({ { "cal", -20 } }) },
        // Every state saved before the delivery target existed: the
        // target, custom level, scale and unit stay as the instance has them.
        { "a state of the thirteen parameters before the delivery target", stateXml (childrenFor ([] {
              auto values = kOtherValues;
              for (const auto* id : { "lufs_target", "lufs_custom", "lufs_scale", "lufs_unit", "lufs_view", "lufs_span" })
                  values.erase (id);
              values["cal"] = -20;
              return values;
          }())),
          changedFromOther ({ { "cal", -20 } }) },
        // Every state saved before the loudness history existed: the view
        // and span stay as the instance has them.
        { "a state of the seventeen parameters before the loudness history", stateXml (childrenFor ([] {
              auto values = kOtherValues;
              for (const auto* id : { "lufs_view", "lufs_span" })
                  values.erase (id);
              values["cal"] = -20;
              return values;
          }())),
          changedFromOther ({ { "cal", -20 } }) },
        { "history values outside their ranges", stateXml (paramXml ("lufs_view", "5") + paramXml ("lufs_span", "-3")), changedFromOther ({ { "lufs_view", 1 }, { "lufs_span", 0 } }) },
        { "delivery values outside their ranges and between steps", stateXml (paramXml ("lufs_target", "12") + paramXml ("lufs_custom", "-2") + paramXml ("lufs_scale", "-1") + paramXml ("lufs_unit", "nan")), changedFromOther ({ { "lufs_target", 4 }, { "lufs_custom", -10 }, { "lufs_scale", 0 } }) },
        { "a custom level between half steps", stateXml (paramXml ("lufs_custom", "-16.3")), changedFromOther ({ { "lufs_custom", -33 } }) },
        { "a child without id or value", stateXml ("<PARAM/><PARAM id=\"meter\"/><PARAM value=\"3\"/>" + paramXml ("ppm_mode", "0")), std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (otherBlock);

        const auto block = stateBlock (c.xml, realTrailer);
        restore (block);

        const auto seen = inspect (*instance);
        EXPECT_EQ (seen.problem, "") << c.xml;

        if (c.expected.has_value())
        {
            EXPECT_EQ (seen.values, *c.expected) << c.xml;
        }

        expectSavedStateReloads();
    }
}
}  // namespace
