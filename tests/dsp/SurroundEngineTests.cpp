// The engine's live road for a bus of three to eight channels
// (prepareForBus, processBus): the programme's loudness over every channel
// with its weight against BS.1770-4 worked out here at sample resolution,
// each channel's levels and true peak, the programme's true peak, and what
// the host may hand it.
#include "ExactLoudness.h"
#include "Signals.h"
#include "dsp/MeterEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Channels = std::vector<std::vector<float>>;

constexpr double fs = 48000.0;
const std::vector<double> weights51 { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 };            // L R C LFE Ls Rs
const std::vector<double> weights71 { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41, 1.0, 1.0 };  // L R C LFE Ls Rs (side) Lb Rb (rear)

// A MeterEngine prepared for a bus, fed host blocks of every channel through
// processBus and read after each block that measured something, as the
// processor does.
class BusUnderTest
{
public:
    explicit BusUnderTest (const std::vector<double>& weights) { engine.prepareForBus (fs, weights); }

    // Plays the channels in host blocks; handed < 0: all of them.
    // afterBlock (frames played) is called after each block.
    template <typename AfterBlock>
    void play (const Channels& x, int blockSize, int handed, AfterBlock&& afterBlock)
    {
        handed = handed < 0 ? (int) x.size() : handed;
        std::vector<const float*> pointers ((size_t) handed);

        for (size_t start = 0; start < x[0].size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min (x[0].size() - start, (size_t) blockSize);

            for (size_t c = 0; c < pointers.size(); ++c)
                pointers[c] = x[c].data() + start;

            if (engine.processBus (pointers.data(), handed, n))
                readings = engine.takeSnapshot();

            afterBlock (start + (size_t) n);
        }
    }

    void play (const Channels& x, int blockSize = 512, int handed = -1)
    {
        play (x, blockSize, handed, [] (size_t) {});
    }

    MeterEngine engine;
    MeterEngine::Snapshot readings;
};

// Noise in every channel, each its own, at its own level, loud for the
// first half and 12 dB quieter in the second, so that the range has
// something to measure; the LFE a low tone.
Channels programme (size_t numChannels, double seconds)
{
    Channels x;

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto channel = c == 3 ? signals::sine (fs, 50.0, 0.5, seconds) : signals::noise ((size_t) (fs * seconds), (unsigned) c + 3);
        const auto gain = 0.05 + 0.04 * (double) c;

        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = (float) (channel[i] * gain * (i < channel.size() / 2 ? 1.0 : 0.25));

        x.push_back (std::move (channel));
    }

    return x;
}

// The same programme scaled so that BS.1770-4 gives it -23 LUFS with the weights.
Channels at23Lufs (Channels x, const std::vector<double>& weights)
{
    const auto integrated = exactLoudness::gatedMeasures (exactLoudness::kWeightedEnergies (x, weights, fs), fs).integrated;
    const auto gain = signals::fromDb (-23.0 - integrated);

    for (auto& channel : x)
        for (auto& v : channel)
            v = (float) (v * gain);

    return x;
}

// The engine's loudness against the reference with the reference's own
// weights; the engine is given enginesWeights. A case whose weights differ
// must fail the reference: the comparison sees the weights.
TEST (SurroundEngine, LoudnessOfTheWeightedChannelsIsBs1770)
{
    struct Case
    {
        std::string name;
        std::vector<double> referenceWeights, engineWeights;
        bool matches;
    };

    const std::vector<Case> cases {
        { "5.1", weights51, weights51, true },
        { "7.1", weights71, weights71, true },
        { "discrete 6 channels", std::vector (6, 1.0), std::vector (6, 1.0), true },
        { "5.1 with its surround pair weighted 1.0", weights51, { 1.0, 1.0, 1.0, 0.0, 1.0, 1.0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto x = at23Lufs (programme (c.referenceWeights.size(), 12.0), c.referenceWeights);
        const auto energies = exactLoudness::kWeightedEnergies (x, c.referenceWeights, fs);
        exactLoudness::ExactWindows windows (energies, fs);
        BusUnderTest bus (c.engineWeights);
        bus.play (x, 512, -1, [&] (size_t played) { windows.measureTo (played); });

        const auto exact = exactLoudness::gatedMeasures (energies, fs);
        const auto& m = bus.readings.loudness;
        const auto within = [&] (double reading, double lowest, double highest) {
            return reading >= lowest - 0.01 && reading <= highest + 0.01;
        };

        // The maxima lie between the largest window ending every 2.5 ms and
        // the largest ending at any sample.
        const auto matches = std::abs (m.integrated - exact.integrated) <= 0.05 && std::abs (m.range - exact.range) <= 0.1
            && within (m.momentaryMax, exactLoudness::lufsOf (windows.momentary.onSteps),
                       exactLoudness::lufsOf (windows.momentary.anywhere))
            && within (m.shortTermMax, exactLoudness::lufsOf (windows.shortTerm.onSteps),
                       exactLoudness::lufsOf (windows.shortTerm.anywhere));

        EXPECT_EQ (matches, c.matches) << "integrated " << m.integrated << " (" << exact.integrated << "), range " << m.range << " ("
                                       << exact.range << "), maximum momentary " << m.momentaryMax << " ("
                                       << exactLoudness::lufsOf (windows.momentary.anywhere) << "), maximum short-term "
                                       << m.shortTermMax << " (" << exactLoudness::lufsOf (windows.shortTerm.anywhere) << ")";

        if (c.matches)
        {
            EXPECT_NEAR (exact.integrated, -23.0, 0.001);
            EXPECT_NEAR (exact.range, 12.0, 1.0);  // the programme's two halves
        }
    }
}

// Weighted 0, the LFE leaves every loudness value as it was, to the bit,
// however loud; its own levels and true peak are still measured.
TEST (SurroundEngine, TheLfeDoesNotMoveTheLoudness)
{
    auto x = programme (6, 5.0);
    BusUnderTest quiet (weights51), loud (weights51);
    x[3].assign (x[3].size(), 0.0f);
    quiet.play (x);
    x[3] = signals::sine (fs, 60.0, 1.0, 5.0);
    loud.play (x);

    const auto &q = quiet.readings.loudness, &l = loud.readings.loudness;
    EXPECT_EQ (l.momentary, q.momentary);
    EXPECT_EQ (l.shortTerm, q.shortTerm);
    EXPECT_EQ (l.integrated, q.integrated);
    EXPECT_EQ (l.momentaryMax, q.momentaryMax);
    EXPECT_EQ (l.shortTermMax, q.shortTermMax);
    EXPECT_GT (q.integrated, -40.0);
    EXPECT_NEAR (loud.readings.channelTruePeakMax[3], 1.0, 0.001);
    EXPECT_GT (loud.readings.channelLevels[3].needle, 0.5);
}

// Each bus channel reads, to the bit and after every block, what a single
// channel measured on the mono road reads: needle, followers, their block
// maxima, the block's true peak and the largest since a restart (which
// counts the estimates from the restart on, with the audio before it as the
// detectors' context). M holds the programme's true peak, the largest of
// the channels' (its history entries too), and L and R nothing.
TEST (SurroundEngine, EachChannelIsMeasuredAsASingleChannelIs)
{
    const auto seconds = 3.0;
    auto x = programme (6, seconds);
    x[2] = signals::sine (fs, 12000.0, 0.9, seconds, 45.0);  // inter-sample peaks in C

    for (auto& v : x[4])  // a burst on Ls before the restart
        v = &v - x[4].data() < 24000 ? v * 8.0f : v;

    constexpr int blockSize = 100, restartAfterBlock = 300;
    BusUnderTest bus (weights51);
    std::vector<MeterEngine> singles (x.size());
    std::vector<MeterEngine::Snapshot> singleReadings (x.size());

    for (auto& e : singles)
        e.prepare (fs);

    for (int b = 0; (size_t) (b * blockSize) < x[0].size(); ++b)
    {
        const auto start = (size_t) (b * blockSize);
        const auto restart = b == restartAfterBlock;
        std::vector<const float*> pointers;

        for (size_t c = 0; c < x.size(); ++c)
        {
            pointers.push_back (x[c].data() + start);

            if (restart)
                singles[c].restart();

            if (singles[c].process (pointers.back(), nullptr, blockSize) || restart)
                singleReadings[c] = singles[c].takeSnapshot();
        }

        if (restart)
            bus.engine.restart();

        if (bus.engine.processBus (pointers.data(), (int) pointers.size(), blockSize) || restart)
            bus.readings = bus.engine.takeSnapshot();

        const auto& r = bus.readings;
        auto blockPeak = 0.0, largest = 0.0;

        for (size_t c = 0; c < x.size(); ++c)
        {
            const auto &mine = r.channelLevels[c], &single = singleReadings[c].levels[0];
            ASSERT_EQ (mine.needle, single.needle) << "channel " << c << ", block " << b;
            ASSERT_EQ (mine.needleMax, single.needleMax) << "channel " << c << ", block " << b;
            ASSERT_EQ (mine.ppmTypeI, single.ppmTypeI) << "channel " << c << ", block " << b;
            ASSERT_EQ (mine.ppmTypeIIMax, single.ppmTypeIIMax) << "channel " << c << ", block " << b;
            ASSERT_EQ (mine.ppmTypeIMax, single.ppmTypeIMax) << "channel " << c << ", block " << b;
            ASSERT_EQ (mine.truePeakMax, single.truePeakMax) << "channel " << c << ", block " << b;
            ASSERT_EQ (r.channelTruePeakMax[c], singleReadings[c].truePeakMax[0]) << "channel " << c << ", block " << b;
            blockPeak = std::max (blockPeak, mine.truePeakMax);
            largest = std::max (largest, r.channelTruePeakMax[c]);
        }

        ASSERT_EQ (r.levels[2].truePeakMax, blockPeak) << "block " << b;
        ASSERT_EQ (r.truePeakMax[2], largest) << "block " << b;

        for (size_t c : { 0u, 1u })
            ASSERT_EQ (r.levels[c].needle + r.levels[c].truePeakMax + r.truePeakMax[c], 0.0);
    }

    // Since the restart C's inter-sample peak (0.9, its samples 0.64) is the
    // programme's largest, not the burst before it; the history's entries
    // are the largest of the channels' own.
    EXPECT_NEAR (bus.readings.truePeakMax[2], 0.9, 0.005);
    EXPECT_EQ (bus.readings.truePeakMax[2], bus.readings.channelTruePeakMax[2]);
    EXPECT_GT (singleReadings[4].levels[0].needleMax, 0.0);

    LoudnessHistory::Cursor busCursor;
    std::vector<LoudnessHistory::Entry> busEntries;
    bus.engine.loudnessHistory().readSince (busCursor, busEntries);
    ASSERT_GE (busEntries.size(), 20u);  // since the restart

    for (size_t e = 0; e < busEntries.size(); ++e)
    {
        auto largestEntry = 0.0f;

        for (auto& single : singles)
        {
            LoudnessHistory::Cursor cursor;
            std::vector<LoudnessHistory::Entry> entries;
            single.loudnessHistory().readSince (cursor, entries);
            largestEntry = std::max (largestEntry, entries.at (e).truePeak);
        }

        EXPECT_EQ (busEntries[e].truePeak, largestEntry) << "entry " << e;
    }
}

// A host may hand fewer channels than the bus has (the rest read as
// silence, and nothing past the pointers handed is read) or more (left out);
// samples that are not finite read as silence on their channel alone.
TEST (SurroundEngine, WhatTheHostHandsIsMeasuredAndNothingElse)
{
    const auto x = programme (6, 2.0);
    constexpr auto inf = std::numeric_limits<float>::infinity();

    auto firstTwo = x;
    for (size_t c = 2; c < firstTwo.size(); ++c)
        firstTwo[c].assign (x[c].size(), 0.0f);

    auto badLs = x;
    for (size_t i = 0; i < badLs[4].size(); ++i)
        badLs[4][i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : (i % 3 == 1 ? inf : -inf);

    auto silentLs = x;
    silentLs[4].assign (x[4].size(), 0.0f);

    auto eight = x;
    eight.push_back (signals::sine (fs, 1000.0, 1.0, 2.0));
    eight.push_back (eight.back());

    struct Case
    {
        std::string name;
        const Channels& handed;
        int count;
        const Channels& meansTheSameAs;
    };

    for (const auto& c : { Case { "two of six channels", x, 2, firstTwo }, Case { "eight channels to six", eight, 8, x },
                           Case { "Ls not a number or infinite", badLs, 6, silentLs } })
    {
        SCOPED_TRACE (c.name);
        BusUnderTest handed (weights51), expected (weights51);
        handed.play (c.handed, 333, c.count);
        expected.play (c.meansTheSameAs, 333);
        const auto &a = handed.readings, &b = expected.readings;

        EXPECT_EQ (a.loudness.integrated, b.loudness.integrated);
        EXPECT_EQ (a.loudness.momentary, b.loudness.momentary);
        EXPECT_EQ (a.truePeakMax[2], b.truePeakMax[2]);

        for (size_t ch = 0; ch < 6; ++ch)
        {
            EXPECT_EQ (a.channelLevels[ch].needle, b.channelLevels[ch].needle) << ch;
            EXPECT_EQ (a.channelLevels[ch].ppmTypeII, b.channelLevels[ch].ppmTypeII) << ch;
            EXPECT_EQ (a.channelTruePeakMax[ch], b.channelTruePeakMax[ch]) << ch;
        }

        EXPECT_GT (a.loudness.integrated, -60.0);
    }
}

// A prepare for another layout forgets everything measured; a pair weighted
// 1.0 after a surround bus measures as a fresh pair does, to the bit.
TEST (SurroundEngine, ANewLayoutForgetsEverything)
{
    BusUnderTest bus (weights71);
    bus.play (programme (8, 4.0));
    ASSERT_GT (bus.readings.loudness.integrated, -40.0);
    ASSERT_GT (bus.readings.channelLevels[7].needle, 0.0);

    bus.engine.prepareForBus (fs, weights51);
    bus.play (Channels (6, std::vector<float> (48000, 0.0f)));

    for (size_t c = 0; c < MeterEngine::kMaxChannels; ++c)
    {
        EXPECT_EQ (bus.readings.channelLevels[c].needle, 0.0) << c;
        EXPECT_EQ (bus.readings.channelLevels[c].ppmTypeIMax, 0.0) << c;
        EXPECT_EQ (bus.readings.channelTruePeakMax[c], 0.0) << c;
    }

    EXPECT_EQ (bus.readings.truePeakMax[2], 0.0);
    EXPECT_EQ (bus.readings.loudness.integrated, -100.0);
    EXPECT_EQ (bus.readings.loudness.momentaryMax, -100.0);

    const auto pair = programme (2, 2.0);
    const std::vector<double> stereo { 1.0, 1.0 };
    bus.engine.prepareForBus (fs, stereo);
    bus.play (pair, 100);
    MeterEngine fresh;
    fresh.prepare (fs);

    for (size_t start = 0; start < pair[0].size(); start += 100)
        fresh.process (pair[0].data() + start, pair[1].data() + start, 100);

    const auto& f = fresh.takeSnapshot();
    EXPECT_EQ (bus.readings.loudness.momentary, f.loudness.momentary);

    for (size_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ (bus.readings.levels[c].needle, f.levels[c].needle) << c;
        EXPECT_EQ (bus.readings.truePeakMax[c], f.truePeakMax[c]) << c;
    }
}
}  // namespace
