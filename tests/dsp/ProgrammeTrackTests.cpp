// The programme track: the store alone against the entries it was given, and
// the engine's entries, second by second, against the loudness history's
// entries of the same programme (which its own tests check at sample
// resolution), on the pair's road and the surround form, over restarts and
// beyond the history's hour.
#include "ExactLoudness.h"
#include "Signals.h"
#include "dsp/LoudnessHistory.h"
#include "dsp/MeterEngine.h"
#include "dsp/MeterReadings.h"
#include "dsp/ProgrammeTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Entry = ProgrammeTrack::Entry;

constexpr int kSeconds = ProgrammeTrack::kSeconds;

// Entry i names itself in every field (exactly, below 2^23).
Entry entryNamed (int i)
{
    return { -(float) i, (float) i + 0.5f, (float) i * 2.0f };
}

void appendNamed (ProgrammeTrack& track, int first, int n)
{
    for (int i = first; i < first + n; ++i)
        track.append (entryNamed (i));
}

bool operator== (const Entry& a, const Entry& b)
{
    return a.momentary == b.momentary && a.shortTerm == b.shortTerm && a.truePeak == b.truePeak;
}

// What is wrong with entries that should be those named first .. first + n - 1.
std::string checkNamed (const std::vector<Entry>& entries, int first, int n)
{
    if ((int) entries.size() != n)
        return "holds " + std::to_string (entries.size()) + " entries, not " + std::to_string (n);

    for (int k = 0; k < n; ++k)
        if (! (entries[(size_t) k] == entryNamed (first + k)))
            return "position " + std::to_string (k) + " holds another entry than " + std::to_string (first + k);

    return {};
}

struct Copy
{
    bool whole = false, full = false;
    std::vector<Entry> entries;
};

Copy copyOf (const ProgrammeTrack& track)
{
    Copy c;
    c.whole = track.copy (c.entries, c.full);
    return c;
}

// Nothing before prepare; then every entry from the first, until the track
// is full: it keeps its start and says it is full.
TEST (ProgrammeTrack, KeepsTheProgrammeFromItsStartUntilFull)
{
    ProgrammeTrack track;
    track.append (entryNamed (0));
    track.addFrames (480);
    auto c = copyOf (track);
    EXPECT_TRUE (c.whole);
    EXPECT_TRUE (c.entries.empty());

    track.prepare();
    EXPECT_EQ (track.frames(), 0);
    appendNamed (track, 0, 100);
    track.addFrames (4800);
    track.addFrames (480);
    c = copyOf (track);
    EXPECT_TRUE (c.whole);
    EXPECT_FALSE (c.full);
    EXPECT_EQ (checkNamed (c.entries, 0, 100), "");
    EXPECT_EQ (track.frames(), 5280);

    appendNamed (track, 100, kSeconds - 101);
    EXPECT_FALSE (copyOf (track).full);  // one second short

    appendNamed (track, kSeconds - 1, 10);
    c = copyOf (track);
    EXPECT_TRUE (c.whole);
    EXPECT_TRUE (c.full);
    EXPECT_EQ (checkNamed (c.entries, 0, kSeconds), "");
}

// A clear, or a prepare, forgets the programme and its frames, and counts a
// restart; the next programme starts from its own first entry, however full
// the last one was.
TEST (ProgrammeTrack, AClearStartsTheNextProgramme)
{
    const struct
    {
        const char* what;
        int before;
        bool prepareAgain;
    } cases[] {
        { "cleared", 50, false },
        { "cleared when full", kSeconds + 3, false },
        { "prepared again", 50, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProgrammeTrack track;
        track.prepare();
        appendNamed (track, 0, c.before);
        track.addFrames (48000);
        const auto restarts = track.restartCount();

        if (c.prepareAgain)
            track.prepare();
        else
            track.clear();

        EXPECT_EQ (track.restartCount(), restarts + 1);
        EXPECT_EQ (track.frames(), 0);
        auto copy = copyOf (track);
        EXPECT_TRUE (copy.whole);
        EXPECT_FALSE (copy.full);
        EXPECT_TRUE (copy.entries.empty());

        appendNamed (track, 1000, 7);
        track.addFrames (300);
        copy = copyOf (track);
        EXPECT_FALSE (copy.full);
        EXPECT_EQ (checkNamed (copy.entries, 1000, 7), "");
        EXPECT_EQ (track.frames(), 300);
    }
}

// Each whole second's largest momentary and short-term loudness by their
// definition, from the K-weighted energies of every sample since the
// (re)start: the 400 ms and 3 s windows ending at the ten 100 ms updates of
// the second, those that are whole. A second with no whole window has no
// value (-100); quiet ones read below it.
struct SecondLoudness
{
    double momentary, shortTerm;
};

std::vector<SecondLoudness> referenceSeconds (const std::vector<double>& energies, double fs)
{
    const auto block = (size_t) std::lround (0.1 * fs);
    std::vector<double> blocks;

    for (size_t start = 0; start + block <= energies.size(); start += block)
    {
        long double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += energies[i];
        blocks.push_back ((double) sum);
    }

    // The window of n blocks ending with block k (counted from 1), or none.
    const auto window = [&] (size_t k, size_t n) -> std::optional<double> {
        if (k < n)
            return std::nullopt;
        long double sum = 0.0;
        for (size_t b = k - n; b < k; ++b)
            sum += blocks[b];
        return exactLoudness::lufsOf ((double) (sum / (long double) (n * block)));
    };

    const auto largest = [&] (size_t second, size_t n) {
        std::optional<double> most;
        for (size_t k = 10 * second + 1; k <= 10 * second + 10; ++k)
            if (const auto w = window (k, n))
                most = std::max (most.value_or (*w), *w);
        return most.value_or (-100.0);
    };

    std::vector<SecondLoudness> seconds;
    for (size_t second = 0; 10 * second + 10 <= blocks.size(); ++second)
        seconds.push_back ({ largest (second, 4), largest (second, 30) });

    return seconds;
}

// The second under way, as a copy takes it beside the whole ones: nothing
// before its first update, then how far it has come, then, once appended,
// nothing again until the next second's first update; nothing once full,
// and nothing of the last programme after a clear.
TEST (ProgrammeTrack, ACopyTakesTheSecondUnderWay)
{
    ProgrammeTrack track;
    track.prepare();
    const auto unfinishedOf = [&track] {
        std::vector<Entry> entries;
        bool full = false;
        std::optional<Entry> unfinished { entryNamed (99) };
        EXPECT_TRUE (track.copy (entries, full, &unfinished));
        return unfinished;
    };
    const auto is = [] (const std::optional<Entry>& e, int name) { return e.has_value() && *e == entryNamed (name); };

    EXPECT_FALSE (unfinishedOf().has_value()) << "before its first update";
    track.setUnfinished (entryNamed (1));
    EXPECT_TRUE (is (unfinishedOf(), 1));
    track.setUnfinished (entryNamed (2));
    EXPECT_TRUE (is (unfinishedOf(), 2)) << "how far it has come";

    track.append (entryNamed (3));
    EXPECT_FALSE (unfinishedOf().has_value()) << "the next second, before its first update";
    track.setUnfinished (entryNamed (4));
    EXPECT_TRUE (is (unfinishedOf(), 4));

    track.clear();
    EXPECT_FALSE (unfinishedOf().has_value()) << "after a clear";

    appendNamed (track, 0, kSeconds);
    track.setUnfinished (entryNamed (5));
    EXPECT_FALSE (unfinishedOf().has_value()) << "once full";
}

// A host for the engine: its rate, blocks and bus (one or two channels take
// the pair's road, six a 5.1 bus's surround form), and the block before
// which RESET was pressed (-1: none).
struct Host
{
    double fs;
    int blockSize, channels, restartBeforeBlock;
};

// What the engine gave: the track and its frames.
struct Played
{
    Copy track;
    std::int64_t frames = 0, framesSinceRestart = 0;
};

// The host's channels: each the programme's, scaled apart.
std::vector<std::vector<float>> busChannels (const Host& host, const std::vector<float>& programme)
{
    std::vector<std::vector<float>> channels ((size_t) host.channels, programme);
    for (size_t c = 1; c < channels.size(); ++c)
        for (auto& x : channels[c])
            x *= 1.0f - 0.1f * (float) c;

    return channels;
}

const std::vector<double> kWeights51 { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 };

// The programme played as the processor plays it.
Played play (const Host& host, const std::vector<float>& programme)
{
    MeterEngine engine;

    if (host.channels == 6)
        engine.prepareForBus (host.fs, kWeights51);
    else
        engine.prepare (host.fs);

    auto channels = busChannels (host, programme);
    std::vector<const float*> pointers (channels.size());
    Played played;

    for (size_t start = 0, block = 0; start < programme.size(); start += (size_t) host.blockSize, ++block)
    {
        const auto n = (int) std::min (programme.size() - start, (size_t) host.blockSize);

        if ((int) block == host.restartBeforeBlock)
        {
            engine.restart();
            played.framesSinceRestart = 0;
        }

        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;

        const auto measured = host.channels == 6 ? engine.processBus (pointers.data(), 6, n)
                                                 : engine.process (pointers[0], host.channels == 2 ? pointers[1] : nullptr, n);

        if (measured)
            (void) engine.takeSnapshot();

        played.framesSinceRestart += n;
    }

    played.track = copyOf (engine.programmeTrack());
    played.frames = engine.programmeTrack().frames();
    return played;
}

// The K-weighted energy of every sample of the host's bus from the restart
// on, BS.1770-4's weights applied (the filters run from the programme's start).
std::vector<double> energiesSinceRestart (const Host& host, const std::vector<float>& programme)
{
    const auto weights = host.channels == 6 ? kWeights51 : std::vector<double> ((size_t) host.channels, 1.0);
    const auto energies = exactLoudness::kWeightedEnergies (busChannels (host, programme), weights, host.fs);
    const auto restart = host.restartBeforeBlock < 0 ? size_t { 0 } : (size_t) host.restartBeforeBlock * (size_t) host.blockSize;
    return { energies.begin() + (std::ptrdiff_t) restart, energies.end() };
}

// Quiet below "no value" (about -105 LUFS) for 2 s, loud, a step down inside
// the fourth second, a click inside the fifth, then silence: the largest of
// a second is not its last, nor its first.
std::vector<float> steppedProgramme (double fs)
{
    auto x = signals::noise ((size_t) (fs * 6.5), 21u);

    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto t = (double) i / fs;
        x[i] *= t < 2.0 ? 3e-6f : (t < 3.45 ? 0.3f : (t < 5.0 ? 0.03f : 0.0f));
    }

    x[(size_t) (fs * 4.52)] = 0.9f;
    return x;
}

// Each entry holds its second's largest momentary and short-term loudness
// (against their definition) and true peak (over every channel), from the
// restart on; the track counts the frames handed since then, and the part of
// a second before the restart is the old programme's.
TEST (ProgrammeTrack, EngineEntriesAreEachSecondsLargest)
{
    const Host hosts[] {
        { 48000, 512, 2, -1 },
        { 44100, 61, 1, -1 },
        { 48000, 480, 6, -1 },
        { 48000, 512, 2, 127 },
        { 96000, 4096, 2, 20 },
        { 48000, 480, 6, 215 },
    };

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (testing::Message() << host.fs << " Hz, blocks of " << host.blockSize << ", " << host.channels
                                         << " channel(s), restart before block " << host.restartBeforeBlock);
        const auto programme = steppedProgramme (host.fs);
        const auto played = play (host, programme);
        const auto expected = referenceSeconds (energiesSinceRestart (host, programme), host.fs);

        ASSERT_GE (expected.size(), host.restartBeforeBlock < 0 ? 6u : 3u);
        EXPECT_TRUE (played.track.whole);
        EXPECT_FALSE (played.track.full);
        ASSERT_EQ (played.track.entries.size(), expected.size());

        for (size_t s = 0; s < expected.size(); ++s)
        {
            EXPECT_NEAR (played.track.entries[s].momentary, expected[s].momentary, 0.01) << "second " << s;
            EXPECT_NEAR (played.track.entries[s].shortTerm, expected[s].shortTerm, 0.01) << "second " << s;
        }

        EXPECT_EQ (played.frames, played.framesSinceRestart);
    }

    // The programme is what the entries say: from about -105 LUFS, below "no
    // value", to the click's second.
    const auto played = play (hosts[0], steppedProgramme (hosts[0].fs));
    EXPECT_LT (played.track.entries[0].momentary, -100.0f);
    EXPECT_GT (played.track.entries[0].momentary, -110.0f);
    EXPECT_GT (played.track.entries[4].truePeak, 0.85f);
    EXPECT_LT (played.track.entries[3].truePeak, 0.85f);
}

// Seventy minutes, longer than the history keeps: the track holds every
// second from the first.
TEST (ProgrammeTrack, AProgrammeLongerThanTheHistoryStaysWholeFromItsStart)
{
    constexpr double fs = 3600.0;  // a low rate, so that the hour runs quickly, above the K-weighting's 3.4 kHz
    constexpr int seconds = 70 * 60;
    static_assert (seconds * LoudnessHistory::kEntriesPerSecond > LoudnessHistory::kCapacity);

    auto programme = signals::noise ((size_t) fs * seconds, 22u);
    for (size_t i = 0; i < programme.size(); ++i)
        programme[i] *= 0.01f * (float) (1 + (i / (size_t) fs) % 37);  // a level of its own each second

    const Host host { fs, 1800, 1, -1 };
    const auto played = play (host, programme);
    const auto expected = referenceSeconds (energiesSinceRestart (host, programme), fs);

    ASSERT_EQ (expected.size(), (size_t) seconds);
    EXPECT_TRUE (played.track.whole);
    ASSERT_EQ (played.track.entries.size(), expected.size());
    auto differing = 0;
    for (size_t s = 0; s < expected.size(); ++s)
        differing += std::abs (played.track.entries[s].momentary - expected[s].momentary) > 0.01
                || std::abs (played.track.entries[s].shortTerm - expected[s].shortTerm) > 0.01
            ? 1
            : 0;
    EXPECT_EQ (differing, 0) << "seconds whose loudness is not their windows' largest";
    EXPECT_EQ (played.frames, (std::int64_t) programme.size());
    EXPECT_GT (played.track.entries[36].momentary, played.track.entries[0].momentary + 25.0f);  // 31 dB louder
}
}  // namespace
