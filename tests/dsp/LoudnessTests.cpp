#include "dsp/LoudnessMeter.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
struct Segment
{
    double dbfs, seconds;
};

// Feeds 1 kHz sines of the given peak level per segment, in both channels
// (or the left only), continuous in phase.
void play (LoudnessMeter& meter, std::initializer_list<Segment> segments, bool stereo = true, double hz = 1000.0)
{
    const double fs = 48000;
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

LoudnessMeter preparedMeter()
{
    LoudnessMeter meter;
    meter.prepare (48000);
    meter.clear();
    return meter;
}

TEST (Loudness, KWeightingAt48kHzIsTheTabulatedFilter)
{
    const auto meter = preparedMeter();
    EXPECT_NEAR (meter.shelf.b0, 1.53512485958697, 1e-12);
    EXPECT_NEAR (meter.shelf.b1, -2.69169618940638, 1e-12);
    EXPECT_NEAR (meter.shelf.b2, 1.19839281085285, 1e-12);
    EXPECT_NEAR (meter.shelf.a1, -1.69065929318241, 1e-12);
    EXPECT_NEAR (meter.shelf.a2, 0.73248077421585, 1e-12);
    EXPECT_EQ (meter.highPass.b0, 1.0);
    EXPECT_EQ (meter.highPass.b1, -2.0);
    EXPECT_EQ (meter.highPass.b2, 1.0);
    EXPECT_NEAR (meter.highPass.a1, -1.99004745483398, 1e-12);
    EXPECT_NEAR (meter.highPass.a2, 0.99007225036621, 1e-12);
    EXPECT_EQ (meter.blockLength, 4800);

    LoudnessMeter at44;
    at44.prepare (44100);
    EXPECT_EQ (at44.blockLength, 4410);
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
        EXPECT_NEAR (meter.lufsIntegrated, c.expected, 0.1) << c.what;

        if (c.steady)
        {
            EXPECT_NEAR (meter.lufsMomentary, c.expected, 0.1) << c.what;
            EXPECT_NEAR (meter.lufsShortTerm, c.expected, 0.1) << c.what;
        }
    }
}

TEST (Loudness, FullScaleSineReadsPerChannelPower)
{
    auto single = preparedMeter();
    play (single, { { 0.0, 5.0 } }, false, 997.0);
    EXPECT_NEAR (single.lufsMomentary, -3.01, 0.01);
    EXPECT_NEAR (single.lufsShortTerm, -3.01, 0.01);
    EXPECT_NEAR (single.lufsIntegrated, -3.05, 0.001); // the centre of its 0.1 LU bin

    auto both = preparedMeter();
    play (both, { { 0.0, 5.0 } }, true, 997.0);
    EXPECT_NEAR (both.lufsMomentary, 0.0, 0.01);
    EXPECT_NEAR (both.lufsShortTerm, 0.0, 0.01);
    EXPECT_NEAR (both.lufsIntegrated, 0.0, 0.06);
}

TEST (Loudness, RelativeGateLeavesQuietPassagesOut)
{
    // One channel of 997 Hz reads its peak level - 3.01: -20 then -40 LUFS.
    auto meter = preparedMeter();
    play (meter, { { -16.99, 3.0 }, { -36.99, 3.0 } }, false, 997.0);
    EXPECT_NEAR (meter.lufsIntegrated, -20.2, 0.15);
    EXPECT_LT (meter.lufsShortTerm, -30.0);
}

TEST (Loudness, ValuesAppearAsTheWindowsFill)
{
    auto meter = preparedMeter();
    auto samplesUntil = [&] (int n) { play (meter, { { 0.0, n / 48000.0 } }); };

    samplesUntil (4799);
    EXPECT_EQ (meter.lufsShortTerm, LoudnessMeter::noValue);
    samplesUntil (1);
    EXPECT_GT (meter.lufsShortTerm, -1.0);
    EXPECT_EQ (meter.lufsMomentary, LoudnessMeter::noValue);
    EXPECT_EQ (meter.lufsIntegrated, LoudnessMeter::noValue);
    samplesUntil (3 * 4800);
    EXPECT_GT (meter.lufsMomentary, -1.0);
    EXPECT_GT (meter.lufsIntegrated, -1.0);
}

TEST (Loudness, AbsoluteGateAndSilence)
{
    auto silent = preparedMeter();
    play (silent, { { -300, 10.0 } });
    EXPECT_EQ (silent.lufsMomentary, LoudnessMeter::noValue);
    EXPECT_EQ (silent.lufsShortTerm, LoudnessMeter::noValue);
    EXPECT_EQ (silent.lufsIntegrated, LoudnessMeter::noValue);

    // Quieter than -70 LUFS: momentary reads, nothing is counted.
    auto quiet = preparedMeter();
    play (quiet, { { -75, 2.0 } });
    EXPECT_LT (quiet.lufsMomentary, -70.0);
    EXPECT_GT (quiet.lufsMomentary, -80.0);
    EXPECT_EQ (quiet.lufsIntegrated, LoudnessMeter::noValue);

    // Bin edges: -69.95 lands in bin 0; -70 is not counted.
    auto edge = preparedMeter();
    const auto feedBlocks = [&] (double lufs, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            edge.blockEnergy = std::pow (10.0, (lufs + 0.691) / 10.0) * edge.blockLength;
            edge.blockFill = edge.blockLength - 1;
            edge.step (0.0, 0.0);
        }
    };
    feedBlocks (-69.95, 4);
    EXPECT_EQ (edge.gateHistogram[0], 1);
    edge.clear();
    feedBlocks (-70.000001, 4);
    EXPECT_EQ (std::accumulate (edge.gateHistogram.begin(), edge.gateHistogram.end(), std::int64_t { 0 }), 0);
}
} // namespace
