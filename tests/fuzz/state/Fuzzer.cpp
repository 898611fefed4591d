// libFuzzer target: setStateInformation on arbitrary bytes (the seed corpus
// holds real saved states, so mutations of them are explored too). After
// every block:
//   - every parameter holds a legal value of its range;
//   - a block the framework's framing or XML reader rejects, whose text is
//     not UTF-8, or whose root is not the state tree, leaves every value as
//     it was;
//   - the state saved afterwards is well framed and restores the same values
//     into another instance.
#include "fuzz/FuzzCheck.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "shared/XmlChecks.h"
#include "support/ParameterValues.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace
{
using Values = std::map<std::string, float>;

// Two sets of values that differ from each other and from the defaults in
// every parameter, so that any change a block makes shows.
const Values kFirst { { "meter", 2.0f }, { "cal", -7.0f }, { "hold", 3.0f }, { "mode", 1.0f }, { "ppm_type", 2.0f }, { "ppm_cal", -23.0f }, { "ppm_hold", 0.0f }, { "ppm_mode", 1.0f }, { "lufs_hold", 2.0f }, { "lufs_m", 1.0f }, { "lufs_s", 0.0f }, { "lufs_i", 1.0f }, { "lufs_autoreset", 1.0f }, { "lufs_target", 3.0f }, { "lufs_custom", -17.5f }, { "lufs_scale", 2.0f }, { "lufs_unit", 1.0f }, { "lufs_view", 1.0f }, { "lufs_span", 3.0f }, { "meter_pair", 1.0f } };
const Values kSecond { { "meter", 1.0f }, { "cal", -20.0f }, { "hold", 2.0f }, { "mode", 0.0f }, { "ppm_type", 1.0f }, { "ppm_cal", -10.0f }, { "ppm_hold", 3.0f }, { "ppm_mode", 0.0f }, { "lufs_hold", 0.0f }, { "lufs_m", 0.0f }, { "lufs_s", 1.0f }, { "lufs_i", 0.0f }, { "lufs_autoreset", 0.0f }, { "lufs_target", 1.0f }, { "lufs_custom", -31.0f }, { "lufs_scale", 1.0f }, { "lufs_unit", 0.0f }, { "lufs_view", 0.0f }, { "lufs_span", 0.0f }, { "meter_pair", 3.0f } };

struct Instances
{
    juce::ScopedJuceInitialiser_GUI juce;
    VelmoraAudioProcessor restored, echo;
};

Instances* instances = nullptr;

void setAll (VelmoraAudioProcessor& p, const Values& values)
{
    for (const auto& [id, value] : values)
        testing_support::setPlain (p.parameters, id.c_str(), value);
}

void requireLegalValues (VelmoraAudioProcessor& p)
{
    for (const auto* id : testing_support::kParameterIds)
    {
        const auto value = p.parameters.getRawParameterValue (id)->load();
        const auto& range = p.parameters.getParameterRange (id);
        VELMORA_FUZZ_REQUIRE (value >= range.start && value <= range.end, id);
        VELMORA_FUZZ_REQUIRE (range.snapToLegalValue (value) == value, id);
    }
}

bool isStateRoot (const juce::XmlElement* xml)
{
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("STATE");
}

void requireWellFramed (const juce::MemoryBlock& saved)
{
    const auto size = saved.getSize();
    VELMORA_FUZZ_REQUIRE (size > 9, "saved state has a body");

    std::uint32_t magic = 0, length = 0;
    std::memcpy (&magic, saved.getData(), 4);
    std::memcpy (&length, static_cast<const char*> (saved.getData()) + 4, 4);
    VELMORA_FUZZ_REQUIRE (juce::ByteOrder::swapIfBigEndian (magic) == 0x21324356u, "saved magic");
    VELMORA_FUZZ_REQUIRE (juce::ByteOrder::swapIfBigEndian (length) == size - 9, "saved length field");
    VELMORA_FUZZ_REQUIRE (saved[size - 1] == 0, "saved closing zero");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    instances = new Instances();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = instances->restored;
    setAll (p, kFirst);
    p.setStateInformation (data, (int) size);
    requireLegalValues (p);

    // Text the framework's reader misreads (not UTF-8, not well-formed, a
    // processing instruction after the declaration, deep nesting) must not
    // reach it: the plug-in refuses such blocks, and so does this check.
    const auto readable = isSafeXmlText (xmlTextOfStateBlock (data, (int) size), 32);
    const auto xml = readable ? juce::AudioProcessor::getXmlFromBinary (data, (int) size) : nullptr;

    if (! isStateRoot (xml.get()))
        VELMORA_FUZZ_REQUIRE (testing_support::plainValues (p.parameters) == kFirst, "a rejected block changed a value");

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    requireWellFramed (saved);

    auto& echo = instances->echo;
    setAll (echo, kSecond);
    echo.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto restoredValues = testing_support::plainValues (p.parameters);
    const auto echoedValues = testing_support::plainValues (echo.parameters);

    if (echoedValues != restoredValues)
    {
        for (const auto& [id, value] : restoredValues)
            std::fprintf (stderr, "%s: restored %g, saved and restored again %g\n", id.c_str(), (double) value, (double) echoedValues.at (id));
        std::fprintf (stderr, "saved: %s\n", (const char*) saved.getData() + 8);
    }

    VELMORA_FUZZ_REQUIRE (echoedValues == restoredValues, "saved state restores other values");
    return 0;
}
