// The loudness history: the ring alone against the entries it was given, and
// the engine's entries against its loudness and true peak at each 100 ms update.
#include "MeterEngineHarness.h"
#include "Signals.h"
#include "dsp/LoudnessHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Entry = LoudnessHistory::Entry;

// Entry i names itself in every field, so a reader can tell which it got and
// whether it is whole.
Entry entryNamed (int i)
{
    return { -(float) i, (float) i + 0.5f, (float) i * 2.0f };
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
            return "entry " + std::to_string (k) + " is not entry " + std::to_string (first + k);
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

    for (int i = 0; i < 25; ++i)
        history.append (entryNamed (i));

    EXPECT_FALSE (history.readSince (a, seenA));  // a new reader starts from what is there
    EXPECT_EQ (checkNamed (seenA, 0, 25), "");

    for (int i = 25; i < 40; ++i)
        history.append (entryNamed (i));

    EXPECT_TRUE (history.readSince (a, seenA));
    EXPECT_EQ (checkNamed (seenA, 0, 40), "");
    EXPECT_TRUE (history.readSince (a, seenA));  // nothing new
    EXPECT_EQ (seenA.size(), 40u);

    // Each reader keeps its own place.
    EXPECT_FALSE (history.readSince (b, seenB));
    EXPECT_EQ (checkNamed (seenB, 0, 40), "");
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
    EXPECT_EQ (entries[29].momentary, -100.0f);  // silence
}
}  // namespace
