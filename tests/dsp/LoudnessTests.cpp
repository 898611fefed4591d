#include "dsp/GatingHistogram.h"
#include "dsp/LoudnessMeter.h"
#include "LoudnessMeterProbe.h"
#include "Signals.h"
#include "signals/WhiteNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <iostream>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
struct Segment
{
    double dbfs, seconds;
};

// Feeds 1 kHz sines of the given peak level per segment, in both channels
// (or the left only), continuous in phase.
void play (LoudnessMeter& meter, std::initializer_list<Segment> segments, bool stereo = true, double hz = 1000.0, double fs = 48000.0)
{
    long n = 0;

    for (const auto& s : segments)
    {
        const auto peak = s.dbfs <= -200 ? 0.0 : signals::fromDb (s.dbfs);
        const auto end = n + std::lround (s.seconds * fs);

        for (; n < end; ++n)
        {
            const auto x = peak * std::sin (2.0 * std::numbers::pi * hz * (double) n / fs);
            meter.step (x, stereo ? x : 0.0);
        }
    }
}

LoudnessMeter preparedMeter (double fs = 48000.0)
{
    LoudnessMeter meter;
    meter.prepare (fs);
    meter.clear();
    return meter;
}

TEST (Loudness, KWeightingAt48kHzIsTheTabulatedFilter)
{
    const auto meter = preparedMeter();
    EXPECT_NEAR (meter.filters().shelf.b0, 1.53512485958697, 1e-12);
    EXPECT_NEAR (meter.filters().shelf.b1, -2.69169618940638, 1e-12);
    EXPECT_NEAR (meter.filters().shelf.b2, 1.19839281085285, 1e-12);
    EXPECT_NEAR (meter.filters().shelf.a1, -1.69065929318241, 1e-12);
    EXPECT_NEAR (meter.filters().shelf.a2, 0.73248077421585, 1e-12);
    EXPECT_EQ (meter.filters().highPass.b0, 1.0);
    EXPECT_EQ (meter.filters().highPass.b1, -2.0);
    EXPECT_EQ (meter.filters().highPass.b2, 1.0);
    EXPECT_NEAR (meter.filters().highPass.a1, -1.99004745483398, 1e-12);
    EXPECT_NEAR (meter.filters().highPass.a2, 0.99007225036621, 1e-12);
}

// Magnitude response in dB of the two stages at frequency hz.
double kWeightingDb (const LoudnessMeter& meter, double hz, double fs)
{
    const auto z = std::polar (1.0, -2.0 * std::numbers::pi * hz / fs);  // z^-1
    const auto response = [z] (const LoudnessMeter::Biquad& c) { return (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z); };

    return 20.0 * std::log10 (std::abs (response (meter.filters().shelf) * response (meter.filters().highPass)));
}

// The analogue filters the K-weighting is derived from, in dB: a high shelf
// (+4 dB above about 1.7 kHz) and a second-order high-pass at 38 Hz.
double analogueKWeightingDb (double hz)
{
    const auto shelfGain = std::pow (10.0, 3.999843853973347 / 20.0);
    const auto shelfMidGain = 1.2587209302325617;
    const auto shelfQ = 0.7071752369554196;
    const auto highPassQ = 0.5003270373238773;
    const std::complex<double> s (0.0, hz / 1681.974450955533), p (0.0, hz / 38.13547087602444);

    const auto shelf = (shelfGain * s * s + shelfMidGain * s / shelfQ + 1.0) / (s * s + s / shelfQ + 1.0);
    const auto highPass = p * p / (p * p + p / highPassQ + 1.0);
    return 20.0 * std::log10 (std::abs (shelf * highPass));
}

// At every rate the filter follows the analogue curve. The high-pass keeps
// the tabulated numerator 1, -2, 1 rather than one divided by its a0, which
// lifts the whole response by 20 log10 (a0): 0.047 dB at 44.1 kHz, 0.043 dB
// at 48 kHz, 0.022 dB at 96 kHz.
TEST (Loudness, KWeightingFollowsTheAnalogueCurveAtEveryRate)
{
    const struct
    {
        double fs;
        int blockLength;
    } rates[] { { 44100, 4410 }, { 48000, 4800 }, { 96000, 9600 } };

    for (const auto& rate : rates)
    {
        const auto meter = preparedMeter (rate.fs);
        EXPECT_EQ (LoudnessMeterProbe::blockLength (meter), rate.blockLength) << rate.fs;

        const auto k = std::tan (std::numbers::pi * 38.13547087602444 / rate.fs);
        const auto numeratorLiftDb = 20.0 * std::log10 (1.0 + k / 0.5003270373238773 + k * k);

        for (double hz : { 20.0, 40.0, 100.0, 500.0, 997.0, 1682.0, 3000.0, 5000.0, 10000.0, 15000.0 })
            EXPECT_NEAR (kWeightingDb (meter, hz, rate.fs), analogueKWeightingDb (hz) + numeratorLiftDb, 0.015)
                << hz << " Hz at " << rate.fs;
    }
}

// Tech 3341 minimum requirements 1 to 5: stereo 1 kHz sines, each channel at
// the given peak level; every value within 0.1 LU.
TEST (Loudness, MeetsTheMinimumRequirementCases)
{
    const struct
    {
        const char* what;
        std::initializer_list<Segment> segments;
        double expected;
        bool steady;
    } cases[] {
        { "1: -23 dBFS", { { -23, 20 } }, -23.0, true },
        { "2: -33 dBFS", { { -33, 20 } }, -33.0, true },
        { "3: -36/-23/-36", { { -36, 10 }, { -23, 60 }, { -36, 10 } }, -23.0, false },
        { "4: -72/-36/-23/-36/-72", { { -72, 10 }, { -36, 10 }, { -23, 60 }, { -36, 10 }, { -72, 10 } }, -23.0, false },
        { "5: -26/-20/-26", { { -26, 20 }, { -20, 20.1 }, { -26, 20 } }, -23.0, false },
    };

    for (const auto& c : cases)
    {
        auto meter = preparedMeter();
        play (meter, c.segments);
        EXPECT_NEAR (meter.integrated(), c.expected, 0.1) << c.what;

        if (c.steady)
        {
            EXPECT_NEAR (meter.momentary(), c.expected, 0.1) << c.what;
            EXPECT_NEAR (meter.shortTerm(), c.expected, 0.1) << c.what;
        }
    }
}

// Tech 3342 cases 1 to 4: stereo 1 kHz sines in 20 s segments. The standard
// allows 1 LU; the range is held to 0.1 LU. Case 4's quietest segments fall
// below the relative gate.
TEST (Loudness, LoudnessRangeMeetsTheTech3342Cases)
{
    const struct
    {
        const char* what;
        std::initializer_list<Segment> segments;
        double expected;
    } cases[] {
        { "1: -20/-30", { { -20, 20 }, { -30, 20 } }, 10.0 },
        { "2: -20/-15", { { -20, 20 }, { -15, 20 } }, 5.0 },
        { "3: -40/-20", { { -40, 20 }, { -20, 20 } }, 20.0 },
        { "4: -50/-35/-20/-35/-50", { { -50, 20 }, { -35, 20 }, { -20, 20 }, { -35, 20 }, { -50, 20 } }, 15.0 },
    };

    for (const auto& c : cases)
    {
        auto meter = preparedMeter();
        play (meter, c.segments);
        EXPECT_NEAR (meter.readings().range, c.expected, 0.1) << c.what;
        std::cout << "Tech 3342 case " << c.what << ": " << meter.readings().range << " LU\n";
    }

    // No value until a whole 3 s window has been counted; then a steady tone has none.
    auto meter = preparedMeter();
    play (meter, { { -20, 2.95 } });
    EXPECT_EQ (meter.readings().range, loudnessUnits::kNoValue);
    play (meter, { { -20, 0.1 } });
    EXPECT_NEAR (meter.readings().range, 0.0, 0.01);
}

// Far below the rates the K-weighting is designed for (300 Hz) the filters
// run away and the short-term powers become infinite: the range's relative
// gate is then no bin at all and must not index the histogram with it. The
// unit alike, fed an infinite power directly after finite ones.
TEST (Loudness, LoudnessRangeSurvivesARunawayFilterAtVeryLowRates)
{
    auto meter = preparedMeter (300.0);
    play (meter, { { -20, 10 } }, true, 50.0, 300.0);
    EXPECT_FALSE (std::isnan (meter.readings().range));

    LoudnessRange range;
    range.add (1.0e-2, -20.691);
    range.add (std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    EXPECT_GE (range.lu, 0.0);
}

// The percentiles fall in the right bin wherever the bins lie in their
// groups: at a group's first or last bin, in the top bin, with the gate
// inside a group. Each value lies in the middle of its 0.01 LU bin.
TEST (Loudness, LoudnessRangePercentilesAtTheEdgesOfGroupsOfBins)
{
    struct Values
    {
        double lufs;
        int count;
    };

    const struct
    {
        const char* what;
        std::vector<Values> values;
        double lu;
    } cases[] {
        // Sorted, ranks 2 (10th percentile of 20) and 18 (95th).
        { "first and last bins of groups", { { -30.005, 2 }, { -29.995, 16 }, { -25.005, 2 } }, -25.005 - -29.995 },
        { "gate inside a group", { { -60.0, 5 }, { -20.005, 10 }, { -19.995, 10 } }, -19.995 - -20.005 },
        { "the top bin", { { 9.505, 18 }, { 15.0, 2 } }, 9.995 - 9.505 },
    };

    for (const auto& c : cases)
    {
        LoudnessRange range;
        for (const auto& v : c.values)
            for (int i = 0; i < v.count; ++i)
                range.add (loudnessUnits::powerOfLufs (v.lufs), v.lufs);

        EXPECT_NEAR (range.lu, c.lu, 1e-9) << c.what;
    }
}

// run() over blocks of odd sizes does what step() does sample by sample, to
// the bit: stereo, a single channel from rest, and a single channel right
// after stereo audio, while the right channel's filters still ring.
TEST (Loudness, RunStepsExactlyAsStepDoes)
{
    constexpr double fs = 44100.0;
    std::vector<float> left (30000), right (left.size());
    signals::WhiteNoise noise (3u);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = (float) (0.3 * noise.next());
        right[i] = (float) (0.2 * noise.next());
    }

    const struct
    {
        const char* what;
        size_t stereoFrames;  // then the rest with a silent right channel
    } cases[] {
        { "stereo", left.size() },
        { "mono from rest", 0 },
        { "mono after stereo", 1000 },
    };

    for (const auto& c : cases)
    {
        auto stepped = preparedMeter (fs);
        for (size_t i = 0; i < left.size(); ++i)
            stepped.step (left[i], i < c.stereoFrames ? right[i] : 0.0);

        auto ran = preparedMeter (fs);
        size_t i = 0;
        for (int block = 1; i < left.size(); block = block * 7 % 1021 + 1)
        {
            const auto end = std::min ({ left.size(), i + (size_t) block, i < c.stereoFrames ? c.stereoFrames : left.size() });
            ran.run (left.data() + i, i < c.stereoFrames ? right.data() + i : nullptr, (int) (end - i), [] (int) {});
            i = end;
        }

        using Probe = LoudnessMeterProbe;
        EXPECT_EQ (Probe::filterStates (ran), Probe::filterStates (stepped)) << c.what;
        EXPECT_EQ (Probe::blockEnergy (ran), Probe::blockEnergy (stepped)) << c.what;
        EXPECT_EQ (Probe::subBlockEnergy (ran), Probe::subBlockEnergy (stepped)) << c.what;
        EXPECT_EQ (Probe::blockPower (ran), Probe::blockPower (stepped)) << c.what;
        EXPECT_EQ (ran.momentary(), stepped.momentary()) << c.what;
    }
}

// A sine reads the power of the channels carrying it; the filter's smaller
// lift at 96 kHz reads 0.02 LU lower there.
TEST (Loudness, FullScaleSineReadsPerChannelPower)
{
    const struct
    {
        double fs, oneChannel, bothChannels;
    } rates[] {
        { 44100, -3.01, 0.0 },
        { 48000, -3.01, 0.0 },
        { 96000, -3.03, -0.02 },
    };

    for (const auto& rate : rates)
    {
        auto single = preparedMeter (rate.fs);
        play (single, { { 0.0, 5.0 } }, false, 997.0, rate.fs);
        EXPECT_NEAR (single.momentary(), rate.oneChannel, 0.01) << rate.fs;
        EXPECT_NEAR (single.shortTerm(), rate.oneChannel, 0.01) << rate.fs;
        EXPECT_NEAR (single.integrated(), -3.05, 0.001) << rate.fs;  // the centre of its 0.1 LU bin

        auto both = preparedMeter (rate.fs);
        play (both, { { 0.0, 5.0 } }, true, 997.0, rate.fs);
        EXPECT_NEAR (both.momentary(), rate.bothChannels, 0.01) << rate.fs;
        EXPECT_NEAR (both.shortTerm(), rate.bothChannels, 0.01) << rate.fs;
        EXPECT_NEAR (both.integrated(), 0.0, 0.06) << rate.fs;
    }
}

TEST (Loudness, RelativeGateLeavesQuietPassagesOut)
{
    // One channel of 997 Hz reads its peak level - 3.01: -20 then -40 LUFS.
    auto meter = preparedMeter();
    play (meter, { { -16.99, 3.0 }, { -36.99, 3.0 } }, false, 997.0);
    EXPECT_NEAR (meter.integrated(), -20.2, 0.15);
    EXPECT_LT (meter.shortTerm(), -30.0);
}

TEST (Loudness, ValuesAppearAsTheWindowsFill)
{
    auto meter = preparedMeter();
    auto samplesUntil = [&] (int n) { play (meter, { { 0.0, n / 48000.0 } }); };

    samplesUntil (4 * 4800 - 1);
    EXPECT_EQ (meter.momentary(), loudnessUnits::kNoValue);
    EXPECT_EQ (meter.integrated(), loudnessUnits::kNoValue);
    samplesUntil (1);
    EXPECT_GT (meter.momentary(), -1.0);
    EXPECT_GT (meter.integrated(), -1.0);
    samplesUntil (26 * 4800 - 1);
    EXPECT_EQ (meter.shortTerm(), loudnessUnits::kNoValue);
    samplesUntil (1);
    EXPECT_GT (meter.shortTerm(), -1.0);
}

TEST (Loudness, AbsoluteGateAndSilence)
{
    auto silent = preparedMeter();
    play (silent, { { -300, 10.0 } });
    EXPECT_EQ (silent.momentary(), loudnessUnits::kNoValue);
    EXPECT_EQ (silent.shortTerm(), loudnessUnits::kNoValue);
    EXPECT_EQ (silent.integrated(), loudnessUnits::kNoValue);

    // Quieter than -70 LUFS: momentary reads, nothing is counted.
    auto quiet = preparedMeter();
    play (quiet, { { -75, 2.0 } });
    EXPECT_LT (quiet.momentary(), -70.0);
    EXPECT_GT (quiet.momentary(), -80.0);
    EXPECT_EQ (quiet.integrated(), loudnessUnits::kNoValue);

    // Bin edges: -69.95 lands in bin 0.
    auto edge = preparedMeter();
    const auto feedBlocks = [&] (double lufs, int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            const auto blockLength = LoudnessMeterProbe::blockLength (edge);
            LoudnessMeterProbe::blockEnergy (edge) = std::pow (10.0, (lufs + 0.691) / 10.0) * blockLength;
            LoudnessMeterProbe::blockFill (edge) = blockLength - 1;
            edge.step (0.0, 0.0);
        }
    };
    feedBlocks (-69.95, 4);
    EXPECT_EQ (LoudnessMeterProbe::gating (edge).bins()[0], 1);
}

// A gating block at exactly -70 LUFS is not counted; one a rounding step
// louder is, in bin 0.
TEST (Loudness, AbsoluteGateLeavesOutExactlyMinus70)
{
    const auto loudnessOf = [] (double power) { return 10.0 * std::log10 (power) - 0.691; };

    // The power whose loudness computes to exactly -70, and the next one up
    // whose loudness is above it.
    auto atGate = std::pow (10.0, (-70.0 + 0.691) / 10.0);
    for (int i = 0; i < 1000 && loudnessOf (atGate) != -70.0; ++i)
        atGate = std::nextafter (atGate, loudnessOf (atGate) < -70.0 ? 1.0 : 0.0);
    ASSERT_EQ (loudnessOf (atGate), -70.0);

    auto aboveGate = atGate;
    while (! (loudnessOf (aboveGate) > -70.0))
        aboveGate = std::nextafter (aboveGate, 1.0);

    for (const auto power : { atGate, aboveGate })
    {
        // One-sample blocks carry the power exactly: three silent blocks, then
        // one holding all the energy of the 400 ms window.
        auto meter = preparedMeter();
        LoudnessMeterProbe::blockLength (meter) = 1;
        for (const auto energy : { 0.0, 0.0, 0.0, 4.0 * power })
        {
            LoudnessMeterProbe::blockEnergy (meter) = energy;
            meter.step (0.0, 0.0);
        }

        EXPECT_EQ (meter.momentary(), loudnessOf (power));
        const auto& histogram = LoudnessMeterProbe::gating (meter).bins();
        EXPECT_EQ (histogram[0], power == atGate ? 0 : 1);
        EXPECT_EQ (std::accumulate (histogram.begin(), histogram.end(), std::int64_t { 0 }), power == atGate ? 0 : 1);
    }
}

// The integrated loudness of a histogram's bins by BS.1770's gating, summed
// afresh in long double: the bins at and above the first whose lower edge
// is at or above the mean's loudness - 10 LU.
double gatedLoudnessOfBins (const std::array<std::int64_t, GatingHistogram::kBins>& bins)
{
    const auto binPower = [] (size_t i) { return loudnessUnits::powerOfLufs (-70.0 + ((double) i + 0.5) / 10.0); };
    const auto meanPowerFrom = [&] (size_t first) {
        long double blocks = 0.0L, power = 0.0L;
        for (auto i = first; i < bins.size(); ++i)
        {
            blocks += (long double) bins[i];
            power += (long double) bins[i] * binPower (i);
        }
        return blocks > 0.0L ? (double) (power / blocks) : 0.0;
    };

    const auto all = meanPowerFrom (0);
    if (all == 0.0)
        return loudnessUnits::kNoValue;

    const auto gate = loudnessUnits::lufsOfPower (all) - 10.0;
    const auto first = std::clamp (std::ceil (10.0 * (gate + 70.0)), 0.0, (double) bins.size());
    const auto gated = meanPowerFrom ((size_t) first);
    return gated > 0.0 ? loudnessUnits::lufsOfPower (gated) : loudnessUnits::kNoValue;
}

// The count and summed power the histogram keeps as blocks come are those
// of its bins summed afresh, after a million blocks, blocks beyond its ends
// and a clear; the integrated value walks the bins that pass the gate.
TEST (Loudness, GatingHistogramTotalsAreThoseOfItsBins)
{
    struct Blocks
    {
        double lufs;
        int count;
    };

    const struct
    {
        const char* what;
        std::vector<Blocks> beforeClear, blocks;
    } cases[] {
        { "a million blocks in one bin", {}, { { -23.04, 1'000'000 } } },
        { "quiet passages below the gates", {}, { { -23.0, 3000 }, { -38.0, 2000 }, { -69.99, 50 }, { -70.0, 50 }, { -90.0, 5 } } },
        { "louder than the top bin", {}, { { 25.0, 7 }, { 9.99, 3 }, { -1.0, 20 } } },
        { "after a clear", { { -5.0, 100'000 }, { -60.0, 10 } }, { { -30.0, 400 }, { -31.55, 600 } } },
        { "nothing above the absolute gate", { { -20.0, 10 } }, { { -70.0, 4 }, { -75.0, 4 } } },
    };

    for (const auto& c : cases)
    {
        GatingHistogram histogram;
        for (const auto& b : c.beforeClear)
            for (int i = 0; i < b.count; ++i)
                histogram.count (b.lufs);
        if (! c.beforeClear.empty())
            histogram.clear();
        for (const auto& b : c.blocks)
            for (int i = 0; i < b.count; ++i)
                histogram.count (b.lufs);

        const auto& bins = histogram.bins();
        long double power = 0.0L;
        for (size_t i = 0; i < bins.size(); ++i)
            power += (long double) bins[i] * loudnessUnits::powerOfLufs (-70.0 + ((double) i + 0.5) / 10.0);

        EXPECT_EQ (histogram.blocks(), std::accumulate (bins.begin(), bins.end(), std::int64_t { 0 })) << c.what;
        EXPECT_NEAR (histogram.power(), (double) power, 1e-15 * (double) power) << c.what;
        EXPECT_NEAR (histogram.integrated(), gatedLoudnessOfBins (bins), 1e-12) << c.what;
    }
}
}  // namespace
