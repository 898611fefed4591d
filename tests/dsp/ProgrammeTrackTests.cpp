// The programme track: the store alone against the entries it was given, and
// the engine's entries, second by second, against the loudness history's
// entries of the same programme (which its own tests check at sample
// resolution), on the pair's road and the surround form, over restarts and
// beyond the history's hour.
#include "Signals.h"
#include "dsp/LoudnessHistory.h"
#include "dsp/MeterEngine.h"
#include "dsp/MeterReadings.h"
#include "dsp/ProgrammeTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// The history's entries of a programme, each second's ten folded into one:
// the largest of each field, where a loudness with no value gives way to
// any that has one (quiet programme reads below it).
std::vector<Entry> secondsOf (const std::vector<LoudnessHistory::Entry>& updates)
{
    const auto larger = [] (float a, float b) { return a == kNoLoudness ? b : (b == kNoLoudness ? a : std::max (a, b)); };
    std::vector<Entry> seconds;

    for (size_t first = 0; first + LoudnessHistory::kEntriesPerSecond <= updates.size(); first += LoudnessHistory::kEntriesPerSecond)
    {
        auto s = updates[first];

        for (size_t u = first + 1; u < first + LoudnessHistory::kEntriesPerSecond; ++u)
            s = { larger (s.momentary, updates[u].momentary), larger (s.shortTerm, updates[u].shortTerm),
                  std::max (s.truePeak, updates[u].truePeak) };

        seconds.push_back (s);
    }

    return seconds;
}

// A host for the engine: its rate, blocks and bus (one or two channels take
// the pair's road, six a 5.1 bus's surround form), and the block before
// which RESET was pressed (-1: none).
struct Host
{
    double fs;
    int blockSize, channels, restartBeforeBlock;
};

// What the engine gave: every history entry since the last restart (read
// after each block, so that none is lost), the track and its frames.
struct Played
{
    std::vector<LoudnessHistory::Entry> updates;
    Copy track;
    std::int64_t frames = 0, framesSinceRestart = 0;
};

// The programme's channels, played as the processor plays them; each
// channel is the first one, scaled apart.
Played play (const Host& host, const std::vector<float>& programme)
{
    MeterEngine engine;
    const std::vector<double> weights51 { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 };

    if (host.channels == 6)
        engine.prepareForBus (host.fs, weights51);
    else
        engine.prepare (host.fs);

    std::vector<std::vector<float>> channels ((size_t) host.channels, programme);
    for (size_t c = 1; c < channels.size(); ++c)
        for (auto& x : channels[c])
            x *= 1.0f - 0.1f * (float) c;

    std::vector<const float*> pointers (channels.size());
    LoudnessHistory::Cursor cursor;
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

        engine.loudnessHistory().readSince (cursor, played.updates);
        played.framesSinceRestart += n;
    }

    played.track = copyOf (engine.programmeTrack());
    played.frames = engine.programmeTrack().frames();
    return played;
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
// and true peak (over every channel), from the restart on; the track counts
// the frames handed since then, and the part of a second before the restart
// is the old programme's.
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
        const auto expected = secondsOf (played.updates);

        ASSERT_GE (expected.size(), host.restartBeforeBlock < 0 ? 6u : 3u);
        EXPECT_TRUE (played.track.whole);
        EXPECT_FALSE (played.track.full);
        ASSERT_EQ (played.track.entries.size(), expected.size());

        for (size_t s = 0; s < expected.size(); ++s)
        {
            EXPECT_EQ (played.track.entries[s].momentary, expected[s].momentary) << "second " << s;
            EXPECT_EQ (played.track.entries[s].shortTerm, expected[s].shortTerm) << "second " << s;
            EXPECT_EQ (played.track.entries[s].truePeak, expected[s].truePeak) << "second " << s;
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
// second from the first, as the history gave them while they came.
TEST (ProgrammeTrack, AProgrammeLongerThanTheHistoryStaysWholeFromItsStart)
{
    constexpr double fs = 3600.0;  // a low rate, so that the hour runs quickly, above the K-weighting's 3.4 kHz
    constexpr int seconds = 70 * 60;
    static_assert (seconds * LoudnessHistory::kEntriesPerSecond > LoudnessHistory::kCapacity);

    auto programme = signals::noise ((size_t) fs * seconds, 22u);
    for (size_t i = 0; i < programme.size(); ++i)
        programme[i] *= 0.01f * (float) (1 + (i / (size_t) fs) % 37);  // a level of its own each second

    const auto played = play ({ fs, 1800, 1, -1 }, programme);
    const auto expected = secondsOf (played.updates);

    ASSERT_EQ (expected.size(), (size_t) seconds);
    EXPECT_TRUE (played.track.whole);
    ASSERT_EQ (played.track.entries.size(), expected.size());
    EXPECT_TRUE (std::equal (expected.begin(), expected.end(), played.track.entries.begin(),
                             [] (const Entry& a, const Entry& b) { return a == b; }));
    EXPECT_EQ (played.frames, (std::int64_t) programme.size());
    EXPECT_GT (played.track.entries[36].momentary, played.track.entries[0].momentary + 25.0f);  // 31 dB louder
}
}  // namespace
