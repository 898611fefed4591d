// The engine's front door (MeterEngine): channels, the mono fold, batching,
// sanitising and what it measures, fed and read as the processor does.
#include "MeterEngineHarness.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using harness::EngineUnderTest;

TEST (Engine, PrepareForgetsEverything)
{
    EngineUnderTest e;
    const auto x = signals::sine (48000, 1000, 0.5, 3.0);
    e.play (x, x);
    ASSERT_GT (e.levels (0).needle, 0.2);
    ASSERT_GT (e.loudness().shortTerm, -20.0);

    e.prepare (48000);
    const std::vector<float> silence (3 * 48000, 0.0f);
    e.play (silence, silence);

    // Nothing of the earlier signal survives into the new measurement.
    for (size_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ (e.levels (c).needle, 0.0) << c;
        EXPECT_EQ (e.levels (c).ppmTypeII, 0.0) << c;
        EXPECT_EQ (e.take (c).truePeak, 0.0) << c;
        EXPECT_EQ (e.truePeakMax (c), 0.0) << c;
    }

    EXPECT_EQ (e.loudness().shortTerm, -100.0);
    EXPECT_EQ (e.loudness().momentaryMax, -100.0);
    EXPECT_EQ (e.loudness().seconds, 3.0);
}

TEST (Engine, StereoMeasuresLeftRightAndTheirMean)
{
    EngineUnderTest e;
    const auto left = signals::sine (48000, 1000, 1.0, 2.0);
    const auto right = std::vector<float> (left.size(), 0.0f);
    e.play (left, right);

    const auto &l = e.levels (0), &r = e.levels (1), &m = e.levels (2);
    EXPECT_NEAR (l.needle, 0.6357, 0.003);
    EXPECT_EQ (r.needle, 0.0);
    EXPECT_NEAR (m.needle, 0.5 * l.needle, 0.002);  // |L + R| / 2
    EXPECT_NEAR (l.ppmTypeII, 1.0, 0.002);
    EXPECT_NEAR (m.ppmTypeI, 0.5, 0.002);
    EXPECT_NEAR (e.take (0).truePeak, 1.0, 0.001);
    EXPECT_EQ (e.take (1).truePeak, 0.0);
    EXPECT_NEAR (e.take (2).truePeak, 1.0, 0.001);  // the larger of L and R
    EXPECT_NEAR (e.loudness().momentary, -3.01, 0.02);
}

// M rectifies the sum, |L + R| / 2: opposed channels cancel, which neither
// the mean of the magnitudes nor the larger magnitude would show. Its true
// peak is the larger of L's and R's, not that of the sum.
TEST (Engine, MonoSumCancelsOpposedChannels)
{
    const struct
    {
        const char* what;
        float left, right;
    } cases[] {
        { "anti-phase", 1.0f, -1.0f },
        { "unequal, opposed", 1.0f, -0.5f },
        { "unequal, in phase", 0.4f, 0.8f },
    };
    const auto tone = signals::sine (48000, 1000, 1.0, 2.0);

    for (const auto& c : cases)
    {
        std::vector<float> left (tone.size()), right (tone.size());
        for (size_t i = 0; i < tone.size(); ++i)
        {
            left[i] = c.left * tone[i];
            right[i] = c.right * tone[i];
        }

        EngineUnderTest e;
        e.play (left, right);

        const auto &r = e.levels (1), &m = e.levels (2);
        const auto sum = std::abs (c.left + c.right) * 0.5;
        const auto held = e.take (2);
        EXPECT_NEAR (m.needle, 0.6357 * sum, 0.003) << c.what;
        EXPECT_NEAR (held.needle, 0.6357 * sum, 0.02) << c.what;
        EXPECT_NEAR (m.ppmTypeI, sum, 0.002) << c.what;
        EXPECT_NEAR (m.ppmTypeII, sum, 0.002) << c.what;
        EXPECT_NEAR (held.ppmTypeII, sum, 0.003) << c.what;
        EXPECT_NEAR (held.truePeak, std::max (std::abs (c.left), std::abs (c.right)), 0.001) << c.what;
        EXPECT_NEAR (r.ppmTypeII, std::abs (c.right), 0.002) << c.what;
    }
}

TEST (Engine, SingleChannelShowsLeftEverywhereAndCountsOnce)
{
    EngineUnderTest e;
    e.play (signals::sine (48000, 997, 1.0, 3.0), {});
    const auto heldLeft = e.take (0);

    for (size_t c : { 1, 2 })
    {
        EXPECT_EQ (e.levels (c).needle, e.levels (0).needle) << c;
        EXPECT_EQ (e.levels (c).ppmTypeI, e.levels (0).ppmTypeI) << c;
        EXPECT_EQ (e.levels (c).ppmTypeII, e.levels (0).ppmTypeII) << c;
        EXPECT_EQ (e.truePeakMax (c), e.truePeakMax (0)) << c;
        const auto held = e.take (c);
        EXPECT_EQ (held.needle, heldLeft.needle) << c;
        EXPECT_EQ (held.truePeak, heldLeft.truePeak) << c;
        EXPECT_EQ (held.ppmTypeI, heldLeft.ppmTypeI) << c;
    }

    EXPECT_NEAR (e.loudness().shortTerm, -3.01, 0.02);
}

// Whether a block measured anything, and so has anything new to read: blocks
// shorter than a batch (128 samples at 48 kHz) wait for it to fill, longer
// ones are measured as they come, a single channel after pairs (or pairs
// after one) has the waiting samples measured first, and release measures
// what still waits.
TEST (Engine, ProcessSaysWhetherItMeasured)
{
    struct Block
    {
        int samples;
        bool pair;
        bool measured;
    };
    const struct
    {
        const char* what;
        std::vector<Block> blocks;
        bool releaseMeasures;
    } cases[] {
        { "four blocks of 32 make a batch", { { 32, true, false }, { 32, true, false }, { 32, true, false }, { 32, true, true }, { 32, true, false } }, true },
        { "one channel, the same", { { 32, false, false }, { 32, false, false }, { 32, false, false }, { 32, false, true } }, false },
        { "a block of a batch or more", { { 128, true, true }, { 1000, false, true }, { 0, true, false } }, false },
        { "a long block after waiting samples", { { 100, true, false }, { 300, true, true } }, false },
        { "a pair after one channel", { { 40, false, false }, { 40, true, true }, { 40, false, true } }, true },
        { "one sample", { { 1, true, false } }, true },
    };
    const auto x = signals::noise (2000, 3);

    for (const auto& c : cases)
    {
        EngineUnderTest e;
        std::string seen, expected;

        for (const auto& b : c.blocks)
        {
            seen += e.block (x.data(), b.pair ? x.data() : nullptr, b.samples) ? 'y' : 'n';
            expected += b.measured ? 'y' : 'n';
        }

        EXPECT_EQ (seen, expected) << c.what;
        EXPECT_EQ (e.release(), c.releaseMeasures) << c.what;
        EXPECT_FALSE (e.release()) << c.what;
    }
}

// Loudness and true peak alone, as velmora-analyse measures: the same to the
// bit as with everything measured, in stereo and in a single channel; the
// needles and PPM followers stay at rest.
TEST (Engine, LoudnessAndTruePeakAloneMeasureTheSame)
{
    auto left = signals::noise (3 * 48000 + 77, 5), right = signals::noise (left.size(), 6);
    for (size_t i = 0; i < left.size(); ++i)
        right[i] *= 0.3f + 0.7f * (float) (i % 48000) / 48000.0f;

    for (const auto stereo : { true, false })
    {
        EngineUnderTest all, alone (48000, MeterEngine::Measures::loudnessAndTruePeak);
        all.play (left, stereo ? right : std::vector<float> {}, 61);
        alone.play (left, stereo ? right : std::vector<float> {}, 61);
        all.release();
        alone.release();

        const auto &a = all.loudness(), &b = alone.loudness();
        EXPECT_EQ (b.momentary, a.momentary) << stereo;
        EXPECT_EQ (b.shortTerm, a.shortTerm) << stereo;
        EXPECT_EQ (b.integrated, a.integrated) << stereo;
        EXPECT_EQ (b.momentaryMax, a.momentaryMax) << stereo;
        EXPECT_EQ (b.shortTermMax, a.shortTermMax) << stereo;
        EXPECT_EQ (b.seconds, a.seconds) << stereo;
        ASSERT_GT (a.momentary, -20.0);

        for (size_t c = 0; c < 3; ++c)
        {
            EXPECT_EQ (alone.truePeakMax (c), all.truePeakMax (c)) << stereo << ", channel " << c;
            EXPECT_EQ (alone.take (c).truePeak, all.take (c).truePeak) << stereo << ", channel " << c;
            EXPECT_EQ (alone.levels (c).needle, 0.0) << stereo << ", channel " << c;
            EXPECT_EQ (alone.levels (c).ppmTypeII, 0.0) << stereo << ", channel " << c;
            EXPECT_GT (all.levels (c).ppmTypeII, 0.1) << stereo << ", channel " << c;
        }
    }
}

// A rate that is not a number, none, or more than 1 MHz is measured as 48 kHz.
TEST (Engine, NonsenseRatesAreMeasuredAs48kHz)
{
    const auto x = signals::sine (48000, 1000, 0.5, 0.6);
    EngineUnderTest reference (48000);
    reference.play (x, x);

    for (const auto fs : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -44100.0, 0.5, 2.0e6 })
    {
        EngineUnderTest e (fs);
        e.play (x, x);
        EXPECT_EQ (e.loudness().momentary, reference.loudness().momentary) << fs;
        EXPECT_EQ (e.levels (0).needle, reference.levels (0).needle) << fs;
        EXPECT_EQ (e.truePeakMax (0), reference.truePeakMax (0)) << fs;
    }

    // Rates within the range are kept: 1 MHz itself.
    EngineUnderTest fast (1.0e6);
    fast.play (x, x);
    EXPECT_NE (fast.loudness().momentary, reference.loudness().momentary);
}

// Everything read, the held levels as a reader takes them.
std::vector<double> allReadings (EngineUnderTest& e)
{
    const auto& l = e.loudness();
    std::vector<double> all { l.momentary, l.shortTerm, l.integrated, l.range, l.momentaryMax, l.shortTermMax, l.seconds };

    for (size_t c = 0; c < 3; ++c)
    {
        const auto& s = e.levels (c);
        const auto held = e.take (c);
        for (auto v : { s.needle, s.ppmTypeI, s.ppmTypeII, e.truePeakMax (c), held.needle, held.truePeak, held.ppmTypeI, held.ppmTypeII })
            all.push_back (v);
    }

    return all;
}

// Host blocks shorter than a batch of about 3 ms are gathered before they are
// measured. Once the host stops (or a longer block arrives), every reading is
// what blocks of 512 give: the samples still waiting at the end of the take
// are measured on release.
TEST (Engine, SmallBlocksEndWithTheReadingsOfLargeOnes)
{
    for (const auto fs : { 44100.0, 48000.0, 192000.0 })
    {
        // Noise ending in a loud tone, of a length that leaves samples waiting.
        const auto frames = (size_t) (0.45 * fs) + 77;
        auto left = signals::noise (frames, 3u), right = signals::noise (frames, 4u);
        for (auto* channel : { &left, &right })
            for (auto& x : *channel)
                x *= 0.5f;
        const auto tone = signals::sine (fs, 997.0, 0.9, 0.05);
        std::copy (tone.begin(), tone.end(), left.end() - (long) tone.size());
        std::copy (tone.begin(), tone.end(), right.end() - (long) tone.size());

        EngineUnderTest large (fs);
        large.play (left, right, 512);
        const auto expected = allReadings (large);

        for (const auto blockSize : { 1, 32, 61 })
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, blocks of " << blockSize);
            EngineUnderTest small (fs);
            small.play (left, right, blockSize);
            small.release();
            const auto seen = allReadings (small);

            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_NEAR (seen[i], expected[i], 1e-6 * std::max (1.0, std::abs (expected[i]))) << "reading " << i;
        }
    }
}

// A click in silence shows on the PPM no later than 3 ms after it, whichever
// part of a batch it falls in, beyond what the host's block adds.
TEST (Engine, SmallBlocksAreMeasuredAtMost3msLate)
{
    for (const auto fs : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto blockSize : { 1, 32, 61 })
        {
            for (int offset = 0; offset < 300; offset += 23)
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, blocks of " << blockSize << ", click at " << offset);
                EngineUnderTest e (fs);
                const auto click = 1000 + offset;
                std::vector<float> x ((size_t) (click + fs * 0.01) / (size_t) blockSize * (size_t) blockSize, 0.0f);
                x[(size_t) click] = 1.0f;
                auto seenAfter = -1;

                for (int start = 0; start < (int) x.size() && seenAfter < 0; start += blockSize)
                {
                    e.block (x.data() + start, nullptr, blockSize);

                    if (e.levels (0).ppmTypeI > 0.0)
                        seenAfter = start + blockSize;
                }

                ASSERT_GT (seenAfter, click);
                EXPECT_LE (seenAfter - (click + 1), (int) (0.003 * fs) + blockSize - 1);
            }
        }
    }
}

// Non-finite samples read as silence; huge finite ones are measured, and no
// reading is ever not a number. (Publishing keeps the huge ones within float
// range, and the processor flushes denormal input to zero.)
TEST (Engine, BadInputReadsAsSilenceOrIsMeasured)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float value;
        bool readsAsSilence;
    } cases[] {
        { "NaN", nan, true },
        { "+inf", inf, true },
        { "-inf", -inf, true },
        { "1e30", 1e30f, false },
        { "-max", -std::numeric_limits<float>::max(), false },
    };

    for (const auto& c : cases)
    {
        for (int channels : { 1, 2 })
        {
            EngineUnderTest e;
            std::vector<float> x (48000, 0.0f);
            for (size_t i = 0; i < x.size(); i += 7)
                x[i] = c.value;

            e.play (x, channels == 2 ? x : std::vector<float> {});

            const auto noneIsNaN = [&e] {
                const auto& l = e.loudness();
                for (auto v : { l.momentary, l.shortTerm, l.integrated, l.range, l.momentaryMax, l.shortTermMax, l.seconds })
                    if (std::isnan (v))
                        return false;
                for (size_t ch = 0; ch < 3; ++ch)
                {
                    const auto& s = e.levels (ch);
                    for (auto v : { s.needle, s.needleMax, s.truePeakMax, s.ppmTypeI, s.ppmTypeII, s.ppmTypeIMax, s.ppmTypeIIMax, e.truePeakMax (ch) })
                        if (std::isnan (v))
                            return false;
                }
                return true;
            };

            EXPECT_TRUE (noneIsNaN()) << c.what << ", " << channels << " channel(s)";
            const auto held = e.take (2);

            if (c.readsAsSilence)
            {
                EXPECT_EQ (held.truePeak, 0.0) << c.what;
                EXPECT_EQ (held.ppmTypeII, 0.0) << c.what;
                EXPECT_EQ (e.loudness().momentary, -100.0) << c.what;
            }
            else
            {
                EXPECT_GT (held.truePeak, 1e29) << c.what;
                EXPECT_GT (e.loudness().momentary, 500.0) << c.what;
            }

            // The measurement carries on normally afterwards.
            const auto tone = signals::sine (48000, 1000, 0.5, 1.0);
            e.play (tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_TRUE (noneIsNaN()) << c.what;
            e.take (0);
            e.play (tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_NEAR (e.take (0).truePeak, 0.5, 0.002) << c.what;

            if (c.readsAsSilence)
            {
                EXPECT_NEAR (e.levels (0).ppmTypeII, 0.5, 0.01) << c.what;
            }
        }
    }
}
}  // namespace
