// The loudness history: the ring alone against the entries it was given, and
// the engine's entries against its loudness and true peak at each 100 ms update.
#include "MeterEngineHarness.h"
#include "Signals.h"
#include "dsp/LoudnessHistory.h"
#include "dsp/LoudnessMeter.h"
#include "dsp/MeterReadings.h"
#include "dsp/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Entry = LoudnessHistory::Entry;

constexpr int kCapacity = LoudnessHistory::kCapacity;

// Entry i names itself in every field, so a reader can tell which it got and
// whether it is whole.
Entry entryNamed (int i)
{
    return { -(float) i, (float) i + 0.5f, (float) i * 2.0f };
}

void appendNamed (LoudnessHistory& history, int first, int n)
{
    for (int i = first; i < first + n; ++i)
        history.append (entryNamed (i));
}

// What is wrong with entries that should be those named first .. first + n - 1.
std::string checkNamed (const std::vector<Entry>& entries, int first, int n)
{
    if ((int) entries.size() != n)
        return "holds " + std::to_string (entries.size()) + " entries, not " + std::to_string (n);

    for (int k = 0; k < n; ++k)
    {
        const auto expected = entryNamed (first + k);
        const auto& e = entries[(size_t) k];

        if (e.momentary != expected.momentary || e.shortTerm != expected.shortTerm || e.truePeak != expected.truePeak)
            return "position " + std::to_string (k) + " holds another entry than " + std::to_string (first + k);
    }

    return {};
}

// A reader gets everything first, then only what is new, in order, once.
TEST (LoudnessHistory, ReadersGetWhatIsNewInOrder)
{
    LoudnessHistory history;
    history.prepare();
    LoudnessHistory::Cursor a, b;
    std::vector<Entry> seenA, seenB;
    appendNamed (history, 0, 25);

    EXPECT_FALSE (history.readSince (a, seenA));  // a new reader starts from what is there
    EXPECT_EQ (checkNamed (seenA, 0, 25), "");

    appendNamed (history, 25, 15);
    EXPECT_TRUE (history.readSince (a, seenA));
    EXPECT_EQ (checkNamed (seenA, 0, 40), "");
    EXPECT_TRUE (history.readSince (a, seenA));  // nothing new
    EXPECT_EQ (seenA.size(), 40u);

    // Each reader keeps its own place.
    EXPECT_FALSE (history.readSince (b, seenB));
    EXPECT_EQ (checkNamed (seenB, 0, 40), "");
}

// A reader that has read `before` entries comes back after something
// happened and `after` more were appended: it goes on where it stood, or
// starts again with exactly what the history holds.
TEST (LoudnessHistory, ReadersGoOnOrStartAgainWithWhatIsThere)
{
    enum class Meanwhile
    {
        nothing,
        clear,
        prepare
    };

    const struct
    {
        const char* what;
        int before;
        Meanwhile meanwhile;
        int after;
        bool goesOn;
        int firstHeld, held;  // the entries the reader then holds
    } cases[] {
        { "a step across the ring's end", kCapacity - 3, Meanwhile::nothing, 10, true, 0, kCapacity + 7 },
        { "a whole ring behind", 100, Meanwhile::nothing, kCapacity, true, 0, kCapacity + 100 },
        { "one more than the ring behind", 100, Meanwhile::nothing, kCapacity + 1, false, 101, kCapacity },
        { "many rings behind", 100, Meanwhile::nothing, 3 * kCapacity + 17, false, 2 * kCapacity + 117, kCapacity },
        { "cleared", 100, Meanwhile::clear, 30, false, 100, 30 },
        { "cleared, nothing since", 100, Meanwhile::clear, 0, false, 100, 0 },
        { "cleared, then more than it had read", 100, Meanwhile::clear, 130, false, 100, 130 },
        { "prepared again", 100, Meanwhile::prepare, 30, false, 100, 30 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LoudnessHistory history;
        history.prepare();
        LoudnessHistory::Cursor cursor;
        std::vector<Entry> seen;
        appendNamed (history, 0, c.before);
        history.readSince (cursor, seen);

        if (c.meanwhile == Meanwhile::clear)
            history.clear();
        else if (c.meanwhile == Meanwhile::prepare)
            history.prepare();

        appendNamed (history, c.before, c.after);
        EXPECT_EQ (history.readSince (cursor, seen), c.goesOn);
        EXPECT_EQ (checkNamed (seen, c.firstHeld, c.held), "");

        // Then it goes on from there.
        appendNamed (history, c.before + c.after, 2);
        seen.clear();
        EXPECT_TRUE (history.readSince (cursor, seen));
        EXPECT_EQ (checkNamed (seen, c.before + c.after, 2), "");
    }
}

// With host blocks of exactly 100 ms, each block brings one update: its
// entry holds the momentary and short-term loudness read after the block.
TEST (LoudnessHistory, EngineAppendsEachUpdatesReadings)
{
    constexpr int update = 4800;
    harness::EngineUnderTest e (48000.0);
    auto left = signals::noise (update * 40, 5u), right = signals::noise (update * 40, 6u);

    // Steps of loudness, and silence, so that the values move.
    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto gain = i / (update * 10) == 2 ? 0.0f : 0.05f * (float) (1 + i / (update * 7));
        left[i] *= gain;
        right[i] *= gain;
    }

    LoudnessHistory::Cursor cursor;
    std::vector<Entry> entries;

    for (size_t start = 0; start < left.size(); start += update)
    {
        e.block (left.data() + start, right.data() + start, update);
        e.history().readSince (cursor, entries);
        ASSERT_EQ (entries.size(), start / update + 1);
        EXPECT_EQ (entries.back().momentary, (float) e.loudness().momentary) << start;
        EXPECT_EQ (entries.back().shortTerm, (float) e.loudness().shortTerm) << start;
    }

    EXPECT_EQ (entries[2].momentary, -100.0f);   // too little audio yet
    EXPECT_EQ (entries[28].shortTerm, -100.0f);  // likewise, until 3 s are measured
    EXPECT_GT (entries[29].shortTerm, -100.0f);
    EXPECT_EQ (entries[29].momentary, -100.0f);  // silence
}

// Everything the engine's history holds, as a new reader gets it.
std::vector<Entry> entriesOf (const harness::EngineUnderTest& e)
{
    LoudnessHistory::Cursor cursor;
    std::vector<Entry> entries;
    e.history().readSince (cursor, entries);
    return entries;
}

// A programme whose loudness steps every second (silence the third), with
// clicks of their own heights in L or R around the 100 ms boundaries and the
// detector's delay after them, so that a true peak put into the wrong entry shows.
struct Programme
{
    std::vector<float> left, right;  // right empty: a single channel
};

Programme clickedProgramme (double fs, bool stereo, double seconds)
{
    const auto n = (size_t) (fs * seconds);
    Programme p { signals::noise (n, 7u), stereo ? signals::noise (n, 8u) : std::vector<float> {} };
    const auto update = (long) std::lround (fs * 0.1);
    dsp::TruePeakDetector detector;
    detector.prepare (fs);
    const long delay = detector.delaySamples();
    const long offsets[] { -1, 0, 1, delay - 1, delay, delay + 1, update / 2 };  // from a boundary

    for (auto* channel : { &p.left, &p.right })
        for (size_t i = 0; i < channel->size(); ++i)
            (*channel)[i] *= i / (size_t) fs == 2 ? 0.0f : 0.03f * (float) (1 + i / (size_t) fs);

    for (long u = 1, k = 0; (u + 1) * update < (long) n; u += 2, ++k)
    {
        auto& channel = stereo && k % 2 == 1 ? p.right : p.left;
        channel[(size_t) (u * update + offsets[k % (long) std::size (offsets)])] = 0.5f + 0.01f * (float) (k % 40);
    }

    return p;
}

// What the history must hold, update by update, at sample resolution: the
// engine's loudness meter stepped one sample at a time (in published form:
// below 3.4 kHz the K-weighting runs away beyond float range), and the largest
// estimate that the true-peak detector's one-sample path gives for L and R
// while it takes the samples of each 100 ms.
std::vector<Entry> expectedEntries (double fs, const Programme& p)
{
    LoudnessMeter meter;
    meter.prepare (fs);
    meter.clear();
    std::array<dsp::TruePeakDetector, 2> detectors;
    for (auto& d : detectors)
        d.prepare (fs);

    const auto stereo = ! p.right.empty();
    std::vector<Entry> entries;
    auto peak = 0.0f;

    for (size_t i = 0; i < p.left.size(); ++i)
    {
        peak = std::max (peak, detectors[0].process (p.left[i]));
        if (stereo)
            peak = std::max (peak, detectors[1].process (p.right[i]));

        const auto updates = meter.blocksMeasured();
        meter.step (p.left[i], stereo ? p.right[i] : 0.0);

        if (meter.blocksMeasured() != updates)
        {
            entries.push_back ({ toPublished (meter.momentary(), kNoLoudness), toPublished (meter.shortTerm(), kNoLoudness), peak });
            peak = 0.0f;
        }
    }

    return entries;
}

// At rates where a batch holds several updates, with host blocks shorter and
// longer than a batch, stereo and single channel.
TEST (LoudnessHistory, EntriesAreEachUpdatesLoudnessAndTruePeak)
{
    const struct
    {
        double fs;
        int blockSize;
        bool stereo;
    } hosts[] {
        { 48000, 512, true },
        { 44100, 61, true },
        { 192000, 4096, true },
        { 48000, 32, false },
        { 2000, 1000, false },
        { 2000, 3, true },
    };

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (testing::Message() << host.fs << " Hz, blocks of " << host.blockSize << (host.stereo ? ", stereo" : ", one channel"));
        const auto programme = clickedProgramme (host.fs, host.stereo, 4.3);
        const auto expected = expectedEntries (host.fs, programme);
        harness::EngineUnderTest e (host.fs);
        e.play (programme.left, programme.right, host.blockSize);
        e.release();
        const auto entries = entriesOf (e);

        ASSERT_EQ (entries.size(), expected.size());
        ASSERT_EQ (entries.size(), 43u);

        for (size_t u = 0; u < entries.size(); ++u)
        {
            EXPECT_EQ (entries[u].momentary, expected[u].momentary) << "update " << u;
            EXPECT_EQ (entries[u].shortTerm, expected[u].shortTerm) << "update " << u;
            EXPECT_NEAR (entries[u].truePeak, expected[u].truePeak, 1e-6f) << "update " << u;
        }
    }
}

// A restart (RESET, reset on play) and a prepare at another rate clear the
// history; a reader holding a cursor starts again. After a restart the
// updates count from its first sample, and a click just before it, whose
// estimates the detector gives after it, is not in the first entry: that
// holds the largest true peak since the restart, as the maximum does.
TEST (LoudnessHistory, RestartAndPrepareStartItOver)
{
    constexpr double fs = 48000;
    harness::EngineUnderTest e (fs);
    LoudnessHistory::Cursor cursor;
    std::vector<Entry> seen;
    auto before = signals::noise (53000, 3u);  // 11 updates and a part
    for (auto& x : before)
        x *= 0.1f;
    before.back() = 1.0f;
    e.play (before, before, 1000);
    e.history().readSince (cursor, seen);
    ASSERT_EQ (seen.size(), 11u);

    auto after = signals::noise (4800 * 5, 4u);
    for (auto& x : after)
        x *= 0.1f;

    e.restartWithNextBlock();
    e.block (after.data(), after.data(), 4800);
    const auto truePeakSinceRestart = e.truePeakMax (2);
    e.block (after.data() + 4800, after.data() + 4800, (int) after.size() - 4800);
    EXPECT_FALSE (e.history().readSince (cursor, seen));
    ASSERT_EQ (seen.size(), 5u);
    EXPECT_EQ (seen[0].truePeak, (float) truePeakSinceRestart);
    EXPECT_LT (seen[0].truePeak, 0.5f);
    EXPECT_EQ (seen[2].momentary, -100.0f);  // too little audio since the restart
    EXPECT_GT (seen[3].momentary, -40.0f);

    e.prepare (44100);
    e.play (after, after, 512);
    EXPECT_FALSE (e.history().readSince (cursor, seen));
    EXPECT_EQ (seen.size(), after.size() / 4410);
}

// Samples that are not numbers or infinite read as silence, huge ones are
// measured; below 3.4 kHz the K-weighting runs away. Every entry stays finite.
TEST (LoudnessHistory, BadInputLeavesEveryEntryFinite)
{
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), 1e30f };

    for (const auto fs : { 48000.0, 2000.0 })
    {
        SCOPED_TRACE (fs);
        harness::EngineUnderTest e (fs);
        auto x = signals::noise ((size_t) fs * 4, 9u);

        for (size_t i = 0; i < x.size(); ++i)
            if (i % 997 < 300)
                x[i] = values[(i / 997) % std::size (values)];

        e.play (x, x, 512);
        const auto entries = entriesOf (e);
        ASSERT_EQ (entries.size(), 40u);

        for (size_t u = 0; u < entries.size(); ++u)
        {
            EXPECT_TRUE (std::isfinite (entries[u].momentary) && std::isfinite (entries[u].shortTerm)) << u;
            EXPECT_TRUE (std::isfinite (entries[u].truePeak) && entries[u].truePeak >= 0.0f) << u;
        }
    }
}
}  // namespace
