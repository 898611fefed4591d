// The bus arrangements a host asks for through the VST3 interface, on the
// built module: surround arrangements of up to 8 loudspeakers are taken (the
// framework's 5.1 and 7.1 and a host's own), more channels and ambisonics
// refused; every channel comes out as it went in, to the bit; and a saved
// state moves between a stereo and a surround instance.

#include "PlainVst3Host.h"
#include "SavedState.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <cstring>
#include <random>

using namespace plain_host;
using namespace Steinberg;

namespace
{
using Vst::SpeakerArrangement;

// 5.1 with the side pair where 5.1 has its surround pair, as hosts offer it
// beside the framework's own 5.1.
constexpr SpeakerArrangement k51Sides = Vst::kSpeakerL | Vst::kSpeakerR | Vst::kSpeakerC | Vst::kSpeakerLfe | Vst::kSpeakerSl | Vst::kSpeakerSr;

// The component's audio side, driven as a host drives it.
class AudioSide
{
public:
    explicit AudioSide (PluginInstance& instance)
    {
        instance.audioComponent()->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
    }

    ~AudioSide()
    {
        if (processor != nullptr)
            processor->release();
    }

    AudioSide (const AudioSide&) = delete;
    AudioSide& operator= (const AudioSide&) = delete;

    bool valid() const { return processor != nullptr; }

    tresult arrange (SpeakerArrangement arrangement)
    {
        return processor->setBusArrangements (&arrangement, 1, &arrangement, 1);
    }

    SpeakerArrangement arrangement (Vst::BusDirection direction) const
    {
        SpeakerArrangement result = 0;
        processor->getBusArrangement (direction, 0, result);
        return result;
    }

    // Noise of a different seed on every channel through the activated
    // processor in blocks of irregular length, into separate output buffers;
    // whether every output sample has the bits of its input's.
    ::testing::AssertionResult passesUntouched (Vst::IComponent& component, int channels)
    {
        constexpr int maxBlock = 512, blocks = 40;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, 48000.0 };

        component.activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component.activateBus (Vst::kAudio, Vst::kOutput, 0, true);

        if (processor->setupProcessing (setup) != kResultOk || component.setActive (true) != kResultOk)
            return ::testing::AssertionFailure() << "the processor was not activated";

        processor->setProcessing (true);
        std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> (maxBlock)), out = in;
        std::vector<float*> inPointers, outPointers;

        for (int c = 0; c < channels; ++c)
        {
            inPointers.push_back (in[(size_t) c].data());
            outPointers.push_back (out[(size_t) c].data());
        }

        std::mt19937 random (7);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        auto result = ::testing::AssertionSuccess();

        for (int block = 0; block < blocks && result; ++block)
        {
            const auto length = 1 + (int) (random() % maxBlock);

            for (auto& channel : in)
                for (auto& s : channel)
                    s = sample (random);

            for (auto& channel : out)
                std::fill (channel.begin(), channel.end(), 0.0f);

            Vst::AudioBusBuffers inBus, outBus;
            inBus.numChannels = outBus.numChannels = channels;
            inBus.channelBuffers32 = inPointers.data();
            outBus.channelBuffers32 = outPointers.data();

            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = length;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;

            if (processor->process (data) != kResultOk)
                result = ::testing::AssertionFailure() << "process failed in block " << block;

            for (int c = 0; c < channels && result; ++c)
                if (std::memcmp (in[(size_t) c].data(), out[(size_t) c].data(), (size_t) length * sizeof (float)) != 0)
                    result = ::testing::AssertionFailure() << "channel " << c << " changed in block " << block;
        }

        processor->setProcessing (false);
        component.setActive (false);
        return result;
    }

private:
    Vst::IAudioProcessor* processor = nullptr;
};

struct Host
{
    HostApplication application;
    Vst3Module module { VELMORA_VST3_SHARED_OBJECT };
};

TEST (Vst3Buses, SurroundArrangementsAreTakenAndPassEveryChannelUntouched)
{
    const struct
    {
        const char* name;
        SpeakerArrangement arrangement;
    } cases[] {
        { "stereo", Vst::SpeakerArr::kStereo },
        { "5.1", Vst::SpeakerArr::k51 },
        { "7.1", Vst::SpeakerArr::k71Music },
        { "a host's 5.1 with sides", k51Sides },
        { "6.0 music", Vst::SpeakerArr::k60Music },
    };

    Host host;
    ASSERT_NE (host.module.factory(), nullptr) << host.module.error();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginInstance instance (host.module, host.application);
        ASSERT_TRUE (instance.isValid());
        AudioSide audio (instance);
        ASSERT_TRUE (audio.valid());

        ASSERT_EQ (audio.arrange (c.arrangement), kResultTrue);
        EXPECT_EQ (audio.arrangement (Vst::kInput), c.arrangement);
        EXPECT_EQ (audio.arrangement (Vst::kOutput), c.arrangement);
        EXPECT_TRUE (audio.passesUntouched (*instance.audioComponent(), Vst::SpeakerArr::getChannelCount (c.arrangement)));
    }
}

// Refused, the plug-in keeps a layout it measures, the same on both sides.
TEST (Vst3Buses, NineChannelsAndAmbisonicsAreRefused)
{
    const struct
    {
        const char* name;
        SpeakerArrangement arrangement;
    } cases[] {
        { "7.1 with a top centre (9 channels)", Vst::SpeakerArr::k71Music | Vst::kSpeakerTc },
        { "first-order ambisonics", Vst::SpeakerArr::kAmbi1stOrderACN },
    };

    Host host;
    ASSERT_NE (host.module.factory(), nullptr) << host.module.error();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginInstance instance (host.module, host.application);
        AudioSide audio (instance);
        ASSERT_TRUE (audio.valid());

        EXPECT_EQ (audio.arrange (c.arrangement), kResultFalse);
        const auto kept = audio.arrangement (Vst::kOutput);
        EXPECT_EQ (audio.arrangement (Vst::kInput), kept);
        EXPECT_GE (Vst::SpeakerArr::getChannelCount (kept), 1);
        EXPECT_LE (Vst::SpeakerArr::getChannelCount (kept), 8);
        EXPECT_TRUE (audio.passesUntouched (*instance.audioComponent(), Vst::SpeakerArr::getChannelCount (kept)));
    }
}

// A project's state holds the parameters, not the layout: saved from a
// stereo instance it loads into a 5.1 one, and the reverse, every value as
// it was saved and the layout as the host arranged it.
TEST (Vst3Buses, StatesMoveBetweenStereoAndSurroundInstances)
{
    const struct
    {
        const char* name;
        SpeakerArrangement from, to;
    } cases[] {
        { "stereo into 5.1", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::k51 },
        { "5.1 into stereo", Vst::SpeakerArr::k51, Vst::SpeakerArr::kStereo },
    };

    Host host;
    ASSERT_NE (host.module.factory(), nullptr) << host.module.error();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginInstance saver (host.module, host.application), loader (host.module, host.application);
        AudioSide saverAudio (saver), loaderAudio (loader);
        ASSERT_TRUE (saverAudio.valid() && loaderAudio.valid());
        ASSERT_EQ (saverAudio.arrange (c.from), kResultTrue);
        ASSERT_EQ (loaderAudio.arrange (c.to), kResultTrue);

        // Every parameter away from the loader's: at the top of its range.
        for (const auto& parameter : saver.parameters())
            saver.setParameter (parameter.id, parameter.normalised < 1.0 ? 1.0 : 0.0);

        const auto saved = readSavedState (saver.save());
        ASSERT_TRUE (saved.wellFormed()) << saved.problem;
        ASSERT_NE (saved.params, readSavedState (loader.save()).params);

        loader.restore (saver.save());
        EXPECT_EQ (readSavedState (loader.save()).params, saved.params);
        EXPECT_EQ (loaderAudio.arrangement (Vst::kInput), c.to);
        EXPECT_EQ (loaderAudio.arrangement (Vst::kOutput), c.to);
    }
}
}  // namespace
