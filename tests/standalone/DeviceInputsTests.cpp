// The standalone program's plug-in holder on a real sound device: a JACK
// server of the test's own (the dummy driver, no sound card needed) with a
// chosen number of capture ports, which JUCE's JACK device connects to the
// holder's inputs.

#include "plugin/DeviceInputsHolder.h"
#include "plugin/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// One step of the framework's message loop (this build has no modal loops).
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace juce
{
void PrintTo (const AudioChannelSet& set, std::ostream* out)
{
    *out << set.getDescription();
}
}  // namespace juce

namespace
{
using juce::AudioChannelSet;

bool runs (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (15000) && process.getExitCode() == 0;
}

/** Makes the dummy JACK server with `captures` capture ports that
    with-jack-servers.sh started the process's default; false when there is
    none. */
bool useJackServer (int captures)
{
    const auto* servers = std::getenv ("VELMORA_JACK_SERVERS");
    if (servers == nullptr)
        return false;

    for (const auto& word : juce::StringArray::fromTokens (servers, " ", ""))
        if (word.upToFirstOccurrenceOf (":", false, false).getIntValue() == captures)
            return setenv ("JACK_DEFAULT_SERVER", word.fromFirstOccurrenceOf (":", false, false).toRawUTF8(), 1) == 0;

    return false;
}

int activeInputs (DeviceInputsHolder& holder)
{
    return holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits();
}

/** Runs the message loop until `done` holds, for at most five seconds. */
template <typename Condition>
bool dispatchUntil (Condition done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (! done() && std::chrono::steady_clock::now() < end)
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return done();
}

TEST (DeviceInputsHolder, MetersEachOfTheDevicesInputsUpToEightAsDiscreteChannelsAndOpensNoOutput)
{
    struct Case
    {
        int captures;
        AudioChannelSet layout;
    };
    const Case cases[] {
        { 1, AudioChannelSet::mono() },
        { 2, AudioChannelSet::stereo() },
        { 6, AudioChannelSet::discreteChannels (6) },  // not 5.1: a card's inputs have no LFE
        { 10, AudioChannelSet::discreteChannels (8) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.captures << " capture ports");
        ASSERT_TRUE (useJackServer (c.captures)) << "run under with-jack-servers.sh";

        DeviceInputsHolder holder (nullptr, "system");
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_EQ (activeInputs (holder), std::min (c.captures, 8));
        EXPECT_TRUE (device->getActiveOutputChannels().isZero());
        EXPECT_FALSE (holder.getProcessorHasPotentialFeedbackLoop());

        EXPECT_EQ (holder.processor->getChannelLayoutOfBus (true, 0), c.layout);
        EXPECT_EQ (holder.processor->getChannelLayoutOfBus (false, 0), c.layout);
    }
}

TEST (DeviceInputsHolder, FollowsTheDeviceWhenInputsAreDisconnected)
{
    ASSERT_TRUE (useJackServer (6)) << "run under with-jack-servers.sh";
    DeviceInputsHolder holder (nullptr, "system");
    ASSERT_EQ (holder.processor->getTotalNumInputChannels(), 6);

    // Two of the holder's inputs let go of their capture ports: four remain.
    const auto client = holder.deviceManager.getCurrentAudioDevice()->getName();
    for (const auto* port : { "5", "6" })
        ASSERT_TRUE (runs ({ "jack_disconnect", "system:capture_" + juce::String (port), "Velmora:in_" + juce::String (port) }));

    EXPECT_TRUE (dispatchUntil ([&] { return holder.processor->getTotalNumInputChannels() == 4; }))
        << holder.processor->getTotalNumInputChannels() << " channels, device " << client;
    EXPECT_EQ (holder.processor->getChannelLayoutOfBus (true, 0), AudioChannelSet::discreteChannels (4));
}

// Each input on its bus channel of its own, and not muted (the framework's
// holder mutes the input by default, and shows no switch for it to a program
// without outputs).
TEST (DeviceInputsHolder, EachInputIsMeteredOnItsOwnChannel)
{
    ASSERT_TRUE (useJackServer (6)) << "run under with-jack-servers.sh";
    DeviceInputsHolder holder (nullptr, "system");
    auto* processor = dynamic_cast<VelmoraAudioProcessor*> (holder.processor.get());
    ASSERT_NE (processor, nullptr);

    // A sine on the sixth input alone; the dummy driver's capture ports are silent.
    juce::ChildProcess tone;
    ASSERT_TRUE (tone.start (juce::StringArray { "jack_simple_client", "velmora-tone" }, 0));
    auto connected = false;  // once the tone's client is there
    ASSERT_TRUE (dispatchUntil ([&] { return connected = connected || runs ({ "jack_connect", "velmora-tone:output1", "Velmora:in_6" }); }));

    auto& bus = processor->published().busChannels;
    EXPECT_TRUE (dispatchUntil ([&] { return bus[5].vu.load() > 0.05f; })) << bus[5].vu.load();
    for (size_t c = 0; c < 5; ++c)
        EXPECT_EQ (bus[c].vu.load(), 0.0f) << "channel " << c + 1;
    EXPECT_EQ (processor->published().channelCount.load(), 6);
    tone.kill();
}
}  // namespace
