// The built bundle under the abuse a host can hand it, through JUCE's VST3
// hosting: every sample rate from 8 kHz to 384 kHz while the editor is open,
// block sizes from 0 to 4096 and changing every call, unpaired prepare and
// release calls, state saved and restored and the editor opened and closed
// while audio runs, and parameters changed from another thread. The audio
// must come out bit for bit as it went in. Runs on a private X display
// (tests/support/with-xvfb.sh).
#include "HostedPlugin.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

namespace
{
const juce::File kBundle { VELMORA_VST3_BUNDLE };
constexpr int kMaxBlock = 4096;

void pump (int milliseconds)
{
    host::pumpMessagesFor (milliseconds);
}

struct HostWindow : juce::DocumentWindow
{
    HostWindow() : juce::DocumentWindow ("Velmora host", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
    }
};

// Fills a block with noise, with a NaN, an infinity and a denormal here and
// there, runs it through the plug-in and says whether it came out unchanged.
class AudioFeed
{
public:
    explicit AudioFeed (unsigned seed) : random (seed) {}

    bool runBlock (juce::AudioPluginInstance& plugin, int numSamples)
    {
        buffer.setSize (2, numSamples, false, false, true);
        std::uniform_real_distribution<float> level (-1.0f, 1.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, level (random));

        if (numSamples > 3)
        {
            buffer.setSample (0, (int) (random() % (unsigned) numSamples), std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, (int) (random() % (unsigned) numSamples), std::numeric_limits<float>::infinity());
            buffer.setSample (0, (int) (random() % (unsigned) numSamples), std::numeric_limits<float>::denorm_min());
        }

        input.makeCopyOf (buffer, true);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            if (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) numSamples) != 0)
                return false;

        return true;
    }

    std::mt19937 random;

private:
    juce::AudioBuffer<float> buffer { 2, kMaxBlock }, input { 2, kMaxBlock };
};

struct HostAbuse : testing::Test
{
    void SetUp() override
    {
        juce::String error;
        plugin = host.load (kBundle, 48000.0, kMaxBlock, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (48000.0, kMaxBlock);
    }

    void TearDown() override
    {
        closeEditor();
        window.reset();
        plugin.reset();
    }

    void openEditor()
    {
        if (window == nullptr)
        {
            window = std::make_unique<HostWindow>();
            window->setTopLeftPosition (60, 60);
        }

        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        window->setContentNonOwned (editor, true);
        window->setVisible (true);
    }

    // As a DAW closes a plug-in window: the editor goes first.
    void closeEditor()
    {
        if (window == nullptr || window->getContentComponent() == nullptr)
            return;

        std::unique_ptr<juce::Component> editor (window->getContentComponent());
        window->clearContentComponent();
        editor.reset();
    }

    // Every parameter a legal normalised value.
    void expectParametersInRange()
    {
        for (auto* p : plugin->getParameters())
        {
            const auto v = p->getValue();
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << p->getName (32) << " = " << v;
        }
    }

    host::PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostWindow> window;
};

TEST_F (HostAbuse, EverySampleRateAndBlockSizeWithTheEditorOpen)
{
    openEditor();
    AudioFeed feed (1);
    const double rates[] { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
    const int sizes[] { 1, 2, 3, 0, 7, 127, 511, 1023, kMaxBlock, 0, 1 };

    for (const auto rate : rates)
    {
        // Hosts differ: some release before preparing again, some never do,
        // some release twice.
        const auto r = feed.random() % 3;
        if (r == 1)
            plugin->releaseResources();
        if (r == 2)
        {
            plugin->releaseResources();
            plugin->releaseResources();
        }

        plugin->prepareToPlay (rate, kMaxBlock);

        for (const auto size : sizes)
            ASSERT_TRUE (feed.runBlock (*plugin, size)) << rate << " Hz, " << size << " samples";

        // A second of audio in blocks whose length changes every call.
        for (int done = 0; done < (int) rate;)
        {
            const auto size = (int) (feed.random() % (kMaxBlock + 1));
            ASSERT_TRUE (feed.runBlock (*plugin, size)) << rate << " Hz, " << size << " samples";
            done += size;
        }

        pump (40);  // the editor's refresh runs between rate changes
    }

    // Released and never prepared again: a host may still push a block.
    plugin->releaseResources();
    EXPECT_TRUE (feed.runBlock (*plugin, 64));
    expectParametersInRange();
}

// Audio runs on its own thread throughout; another thread moves parameters at
// random; the message thread saves and restores state and opens and closes
// the editor 200 times.
TEST_F (HostAbuse, StateEditorAndParametersChangeWhileAudioRuns)
{
    std::atomic<bool> stop { false }, audioIntact { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        AudioFeed feed (2);

        while (! stop)
        {
            if (! feed.runBlock (*plugin, 1 + (int) (feed.random() % 1024)))
                audioIntact = false;
            ++blocks;
        }
    });

    std::thread automation ([&] {
        std::mt19937 random (3);
        const auto& parameters = plugin->getParameters();

        while (! stop)
        {
            parameters[(int) (random() % (unsigned) parameters.size())]->setValue ((float) (random() % 1001) / 1000.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    juce::MemoryBlock saved;
    for (int i = 0; i < 200; ++i)
    {
        openEditor();
        pump (i % 20 == 0 ? 40 : 2);

        plugin->getStateInformation (saved);
        ASSERT_GT (saved.getSize(), 0u);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());

        closeEditor();
    }

    stop = true;
    audio.join();
    automation.join();

    EXPECT_TRUE (audioIntact);
    EXPECT_GT (blocks.load(), 200);
    expectParametersInRange();

    // The last saved state still restores after all that.
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    expectParametersInRange();
}
}  // namespace
