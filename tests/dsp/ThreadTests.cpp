// The audio thread raises the peak slots while each reader takes its own on a
// thread of its own, and appends to the loudness history and the programme
// track while readers read them. Run under ThreadSanitizer as well (label
// "threads").
//
// Every raise carries a peak that names it: raise s carries the id
// idOfStep[s], and the ids are 1 .. n in an order that jumps up and down. A
// raise lower than the one before meets a slot that still holds a higher,
// untaken peak, which the reader may empty at any moment.
#include "EngineHarness.h"
#include "dsp/ProgrammeTrack.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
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
    for (int reader : { readerEditor, readerMiniature })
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

    const auto takesNow = [&] { return std::min (takesSoFar[readerEditor].load(), takesSoFar[readerMiniature].load()); };
    size_t raised = 0;

    for (auto takesBefore = takesNow(); raised < ids.size() && takesBefore < takesWanted;)
    {
        for (const auto end = std::min (raised + 1024, ids.size()); raised < end; ++raised)
            for (int reader : { readerEditor, readerMiniature })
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

    for (int reader : { readerEditor, readerMiniature })
        EXPECT_EQ (checkTakes (takes[reader], 1.0f, ids), "") << "reader " << reader;
}

// Entry n of a history's writer names itself in every field (exactly, below 2^23).
LoudnessHistory::Entry historyEntry (int n)
{
    return { -(float) n, (float) n + 0.5f, (float) n * 2.0f };
}

// The name of a whole entry, or -1 for one mixed from two.
int nameOf (const LoudnessHistory::Entry& e)
{
    const auto n = (int) -e.momentary;
    const auto whole = historyEntry (n);
    return e.momentary == whole.momentary && e.shortTerm == whole.shortTerm && e.truePeak == whole.truePeak ? n : -1;
}

// One reader's reads of a history whose writer appends entries named 0, 1,
// 2, ... and clears before every name that is a multiple of runLength.
class HistoryReader
{
public:
    explicit HistoryReader (int namesPerRun) : runLength (namesPerRun) {}

    // Reads what is new and checks it; returns whether the reader went on.
    bool read (const LoudnessHistory& history)
    {
        got = {};  // as a new picture would: filling fresh memory, the copy runs slower
        const auto goesOn = history.readSince (cursor, got);
        ++reads;

        if (problem.empty())
            problem = check (goesOn);

        if (! got.empty())
            lastSeen = nameOf (got.back());

        // Starting again with nothing there: the next entry starts a run.
        atRunStart = got.empty() ? atRunStart || ! goesOn : false;
        return goesOn;
    }

    int lastSeen = -1;
    long reads = 0;
    std::string problem;

private:
    // Whole entries in a row, within one run; going on continues from the
    // last one seen, starting again means entries were lost or cleared.
    std::string check (bool goesOn) const
    {
        const auto where = " (read " + std::to_string (reads) + ")";

        if (got.size() > (size_t) LoudnessHistory::kCapacity)
            return "more than the ring holds" + where;

        for (size_t k = 0; k < got.size(); ++k)
        {
            const auto n = nameOf (got[k]);

            if (n < 0)
                return "a mixed entry" + where;

            if (k > 0 && n != nameOf (got[k - 1]) + 1)
                return "entry " + std::to_string (n) + " after " + std::to_string (nameOf (got[k - 1])) + where;

            if (n / runLength != nameOf (got.front()) / runLength)
                return "entries of two runs" + where;
        }

        if (got.empty())
            return {};

        const auto first = nameOf (got.front());
        const auto sameRun = lastSeen >= 0 && first / runLength == lastSeen / runLength;
        const auto continues = atRunStart ? first % runLength == 0 : sameRun && first == lastSeen + 1;

        if (goesOn && ! continues)
            return "went on from " + std::to_string (lastSeen) + " to " + std::to_string (first) + where;

        if (! goesOn && sameRun && first <= lastSeen + 1)
            return "started again without losing anything at " + std::to_string (first) + where;

        return {};
    }

    const int runLength;
    bool atRunStart = false;
    LoudnessHistory::Cursor cursor;
    std::vector<LoudnessHistory::Entry> got;
};

// The ring alone, appended to as fast as it goes and cleared now and then,
// read by one reader that reads as fast as it goes, or by readers that sleep
// over more than the ring's worth of entries before each read. Those must be
// told that they start again, with the newest entries; the writer, running
// uncontended, overwrites entries while they copy them (a copy into fresh
// memory runs no faster than the writer).
TEST (Threads, HistoryReadersSeeOnlyWholeEntriesInOrder)
{
    constexpr int runLength = 3 * LoudnessHistory::kCapacity + 1000;
    constexpr int lastName = 1 << 23;

    for (const auto sleeping : { false, true })
    {
        SCOPED_TRACE (sleeping ? "sleeping readers" : "a fast reader");
        const auto numReaders = sleeping ? 3 : 1;
        const long readsWanted = sleeping ? 300 : 3000;

        LoudnessHistory history;
        history.prepare();
        std::atomic<int> appended { 0 };
        std::atomic<bool> done { false };
        std::vector<HistoryReader> readers ((size_t) numReaders, HistoryReader (runLength));
        std::atomic<long> reads { 0 };
        std::atomic<int> sleepersWentOn { 0 };
        std::vector<std::thread> threads;

        for (int j = 0; j < numReaders; ++j)
            threads.emplace_back ([&, j] {
                auto& reader = readers[(size_t) j];

                if (! sleeping)
                {
                    takeUntil (done, true, [&] {
                        reader.read (history);
                        ++reads;
                    });
                    return;
                }

                // What the writer had surely not yet written at the last read:
                // `appended` lags the writer by up to 1024 names. A read that
                // found the ring just cleared saw no entry, so the last name
                // seen alone may be from the run before.
                int readBefore = -1;

                for (;;)
                {
                    // Each at a time of its own, after more than the ring's worth.
                    const auto wakeAt = std::max (reader.lastSeen, readBefore) + LoudnessHistory::kCapacity + 2 + j * 7919;

                    while (appended.load (std::memory_order_relaxed) < wakeAt && ! done)
                        std::this_thread::yield();

                    if (done)
                        return;

                    readBefore = appended.load (std::memory_order_relaxed) + 1024;
                    sleepersWentOn += reader.read (history) ? 1 : 0;
                    ++reads;
                }
            });

        // The writer tells its progress and looks at the readers' only now
        // and then, so that it runs at full speed.
        int n = 0;

        for (; n < lastName && (n % 1024 != 0 || reads < readsWanted); ++n)
        {
            if (n > 0 && n % runLength == 0)
                history.clear();

            history.append (historyEntry (n));

            if (n % 1024 == 0)
                appended.store (n, std::memory_order_relaxed);
        }

        appended = n;
        done = true;
        for (auto& t : threads)
            t.join();

        EXPECT_GE (reads.load(), 1);
        EXPECT_EQ (sleepersWentOn.load(), 0);

        for (const auto& reader : readers)
            EXPECT_EQ (reader.problem, "");

        if (! sleeping)
        {
            readers[0].read (history);  // after the last append
            EXPECT_EQ (readers[0].lastSeen, n - 1);
        }
    }
}

// The processor's history read on a thread of its own while the host plays,
// RESET is pressed and the host prepares at another rate: the reader's
// picture ends with what a new reader gets, in order, once: the updates
// since the last RESET.
TEST (Threads, ProcessorHistoryReadsAsItIsWritten)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2, 48000.0, 480);
    std::atomic<bool> done { false };
    LoudnessHistory::Cursor cursor;
    std::vector<LoudnessHistory::Entry> picture;
    long startsAgain = 0;

    std::thread reader ([&] {
        takeUntil (done, false, [&] { startsAgain += p.published().loudnessHistory().readSince (cursor, picture) ? 0 : 1; });
    });

    const auto noise = signals::noise (48000, 11u);
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;

    constexpr int numBlocks = 2000, prepareAt = 1200, lastReset = 1799;

    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == prepareAt)
            harness::prepare (p, 2, 44100.0, 480);
        else if (block % 300 == lastReset % 300)
            p.published().resetRequested = true;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise.data() + (size_t) (block % 100) * 480, 480, 0.1f * (float) (1 + block % 7));

        p.processBlock (buffer, midi);
    }

    done = true;
    reader.join();

    LoudnessHistory::Cursor fresh;
    std::vector<LoudnessHistory::Entry> everything;
    p.published().loudnessHistory().readSince (fresh, everything);
    ASSERT_EQ (picture.size(), everything.size());
    EXPECT_EQ (picture.size(), (size_t) ((numBlocks - lastReset) * 480 / 4410));  // the updates since the last RESET
    EXPECT_GE (startsAgain, 2);

    for (size_t k = 0; k < picture.size(); ++k)
    {
        EXPECT_EQ (picture[k].momentary, everything[k].momentary) << k;
        EXPECT_EQ (picture[k].shortTerm, everything[k].shortTerm) << k;
        EXPECT_EQ (picture[k].truePeak, everything[k].truePeak) << k;
    }
}

// A reader of the processor's history and track on a thread of its own from
// before the first prepare (the standalone program's window opens before the
// device starts; some hosts prepare on another thread than the one that
// paints), while the host prepares for the first time and plays. The reader
// signals that it reads without ordering the prepare after its reads (a
// relaxed count), as nothing orders a host's threads. Its last read, after
// the last block, holds what a new reader gets.
TEST (Threads, ReadersMeetTheFirstPrepare)
{
    VelmoraAudioProcessor p;
    std::atomic<bool> done { false };
    std::atomic<long> reads { 0 };
    std::vector<LoudnessHistory::Entry> picture, trackCopy;

    std::thread reader ([&] {
        LoudnessHistory::Cursor cursor;
        auto full = false;

        takeUntil (done, true, [&] {
            p.published().loudnessHistory().readSince (cursor, picture);
            while (! p.published().programmeTrack().copy (trackCopy, full))  // a clear came during the copy
                std::this_thread::yield();
            reads.fetch_add (1, std::memory_order_relaxed);
        });
    });

    while (reads.load (std::memory_order_relaxed) < 10)
        std::this_thread::yield();

    harness::prepare (p, 2, 48000.0, 480);
    const auto noise = signals::noise (48000, 5u);
    harness::play (p, noise, noise, 480);
    harness::play (p, noise, noise, 480);

    done = true;
    reader.join();

    LoudnessHistory::Cursor fresh;
    std::vector<LoudnessHistory::Entry> everything, wholeTrack;
    auto full = false;
    p.published().loudnessHistory().readSince (fresh, everything);
    ASSERT_TRUE (p.published().programmeTrack().copy (wholeTrack, full));
    EXPECT_EQ (everything.size(), 20u);
    EXPECT_EQ (wholeTrack.size(), 2u);
    ASSERT_EQ (picture.size(), everything.size());
    ASSERT_EQ (trackCopy.size(), wholeTrack.size());

    for (size_t k = 0; k < picture.size(); ++k)
        EXPECT_EQ (picture[k].momentary, everything[k].momentary) << k;
    for (size_t k = 0; k < trackCopy.size(); ++k)
        EXPECT_EQ (trackCopy[k].shortTerm, wholeTrack[k].shortTerm) << k;
}

// Entry i of run r of a track's writer names both in every field (exactly,
// below 2^24).
ProgrammeTrack::Entry trackEntry (int run, int i)
{
    return { -(float) run, (float) i + 0.5f, (float) (run * 100000 + i) };
}

// The track alone, appended to as fast as it goes and cleared before each
// run of entries (after which the writer lets other threads run), short
// runs and runs that fill it in turn, with frames counted after each entry
// (run r counts r + 1 at a time), and copied by a reader as fast as it
// goes, between two looks at the restart count. A copy is whole entries of
// one run from its first, or nothing when a clear came during it; with the
// same count before and after, the entries and the frames are that run's.
// The writer stops once the reader has met enough clears during its copies.
TEST (Threads, TrackCopiesHoldOneProgrammeFromItsStart)
{
    constexpr int kSeconds = ProgrammeTrack::kSeconds;
    const auto lengthOf = [] (int run) { return run % 2 == 0 ? 3000 : kSeconds + 500; };
    ProgrammeTrack track;
    track.prepare();
    const auto firstRestart = track.restartCount() + 1;
    std::atomic<bool> done { false };
    std::atomic<long> copies { 0 }, cutShort { 0 };
    std::string problem;

    // What is wrong with a copy, its frames and the restart count around them.
    const auto check = [&] (const std::vector<ProgrammeTrack::Entry>& got, bool whole, bool full, std::int64_t frames,
                            std::uint64_t restarts, bool sameProgramme) -> std::string {
        if (! whole)
            return got.empty() ? "" : "a copy cut short holds entries";

        if (sameProgramme && restarts < firstRestart)  // before the first run
            return got.empty() && frames == 0 ? "" : "entries or frames before the first run";

        if (sameProgramme)
        {
            const auto run = (int) (restarts - firstRestart);
            const auto counted = (std::int64_t) run + 1;

            if (! got.empty() && (int) -got.front().momentary != run)
                return "run " + std::to_string (-got.front().momentary) + " copied at restart " + std::to_string (restarts);

            if (frames % counted != 0 || frames / counted + 1 < (std::int64_t) got.size() || frames / counted > lengthOf (run))
                return std::to_string (frames) + " frames with " + std::to_string (got.size()) + " entries of run " + std::to_string (run);
        }

        if (got.empty())
            return "";

        const auto run = (int) -got.front().momentary;

        for (size_t i = 0; i < got.size(); ++i)
            if (const auto e = trackEntry (run, (int) i);
                got[i].momentary != e.momentary || got[i].shortTerm != e.shortTerm || got[i].truePeak != e.truePeak)
                return "entry " + std::to_string (i) + " is not entry " + std::to_string (i) + " of run " + std::to_string (run);

        return full == (got.size() == (size_t) kSeconds) ? "" : "full with " + std::to_string (got.size()) + " entries";
    };

    std::thread reader ([&] {
        std::vector<ProgrammeTrack::Entry> got;
        auto full = false;

        takeUntil (done, true, [&] {
            const auto restarts = track.restartCount();
            const auto whole = track.copy (got, full);
            const auto frames = track.frames();
            const auto sameProgramme = track.restartCount() == restarts;
            ++copies;
            cutShort += whole ? 0 : 1;

            if (problem.empty())
                problem = check (got, whole, full, frames, restarts, sameProgramme);
        });
    });

    int run = 0;

    for (; run < 400 && (run < 8 || cutShort < 20 || copies < 200); ++run)
    {
        track.clear();
        std::this_thread::yield();

        for (int i = 0; i < lengthOf (run); ++i)
        {
            track.append (trackEntry (run, i));
            track.addFrames (run + 1);
        }
    }

    done = true;
    reader.join();
    EXPECT_EQ (problem, "");
    EXPECT_GT (cutShort.load(), 0) << copies << " copies in " << run << " runs";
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
        for (int reader : { readerEditor, readerMiniature })
            readers.emplace_back ([&, reader] {
                auto& log = logs[reader];
                takeUntil (done, true, [&] {
                    for (size_t c = 0; c < 3; ++c)
                        if (const auto v = p.published().channels[c].truePeak[reader].exchange (0.0f); v > 0.0f)
                            log.takes[c].push_back (v);

                    // Current values and the other slots are read as a reader would;
                    // the editor's reader switches reset on play as a user might.
                    log.lastCurrent = p.published().channels[2].ppmTypeII.load();
                    p.published().channels[0].vuPeak[reader].exchange (0.0f);
                    (void) p.published().shortTerm.load();
                    (void) (p.published().loudnessRange.load() + p.published().momentaryMax.load() + p.published().shortTermMax.load() + p.published().channels[1].truePeakMax.load());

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
                        p.published().resetRequested = true;  // as the RESET button would, from here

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
                finalLevel = p.published().channels[2].ppmTypeII.load();
            }
        }

        done = true;
        for (auto& t : readers)
            t.join();

        for (int reader : { readerEditor, readerMiniature })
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
