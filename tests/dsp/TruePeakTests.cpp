#include "dsp/TruePeakDetector.h"
#include "CpuFlags.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using dsp::TruePeakDetector;

float blockMax (TruePeakDetector& d, const std::vector<float>& x)
{
    return d.processBlock (x.data(), (int) x.size());
}

struct ToneCase
{
    double fs, hz, peak, phase, expectedDb, below, above;
};

TEST (TruePeak, ReadsSinesBetweenTheirSamples)
{
    const ToneCase cases[] {
        // Tech 3341 true-peak cases: -6.0 dBTP (+3.0) within +0.2 / -0.4 dB.
        { 48000, 12000, 0.5, 0.0, -6.0, 0.4, 0.2 },
        { 48000, 12000, 0.5, 45.0, -6.0, 0.4, 0.2 },
        { 48000, 8000, 0.5, 60.0, -6.0, 0.4, 0.2 },
        { 48000, 6000, 0.5, 67.5, -6.0, 0.4, 0.2 },
        { 48000, 12000, 1.41, 45.0, 3.0, 0.4, 0.2 },
        // Full scale at a quarter of the rate, 45 degrees: samples at -3.01 dB, peak at 0.
        { 44100, 11025, 1.0, 45.0, 0.0, 0.02, 0.02 },
        { 48000, 12000, 1.0, 45.0, 0.0, 0.02, 0.02 },
        { 48000, 997, 1.0, 0.0, 0.0, 0.002, 0.002 },
        { 96000, 997, 1.0, 0.0, 0.0, 0.01, 0.01 },
        { 192000, 997, 1.0, 0.0, 0.0, 0.02, 0.02 },
    };

    for (const auto& c : cases)
    {
        auto x = signals::sine (c.fs, c.hz, c.peak, 1.0, c.phase);
        signals::fade (x, c.fs, 0.02);

        TruePeakDetector d;
        d.prepare (c.fs);
        const auto db = signals::toDb (blockMax (d, x));
        EXPECT_GE (db, c.expectedDb - c.below) << c.fs << " Hz, " << c.hz << " Hz, phase " << c.phase;
        EXPECT_LE (db, c.expectedDb + c.above) << c.fs << " Hz, " << c.hz << " Hz, phase " << c.phase;
    }
}

TEST (TruePeak, ImpulseArrivesAfterTheDetectorDelay)
{
    const std::pair<double, int> cases[] { { 44100, 132 }, { 48000, 132 }, { 50000, 132 }, { 88200, 36 }, { 96000, 36 }, { 100000, 36 }, { 100001, 8 }, { 192000, 8 } };

    for (const auto& [fs, delay] : cases)
    {
        TruePeakDetector d;
        d.prepare (fs);
        std::vector<float> out;

        for (int i = 0; i < 400; ++i)
            out.push_back (d.process (i == 0 ? 1.0f : 0.0f));

        const auto largest = std::max_element (out.begin(), out.end());
        EXPECT_EQ (largest - out.begin(), delay) << fs;
        EXPECT_NEAR (*largest, 1.0f, 1e-6f) << fs;
    }
}

TEST (TruePeak, StagesFollowTheSampleRate)
{
    const struct
    {
        double fs;
        bool twoStage;
        int factor, halfTaps;
    } cases[] {
        { 44100, true, 4, 256 },
        { 50000, true, 4, 256 },
        { 50001, true, 4, 64 },
        { 100000, true, 4, 64 },
        { 100001, false, 2, 64 },
        { 192000, false, 2, 64 },
    };

    for (const auto& c : cases)
    {
        TruePeakDetector d;
        d.prepare (c.fs);
        EXPECT_EQ (d.usesTwoStages(), c.twoStage) << c.fs;
        EXPECT_EQ (d.interpolationFactor(), c.factor) << c.fs;
        EXPECT_EQ (d.halfSampleTaps(), c.halfTaps) << c.fs;
    }
}

TEST (TruePeak, SilenceAndUnpreparedReadZero)
{
    TruePeakDetector unprepared;
    EXPECT_EQ (unprepared.process (0.9f), 0.0f);
    const std::vector<float> loud (64, 0.9f);
    EXPECT_EQ (blockMax (unprepared, loud), 0.0f);

    TruePeakDetector d;
    d.prepare (48000);
    EXPECT_EQ (blockMax (d, std::vector<float> (10000, 0.0f)), 0.0f);
}

// Every block kernel, run once per instruction set of the detector's table
// where the processor lists it.
class TruePeakBlockKernel : public ::testing::TestWithParam<TruePeakDetector::BlockKernel>
{
};

INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, TruePeakBlockKernel, ::testing::ValuesIn (TruePeakDetector::kBlockKernels),
                          [] (const auto& instance) { return cpuFlags::testName (instance.param.instructionSet); });

// The kernel gives what the one-sample-at-a-time transcription gives, to
// within float rounding, block by block, in every rate class (half-sample
// stage of 256 or 64 taps, or the 2x stage alone), at block sizes below and
// above the kernels' vector widths and internal chunk, and with sizes
// changing from one block to the next.
TEST_P (TruePeakBlockKernel, MatchesTheOneSampleReference)
{
    using Kernel = TruePeakDetector::Kernel;
    const auto [kernel, instructionSet] = GetParam();
    SKIP_UNLESS_THE_PROCESSOR_LISTS (instructionSet);

    // Noise with a Nyquist-rate burst, a quiet stretch and a loud sine.
    auto x = signals::noise (12000, 7);
    for (size_t i = 3000; i < 3100; ++i)
        x[i] = (i % 2 == 0) ? 1.0f : -1.0f;
    for (size_t i = 5000; i < 7000; ++i)
        x[i] *= 1e-3f;
    for (size_t i = 8000; i < 9000; ++i)
        x[i] = 0.9f * (float) std::sin (0.7 * (double) i + 0.3);

    const std::vector<int> blockSizePatterns[] { { 1 }, { 2 }, { 3 }, { 7 }, { 31 }, { 32 }, { 33 }, { 512 }, { 4096 }, { 1, 33, 7, 600, 2, 4096, 31, 3, 32 } };

    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        TruePeakDetector reference;
        reference.prepare (fs);
        ASSERT_TRUE (reference.useKernel (Kernel::reference));

        // Rounding goes with the level of the input inside the filters'
        // reach, which can far exceed an estimate that its taps cancel.
        std::vector<float> perSample, inputLevel;
        for (size_t i = 0; i < x.size(); ++i)
        {
            perSample.push_back (reference.process (x[i]));
            const auto reach = std::max (0, (int) i - reference.historySamples());
            inputLevel.push_back (std::abs (*std::max_element (x.begin() + reach, x.begin() + (long) i + 1,
                                                               [] (float a, float b) { return std::abs (a) < std::abs (b); })));
        }

        for (const auto& sizes : blockSizePatterns)
        {
            TruePeakDetector fast;
            fast.prepare (fs);
            ASSERT_TRUE (fast.useKernel (kernel)) << instructionSet.name;

            size_t start = 0;

            for (size_t block = 0; start < x.size(); ++block)
            {
                const auto n = std::min ((size_t) sizes[block % sizes.size()], x.size() - start);
                const auto expected = *std::max_element (perSample.begin() + (long) start, perSample.begin() + (long) (start + n));
                const auto level = *std::max_element (inputLevel.begin() + (long) start, inputLevel.begin() + (long) (start + n));
                ASSERT_NEAR (fast.processBlock (&x[start], (int) n), expected, 2e-6f * std::max (expected, level))
                    << fs << " Hz, kernel " << (int) kernel << ", block of " << n << " at " << start;
                start += n;
            }
        }
    }
}

// Estimates counted from a chosen sample on, however the blocks fall around
// it: at its start, inside it, or blocks before it. The signal is a pulse of
// two equal samples with silence around, peaking half-way between them.
// When the chosen sample is the pulse's second, the signal only falls from
// there, so that sample itself is the largest estimate that counts: at
// twice the rate the parabola around the value half a sample before it,
// whose vertex is the pulse's peak, is left out. When it is the first, the
// peak counts.
TEST (TruePeak, EstimatesCountFromAChosenSampleOnWhateverTheBlocks)
{
    using Kernel = TruePeakDetector::Kernel;
    constexpr size_t pulse = 600;
    std::vector<float> x (2000, 0.0f);
    x[pulse] = x[pulse + 1] = 0.9f;

    for (double fs : { 48000.0, 96000.0, 192000.0 })
    {
        TruePeakDetector plain;
        plain.prepare (fs);
        const auto peak = blockMax (plain, x);
        ASSERT_GT (peak, 1.1f) << fs;

        const std::vector<int> blockSizePatterns[] { { 1 }, { 7 }, { 32 }, { 512 }, { (int) pulse + 1 + plain.delaySamples(), 1000 } };

        for (auto kernel : { Kernel::reference, plain.currentKernel() })
            for (const auto& sizes : blockSizePatterns)
                for (auto [from, expected] : { std::pair { pulse + 1, 0.9f }, { pulse, peak } })
                {
                    TruePeakDetector d;
                    d.prepare (fs);
                    ASSERT_TRUE (d.useKernel (kernel));
                    TruePeakDetector::BlockPeaks largest;

                    for (size_t start = 0, block = 0; start < x.size(); ++block)
                    {
                        const auto n = std::min ((size_t) sizes[block % sizes.size()], x.size() - start);
                        const auto peaks = d.processBlockFrom (&x[start], (int) n, (int) from - (int) start);
                        largest.all = std::max (largest.all, peaks.all);
                        largest.fromSample = std::max (largest.fromSample, peaks.fromSample);
                        start += n;
                    }

                    const auto where = std::to_string (fs) + " Hz, kernel " + std::to_string ((int) kernel) + ", blocks of "
                        + std::to_string (sizes[0]) + ", from " + std::to_string (from);
                    EXPECT_NEAR (largest.all, peak, 2e-6f) << where;
                    EXPECT_NEAR (largest.fromSample, expected, 2e-6f) << where;
                }
    }
}

// The block kernels keep their state where process() keeps it: either can
// take over from the other in the middle of a stream.
TEST (TruePeak, BlockKernelAndOneSamplePathTakeOverFromEachOther)
{
    const auto x = signals::noise (3000, 11);

    for (double fs : { 48000.0, 96000.0, 192000.0 })
    {
        TruePeakDetector reference, mixed;
        reference.prepare (fs);
        mixed.prepare (fs);

        for (size_t start = 0; start < x.size(); start += 100)
        {
            auto expected = 0.0f;
            for (size_t i = start; i < start + 100; ++i)
                expected = std::max (expected, reference.process (x[i]));

            auto got = 0.0f;
            if ((start / 100) % 2 == 0)
                got = mixed.processBlock (&x[start], 100);
            else
                for (size_t i = start; i < start + 100; ++i)
                    got = std::max (got, mixed.process (x[i]));

            ASSERT_NEAR (got, expected, 2e-6f * std::max (expected, 1.0f)) << fs << " Hz at " << start;
        }
    }
}

// The widest kernel whose flags the processor lists is the one prepare()
// leaves in use.
TEST (TruePeak, PrepareChoosesTheWidestKernelTheMachineRuns)
{
    TruePeakDetector d;
    d.prepare (48000);
    const TruePeakDetector::BlockKernel* widest = nullptr;

    for (const auto& k : TruePeakDetector::kBlockKernels)
        if (cpuFlags::listsAll (k.instructionSet))
            widest = &k;

    ASSERT_NE (widest, nullptr);
    EXPECT_EQ (d.currentKernel(), widest->kernel) << "expected " << widest->instructionSet.name;
}

TEST (TruePeak, HugeFiniteInputStaysFinite)
{
    for (float level : { 1e30f, 3.4e38f })
    {
        TruePeakDetector d;
        d.prepare (48000);
        auto x = signals::noise (2000, 3);
        for (auto& v : x)
            v *= level;

        const auto y = blockMax (d, x);

        // 1e30 is measured like any level; near the float limit the result
        // may saturate, which the engine clamps when publishing.
        if (level < 1e31f)
        {
            EXPECT_TRUE (std::isfinite (y));
            EXPECT_GT (y, 0.5f * level);
        }

        const std::vector<float> quiet (2000, 0.0f);
        blockMax (d, quiet);
        EXPECT_EQ (blockMax (d, quiet), 0.0f) << "recovers after " << level;
    }
}
}  // namespace
