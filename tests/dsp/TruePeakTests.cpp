#include "dsp/TruePeakDetector.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using kx::TruePeakDetector;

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
        EXPECT_EQ (d.twoStage, c.twoStage) << c.fs;
        EXPECT_EQ (d.factor, c.factor) << c.fs;
        EXPECT_EQ (d.halfTaps, c.halfTaps) << c.fs;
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

// Every kernel gives what the one-sample-at-a-time transcription gives, to
// within float rounding, sample by sample (blocks of one) and over long blocks.
TEST (TruePeak, FastKernelsMatchTheReference)
{
    auto x = signals::noise (20000, 7);
    for (size_t i = 5000; i < 5100; ++i)
        x[i] = (i % 2 == 0) ? 1.0f : -1.0f;  // a burst at the Nyquist rate

    for (double fs : { 48000.0, 96000.0 })
    {
        for (auto kernel : { TruePeakDetector::Kernel::portable, TruePeakDetector::Kernel::avx2 })
        {
            TruePeakDetector reference, fast;
            reference.prepare (fs);
            fast.prepare (fs);
            ASSERT_TRUE (reference.useKernel (TruePeakDetector::Kernel::reference));

            if (! fast.useKernel (kernel))
                continue;  // CPU without AVX2

            for (size_t i = 0; i < 3000; ++i)
            {
                const auto expected = reference.process (x[i]);
                ASSERT_NEAR (fast.processBlock (&x[i], 1), expected, 2e-6f * std::max (1.0f, expected)) << i;
            }

            for (size_t start = 3000; start < x.size(); start += 512)
            {
                const auto n = (int) std::min<size_t> (512, x.size() - start);
                const auto expected = reference.processBlock (&x[start], n);
                ASSERT_NEAR (fast.processBlock (&x[start], n), expected, 2e-6f * std::max (1.0f, expected)) << start;
            }
        }
    }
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
