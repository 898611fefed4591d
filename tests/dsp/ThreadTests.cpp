// The audio thread raises the peak slots while each reader takes its own on a
// thread of its own. Run under ThreadSanitizer as well (label "threads").
//
// Every raise carries a peak that names it: raise s carries the id
// idOfStep[s], and the ids are 1 .. n in an order that jumps up and down. A
// raise lower than the one before meets a slot that still holds a higher,
// untaken peak, which the reader may empty at any moment.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
// 1 .. n in a scrambled order (n a power of two; an odd factor permutes).
std::vector<int> scrambledIds (int n)
{
    std::vector<int> ids ((size_t) n);
    for (size_t s = 0; s < ids.size(); ++s)
        ids[s] = (int) ((s * 2654435761u) & (size_t) (n - 1)) + 1;
    return ids;
}

// Calls takeAll until done is set, then once more: the last take comes after
// the last raise. A reader that spins takes as often as it can.
template <typename TakeAll>
void takeUntil (const std::atomic<bool>& done, bool spin, TakeAll&& takeAll)
{
    for (;;)
    {
        const auto finished = done.load();
        takeAll();

        if (finished)
            return;

        if (! spin)
            std::this_thread::yield();
    }
}

// A take returns the highest raise since the previous take. So the raises
// that one slot's takes (zeros left out) name come in order, none twice, and
// every raise between two named ones is no higher than the higher of the two;
// the last take also covers every raise after the one it names. takes[k] /
// unit is an id. Returns what went wrong, or nothing.
std::string checkTakes (const std::vector<float>& takes, float unit, const std::vector<int>& idOfStep)
{
    const auto largestId = idOfStep.empty() ? 0 : *std::max_element (idOfStep.begin(), idOfStep.end());
    std::vector<int> stepOfId ((size_t) largestId + 1, -1);
    for (size_t s = 0; s < idOfStep.size(); ++s)
        stepOfId[(size_t) idOfStep[s]] = (int) s;

    const auto steps = (int) idOfStep.size();
    int previousStep = -1, previousId = 0;

    for (size_t k = 0; k <= takes.size(); ++k)
    {
        auto id = 0, step = steps - 1;

        if (k < takes.size())
        {
            const auto scaled = takes[k] / unit;
            id = (int) std::lround (scaled);

            if (id < 1 || id > largestId || stepOfId[(size_t) id] < 0 || std::abs (scaled - (float) id) > 0.01f)
                return "take " + std::to_string (k) + " (" + std::to_string (takes[k]) + ") names no raise";

            step = stepOfId[(size_t) id];

            if (step <= previousStep)
                return "take " + std::to_string (k) + " names raise " + std::to_string (step) + " after raise "
                    + std::to_string (previousStep);
        }

        for (auto s = previousStep + 1; s <= step; ++s)
            if (idOfStep[(size_t) s] > std::max (id, previousId))
                return "the peak of raise " + std::to_string (s) + " was never taken";

        previousStep = step;
        previousId = id;
    }

    return {};
}

// The slots alone, raised as fast as they go while the readers take as fast
// as they go: a raise that is not atomic against the take (a load, then a
// store of the larger value) puts back a peak the reader has just taken, and
// the reader takes it twice. The writer stops once both readers have taken
// often enough to meet that race many times over; it runs out of ids first
// only if the threads never run side by side.
TEST (Threads, PeakSlotsGiveEveryRaiseToItsReaderOnce)
{
    constexpr size_t takesWanted = 2000;
    auto ids = scrambledIds (1 << 21);
    ChannelReadings readings;
    std::atomic<bool> done { false };
    std::vector<float> takes[kNumReaders];
    std::atomic<size_t> takesSoFar[kNumReaders] {};

    std::vector<std::thread> readers;
    for (int reader : { readerEditor, readerEmbedded })
        readers.emplace_back ([&, reader] {
            auto& log = takes[reader];
            log.reserve (ids.size());
            takeUntil (done, true, [&] {
                if (const auto v = readings.vuPeak[reader].exchange (0.0f); v > 0.0f)
                {
                    log.push_back (v);
                    takesSoFar[reader] = log.size();
                }
            });
        });

    const auto takesNow = [&] { return std::min (takesSoFar[readerEditor].load(), takesSoFar[readerEmbedded].load()); };
    size_t raised = 0;

    for (auto takesBefore = takesNow(); raised < ids.size() && takesBefore < takesWanted;)
    {
        for (const auto end = std::min (raised + 1024, ids.size()); raised < end; ++raised)
            for (int reader : { readerEditor, readerEmbedded })
                raisePeak (readings.vuPeak[reader], ids[raised]);

        // A reader that took nothing meanwhile is not running: make way for it.
        if (const auto takesAfter = takesNow(); takesAfter == takesBefore)
            std::this_thread::yield();
        else
            takesBefore = takesAfter;
    }

    done = true;
    for (auto& t : readers)
        t.join();

    ids.resize (raised);

    for (int reader : { readerEditor, readerEmbedded })
        EXPECT_EQ (checkTakes (takes[reader], 1.0f, ids), "") << "reader " << reader;
}

// The engine's own publishing. Every step carries one impulse in both
// channels, so a step's true peak (L, R and M alike) is its id times unit.
// At 48 kHz each step is a block of 320 samples, measured as it comes. At
// 96 kHz each is eight blocks of 32, which make one batch of 256: seven of
// them publish nothing, and the batch the eighth completes holds the
// impulse's whole response. RESET and the transport change before a step's
// first block or, with small blocks, its fifth, when the response waits
// whole to be measured. The readers take as fast as they go, so that takes
// fall between the blocks that publish nothing too.
TEST (Threads, EachReaderTakesEveryBlockPeakOnce)
{
    const struct
    {
        double fs;
        int blockSize, blocksPerStep, impulseAt, changesBeforeBlock;
    } hosts[] { { 48000.0, 320, 1, 16, 0 }, { 96000.0, 32, 8, 4, 4 } };

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (host.fs);
        constexpr float unit = 1.0f / 4096.0f;
        const auto ids = scrambledIds (1024);

        VelmoraAudioProcessor p;
        harness::FakePlayHead playHead;
        p.setPlayHead (&playHead);
        harness::prepare (p, 2, host.fs, host.blockSize);
        auto* resetOnPlay = p.parameters.getParameter ("lufs_autoreset");

        struct ReaderLog
        {
            std::vector<float> takes[3];  // true peaks of L, R and M
            float lastCurrent = 0.0f;
        };

        std::atomic<bool> done { false };
        ReaderLog logs[kNumReaders];

        std::vector<std::thread> readers;
        for (int reader : { readerEditor, readerEmbedded })
            readers.emplace_back ([&, reader] {
                auto& log = logs[reader];
                takeUntil (done, true, [&] {
                    for (size_t c = 0; c < 3; ++c)
                        if (const auto v = p.channels[c].truePeak[reader].exchange (0.0f); v > 0.0f)
                            log.takes[c].push_back (v);

                    // Current values and the other slots are read as a reader would;
                    // the editor's reader switches reset on play as a user might.
                    log.lastCurrent = p.channels[2].ppmTypeII.load();
                    p.channels[0].vuPeak[reader].exchange (0.0f);
                    (void) p.shortTerm.load();
                    (void) (p.loudnessRange.load() + p.momentaryMax.load() + p.shortTermMax.load() + p.channels[1].truePeakMax.load());

                    if (reader == readerEditor)
                        resetOnPlay->setValueNotifyingHost (resetOnPlay->getValue() < 0.5f ? 1.0f : 0.0f);
                });
            });

        juce::AudioBuffer<float> buffer (2, host.blockSize);
        juce::MidiBuffer midi;
        float finalLevel = 0.0f;

        for (size_t step = 0; step < ids.size(); ++step)
        {
            for (int b = 0; b < host.blocksPerStep; ++b)
            {
                if (b == host.changesBeforeBlock)
                {
                    if (step % 500 == 251)
                        p.resetRequested = true;  // as the RESET button would, from here

                    playHead.playing = step % 16 >= 9;
                }

                buffer.clear();

                if (b == 0)
                {
                    const auto height = (float) ids[step] * unit;
                    buffer.setSample (0, host.impulseAt, height);
                    buffer.setSample (1, host.impulseAt, height);
                }

                p.processBlock (buffer, midi);
                finalLevel = p.channels[2].ppmTypeII.load();
            }
        }

        done = true;
        for (auto& t : readers)
            t.join();

        for (int reader : { readerEditor, readerEmbedded })
        {
            const auto& log = logs[reader];

            for (size_t c = 0; c < 3; ++c)
            {
                EXPECT_GT (log.takes[c].size(), 1u) << "reader " << reader << ", channel " << c;
                EXPECT_EQ (checkTakes (log.takes[c], unit, ids), "") << "reader " << reader << ", channel " << c;
            }

            EXPECT_EQ (log.lastCurrent, finalLevel) << "reader " << reader;
        }
    }
}
}  // namespace
