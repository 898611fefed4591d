// Loads the built Velmora.vst3 through JUCE's VST3 hosting, as a DAW does,
// and checks the plug-in from the outside.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
const juce::File kBundle { VELMORA_VST3_BUNDLE };

// One plug-in manager for the run, gone before JUCE shuts down.
std::unique_ptr<host::PluginHost> sharedHost;

// gtest calls SetUp before the first test and TearDown after the last, so the host lives exactly
// as long as the tests that call pluginHost(), which dereferences it unchecked.
struct HostEnvironment : testing::Environment
{
    void SetUp() override { sharedHost = std::make_unique<host::PluginHost>(); }
    void TearDown() override { sharedHost.reset(); }
};

// Runs during static initialisation, before main; gtest takes ownership of the environment, and
// the pointer is kept only so the call has somewhere to go.
const auto* const hostEnvironment = testing::AddGlobalTestEnvironment (new HostEnvironment);

host::PluginHost& pluginHost() { return *sharedHost; }

// EXPECT_NE rather than ASSERT_NE, because a fatal assertion cannot return a value; the load error
// is still reported, and each caller stops itself with its own ASSERT_NE on the result.
std::unique_ptr<juce::AudioPluginInstance> loadVelmora (double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto instance = pluginHost().load (kBundle, rate, block, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

TEST (Bundle, DescribesItselfAsAStereoEffectOfTheVendor)
{
    // The bundle must describe exactly one plug-in, so the loaded instance is unambiguous.
    ASSERT_EQ (pluginHost().scan (kBundle).size(), 1);
    const auto instance = loadVelmora();
    ASSERT_NE (instance, nullptr);
    const auto d = instance->getPluginDescription();

    EXPECT_EQ (d.name, "Velmora");
    EXPECT_EQ (d.manufacturerName, "Ferrovane");
    EXPECT_EQ (d.version, VELMORA_VERSION);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
}

// moduleinfo.json is JSON5: drop the trailing commas that strict JSON refuses.
juce::var readModuleInfo()
{
    const auto text = kBundle.getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
    juce::String strict;

    // A comma is dropped when the next non-blank character closes an object or array: "[1, 2,\n]"
    // becomes "[1, 2\n]". Every other character is copied unchanged.
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == ',')
        {
            const auto next = text.substring (i + 1).trimStart();
            if (next.startsWithChar ('}') || next.startsWithChar (']'))
                continue;
        }
        strict << juce::String::charToString (text[i]);
    }

    // A parse failure gives a void var, which the isObject check in the test then rejects.
    return juce::JSON::parse (strict);
}

TEST (Bundle, ModuleInfoListsTheThreeClasses)
{
    const auto json = readModuleInfo();
    ASSERT_TRUE (json.isObject());

    const auto factory = json["Factory Info"];
    EXPECT_EQ (factory["Vendor"].toString(), "Ferrovane");
    EXPECT_EQ (factory["URL"].toString(), "https://ferrovane.example/velmora");
    EXPECT_EQ (factory["E-Mail"].toString(), "mailto:velmora@ferrovane.example");
    EXPECT_TRUE ((bool) factory["Flags"]["Unicode"]);

    // getArray gives nullptr when "Classes" is missing or is not an array.
    const auto* classes = json["Classes"].getArray();
    ASSERT_NE (classes, nullptr);
    ASSERT_EQ (classes->size(), 3);

    juce::StringArray categories;
    for (const auto& c : *classes)
    {
        categories.add (c["Category"].toString());
        EXPECT_EQ (c["Name"].toString(), "Velmora");
        EXPECT_EQ (c["Vendor"].toString(), "Ferrovane");
        EXPECT_EQ (c["Version"].toString(), VELMORA_VERSION);
        EXPECT_EQ (c["SDKVersion"].toString(), "VST 3.7.12");
        EXPECT_EQ ((int) c["Class Flags"], 0);
        EXPECT_EQ ((int) c["Cardinality"], std::numeric_limits<int>::max());

        const auto* subCategories = c["Sub Categories"].getArray();
        // The compatibility class must have no sub-categories, and a missing array counts as zero;
        // each other class must have exactly one, "Fx".
        const auto expected = c["Category"].toString() == "Plugin Compatibility Class" ? 0 : 1;
        ASSERT_EQ (subCategories == nullptr ? 0 : subCategories->size(), expected);
        if (expected == 1)
        {
            EXPECT_EQ ((*subCategories)[0].toString(), "Fx");
        }
    }

    // Sorting makes the comparison independent of the order of the classes in the file.
    categories.sort (false);
    EXPECT_EQ (categories, (juce::StringArray { "Audio Module Class", "Component Controller Class", "Plugin Compatibility Class" }));
}

// One expected host-side parameter: defaultValue is normalised to 0..1, steps is what getNumSteps
// reports, and text and label are what the host shows at the default.
struct HostParameter
{
    const char* name;
    float defaultValue;
    int steps;
    const char* text;
    const char* label;
};

TEST (Bundle, HostSeesTheTwentyParametersThenTheWrappersBypass)
{
    // Order matters, since entry i is compared with host parameter i. For VU Calibration, 19 steps
    // mean 18 one-dB intervals; "-18" at 6/18 and "-6" at 1.0 put the range at -24..-6.
    const HostParameter expected[] {
        { "Meter", 0.0f, 3, "VU", "" },
        { "VU Calibration", 6.0f / 18.0f, 19, "-18", "dBFS" },
        { "VU Hold", 1.0f / 3.0f, 4, "1 s", "" },
        { "VU Mode", 0.0f, 2, "STEREO", "" },
        { "PPM Type", 0.0f, 3, "EBU", "" },
        { "PPM Alignment", 6.0f / 18.0f, 19, "-18", "dBFS" },
        { "PPM Hold", 1.0f / 3.0f, 4, "1 s", "" },
        { "PPM Mode", 0.0f, 2, "STEREO", "" },
        { "LUFS TP Hold", 1.0f / 3.0f, 4, "1 s", "" },
        { "LUFS Momentary", 0.0f, 2, "Off", "" },
        { "LUFS Short-Term", 1.0f, 2, "On", "" },
        { "LUFS Integrated", 0.0f, 2, "Off", "" },
        { "LUFS Reset On Play", 0.0f, 2, "OFF", "" },
        { "LUFS Target", 0.0f, 5, "EBU R128 -23", "" },
        { "LUFS Custom Target", 17.0f / 35.0f, 71, "-23.0", "LUFS" },
        { "LUFS Scale", 0.0f, 3, "LUFS", "" },
        { "LUFS Unit", 0.0f, 2, "LUFS", "" },
        { "LUFS View", 0.0f, 2, "DIAL", "" },
        { "LUFS History Span", 1.0f / 3.0f, 4, "5 min", "" },
        { "Needle Pair", 0.0f, 4, "L/R", "" },
    };

    const auto instance = loadVelmora();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    // The one extra parameter is the bypass the wrapper adds after the plug-in's own.
    ASSERT_EQ (params.size(), (int) std::size (expected) + 1);

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = params[i];
        // A length limit of 100 keeps every name untruncated.
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_NEAR (p->getDefaultValue(), expected[i].defaultValue, 1.0e-6);
        EXPECT_NEAR (p->getValue(), expected[i].defaultValue, 1.0e-6);
        EXPECT_EQ (p->getNumSteps(), expected[i].steps);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].text);
        EXPECT_EQ (p->getLabel(), expected[i].label);
    }

    EXPECT_EQ (params[(int) std::size (expected)]->getName (100), "Bypass");

    auto* calibration = params[1];
    // 0.5/18 + 0.01 is about 0.0378, or 0.68 dB above -24, which is -23.32; the value is expected
    // to snap to the whole step -23.
    calibration->setValueNotifyingHost (0.5f / 18.0f + 0.01f);
    EXPECT_EQ (calibration->getCurrentValueAsText(), "-23");
    EXPECT_EQ (calibration->getText (1.0f, 100), "-6");
}

TEST (Bundle, AcceptsLayoutsOfUpTo8LoudspeakersTheSameInAndOut)
{
    const auto instance = loadVelmora();
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };

    // The cases expect an identical set on input and output with at most 8 channels. 7.1.2 has 10
    // channels, and first-order ambisonics is refused even with only 4.
    const Case cases[] {
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), true },
        { juce::AudioChannelSet::create7point1(), juce::AudioChannelSet::create7point1(), true },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create7point1(), false },
        { juce::AudioChannelSet::create7point1point2(), juce::AudioChannelSet::create7point1point2(), false },
        { juce::AudioChannelSet::ambisonic (1), juce::AudioChannelSet::ambisonic (1), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // setBusesLayout reports whether the layout was taken; the channel count is checked only
        // then.
        EXPECT_EQ (instance->setBusesLayout (layout), c.accepted);

        if (c.accepted)
        {
            EXPECT_EQ (instance->getTotalNumOutputChannels(), c.out.size());
        }
    }
}

// Fills a buffer with noise, then salts it with the values a host may hand over.
juce::AudioBuffer<float> awkwardAudio (int channels, int samples, std::mt19937& random)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // The noise reaches ±1.5, so samples above full scale are part of the input too.
    std::uniform_real_distribution<float> noise (-1.5f, 1.5f);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, noise (random));

    const float specials[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                             -1.0e-40f, 1.0e30f, -0.0f };
    // Every seventh sample gets the next special value, on channel i % channels. In stereo: i=0
    // puts NaN on channel 0, i=7 puts infinity on channel 1, i=14 puts -infinity on channel 0.
    for (int i = 0; i < samples; i += 7)
        buffer.setSample (i % channels, i, specials[(size_t) (i / 7) % std::size (specials)]);

    return buffer;
}

TEST (Bundle, PassesAudioThroughBitExactly)
{
    // Each layout gets a fresh instance, so no state carries over from the previous layout.
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1(),
                             juce::AudioChannelSet::create7point1() })
    {
        const auto channels = set.size();
        SCOPED_TRACE (channels);
        const auto instance = loadVelmora (44100.0, 480);
        ASSERT_NE (instance, nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (instance->setBusesLayout (layout));
        instance->prepareToPlay (44100.0, 480);

        // A fixed seed makes every block size and sample the same on each run, so a failure can be
        // reproduced.
        std::mt19937 random (7);
        for (int block = 0; block < 50; ++block)
        {
            // Block lengths run from 1 to 480 and never exceed the maximum passed to
            // prepareToPlay.
            const auto samples = 1 + (int) (random() % 480);
            const auto input = awkwardAudio (channels, samples, random);
            auto buffer = input;
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);

            // memcmp compares bits: NaN must come back as the same NaN and -0.0 must keep its
            // sign, which float == would not detect.
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch),
                                        sizeof (float) * (size_t) samples),
                           0)
                    << "block " << block << " channel " << ch;
        }

        instance->releaseResources();
    }
}

TEST (Bundle, StateSavedFromOneInstanceRestoresIntoAnother)
{
    const auto first = loadVelmora();
    const auto second = loadVelmora();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Pairs of parameter index and normalised value, indexed as in the list of expected
    // parameters: Meter, VU Calibration, PPM Type, LUFS Momentary, Short-Term, Target, Custom
    // Target, Scale and Unit. Each value differs from that parameter's default, so a restore that
    // fails to apply it shows.
    const std::pair<int, float> changes[] { { 0, 1.0f }, { 1, 0.5f }, { 4, 1.0f }, { 9, 1.0f }, { 10, 0.0f }, { 13, 0.75f }, { 14, 0.3f }, { 15, 1.0f }, { 16, 1.0f } };
    for (auto [index, value] : changes)
        first->getParameters()[index]->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Indexes 0 to 16 cover every parameter changed above.
    for (int i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << i;
}
}  // namespace
