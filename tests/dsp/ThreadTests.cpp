// The audio thread publishes while both readers take their peak slots on
// threads of their own. Run under ThreadSanitizer as well (label "threads").
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct ReaderLog
{
    std::vector<float> takes;
    float lastCurrent = 0.0f;
};

// A rising input makes every block's type II maximum larger than all before
// it, so each take returns the newest maximum: a reader that loses nothing
// and sees nothing twice takes a strictly rising sequence whose last value is
// the final block's maximum.
void readUntil (VelmoraAudioProcessor& p, int reader, const std::atomic<bool>& done, ReaderLog& log)
{
    auto& slot = p.channels[2].ppmPeak[reader][1];

    for (;;)
    {
        const auto finished = done.load();

        if (const auto v = slot.exchange (0.0f); v > 0.0f)
            log.takes.push_back (v);

        // Current values and the other slots are read as a reader would.
        log.lastCurrent = p.channels[2].ppmTypeII.load();
        p.channels[0].truePeak[reader].exchange (0.0f);
        (void) p.shortTerm.load();

        if (finished)
            return;

        std::this_thread::yield();
    }
}

TEST (Threads, EachReaderSeesEveryBlockMaximumOnce)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2, 48000.0, 64);

    constexpr int blocks = 3000, blockSize = 64;
    std::atomic<bool> done { false };
    ReaderLog editor, embedded;

    std::thread editorThread ([&] { readUntil (p, readerEditor, done, editor); });
    std::thread embeddedThread ([&] { readUntil (p, readerEmbedded, done, embedded); });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float finalMaximum = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        for (int s = 0; s < blockSize; ++s)
        {
            const auto x = 1e-3f * (float) (b * blockSize + s + 1) / blockSize;
            buffer.setSample (0, s, x);
            buffer.setSample (1, s, x);
        }

        p.processBlock (buffer, midi);
        finalMaximum = p.channels[2].ppmTypeII.load();

        if (b % 500 == 250)
            p.resetRequested = true; // as the RESET button would, from here
    }

    done = true;
    editorThread.join();
    embeddedThread.join();

    for (auto* log : { &editor, &embedded })
    {
        ASSERT_FALSE (log->takes.empty());
        EXPECT_GT (log->takes.size(), 1u);

        for (size_t i = 1; i < log->takes.size(); ++i)
            ASSERT_GT (log->takes[i], log->takes[i - 1]) << "take " << i;

        EXPECT_EQ (log->takes.back(), finalMaximum);
        EXPECT_EQ (log->lastCurrent, finalMaximum);
    }
}
} // namespace
