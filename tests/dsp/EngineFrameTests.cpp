#include "EngineHarness.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using harness::take;

TEST (Engine, StartsEmptyAndPrepareClearsEverything)
{
    VelmoraAudioProcessor p;
    EXPECT_EQ (p.channelCount.load(), 2);
    EXPECT_EQ (p.momentary.load(), -100.0f);
    EXPECT_EQ (p.integrated.load(), -100.0f);
    EXPECT_EQ (p.channels[2].truePeak[readerEditor].load(), 0.0f);

    harness::prepare (p, 2);
    const auto x = signals::sine (48000, 1000, 0.5, 1.0);
    harness::play (p, x, x);
    EXPECT_GT (p.channels[0].vu.load(), 0.2f);
    EXPECT_GT (p.shortTerm.load(), -20.0f);

    p.resetRequested = true;
    harness::prepare (p, 2);
    EXPECT_FALSE (p.resetRequested.load());

    for (auto& c : p.channels)
    {
        EXPECT_EQ (c.vu.load(), 0.0f);
        EXPECT_EQ (c.ppmTypeII.load(), 0.0f);
        EXPECT_EQ (c.truePeak[readerEmbedded].load(), 0.0f);
        EXPECT_EQ (c.ppmPeak[readerEditor][0].load(), 0.0f);
    }

    EXPECT_EQ (p.shortTerm.load(), -100.0f);

    // Nothing of the earlier signal survives into the new measurement.
    harness::play (p, std::vector<float> (48000, 0.0f), std::vector<float> (48000, 0.0f));
    EXPECT_EQ (take (p.channels[0].truePeak[readerEditor]), 0.0f);
    EXPECT_EQ (p.shortTerm.load(), -100.0f);
}

TEST (Engine, StereoMeasuresLeftRightAndTheirMean)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    const auto left = signals::sine (48000, 1000, 1.0, 2.0);
    const auto right = std::vector<float> (left.size(), 0.0f);
    harness::play (p, left, right);

    auto& l = p.channels[0];
    auto& r = p.channels[1];
    auto& m = p.channels[2];
    EXPECT_NEAR (l.vu.load(), 0.6357f, 0.003f);
    EXPECT_EQ (r.vu.load(), 0.0f);
    EXPECT_NEAR (m.vu.load(), 0.5f * l.vu.load(), 0.002f);  // |L + R| / 2
    EXPECT_NEAR (l.ppmTypeII.load(), 1.0f, 0.002f);
    EXPECT_NEAR (m.ppmTypeI.load(), 0.5f, 0.002f);
    EXPECT_NEAR (take (l.truePeak[readerEditor]), 1.0f, 0.001f);
    EXPECT_EQ (take (r.truePeak[readerEditor]), 0.0f);
    EXPECT_NEAR (take (m.truePeak[readerEditor]), 1.0f, 0.001f);  // the larger of L and R
    EXPECT_NEAR (p.momentary.load(), -3.01f, 0.02f);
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

        VelmoraAudioProcessor p;
        harness::prepare (p, 2);
        harness::play (p, left, right);

        auto& r = p.channels[1];
        auto& m = p.channels[2];
        const auto sum = std::abs (c.left + c.right) * 0.5f;
        EXPECT_NEAR (m.vu.load(), 0.6357f * sum, 0.003f) << c.what;
        EXPECT_NEAR (take (m.vuPeak[readerEditor]), 0.6357f * sum, 0.02f) << c.what;
        EXPECT_NEAR (m.ppmTypeI.load(), sum, 0.002f) << c.what;
        EXPECT_NEAR (m.ppmTypeII.load(), sum, 0.002f) << c.what;
        EXPECT_NEAR (take (m.ppmPeak[readerEmbedded][1]), sum, 0.003f) << c.what;
        EXPECT_NEAR (take (m.truePeak[readerEditor]), std::max (std::abs (c.left), std::abs (c.right)), 0.001f) << c.what;
        EXPECT_NEAR (r.ppmTypeII.load(), std::abs (c.right), 0.002f) << c.what;
    }
}

TEST (Engine, MonoInputShowsLeftEverywhereAndCountsOnce)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 1);
    EXPECT_EQ (p.channelCount.load(), 1);

    harness::play (p, signals::sine (48000, 997, 1.0, 2.0), {});

    for (int c : { 1, 2 })
    {
        EXPECT_EQ (p.channels[(size_t) c].vu.load(), p.channels[0].vu.load());
        EXPECT_EQ (p.channels[(size_t) c].ppmTypeI.load(), p.channels[0].ppmTypeI.load());
        EXPECT_EQ (p.channels[(size_t) c].ppmTypeII.load(), p.channels[0].ppmTypeII.load());
        EXPECT_EQ (p.channels[(size_t) c].vuPeak[readerEmbedded].load(), p.channels[0].vuPeak[readerEmbedded].load());
        EXPECT_EQ (p.channels[(size_t) c].truePeak[readerEmbedded].load(), p.channels[0].truePeak[readerEmbedded].load());
    }

    EXPECT_NEAR (p.shortTerm.load(), -3.01f, 0.02f);
}

TEST (Engine, EachReaderKeepsItsOwnPeaksUntilItTakesThem)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    auto loud = signals::sine (48000, 1000, 0.8, 0.5);
    harness::play (p, loud, loud);
    const std::vector<float> silence (48000, 0.0f);
    harness::play (p, silence, silence);  // many blocks, no take

    auto& l = p.channels[0];
    const auto editorPeak = take (l.truePeak[readerEditor]);
    EXPECT_NEAR (editorPeak, 0.8f, 0.002f);
    EXPECT_EQ (take (l.truePeak[readerEditor]), 0.0f);  // nothing new since

    // The other reader's slot was not disturbed by the editor's take.
    EXPECT_EQ (take (l.truePeak[readerEmbedded]), editorPeak);
    EXPECT_GT (take (l.vuPeak[readerEmbedded]), 0.5f);
    EXPECT_GT (take (l.ppmPeak[readerEmbedded][1]), 0.79f);
    EXPECT_GT (take (l.ppmPeak[readerEditor][0]), 0.79f);
}

TEST (Engine, ResetRestartsLoudnessOnlyAndWaitsForABlockWithChannels)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    auto x = signals::sine (48000, 1000, 0.5, 2.0);
    harness::play (p, x, x);
    const auto vuBefore = p.channels[0].vu.load();
    ASSERT_GT (p.integrated.load(), -10.0f);

    p.resetRequested = true;

    // A block without channels is ignored and leaves the request pending.
    juce::AudioBuffer<float> none (0, 512);
    juce::MidiBuffer midi;
    p.processBlock (none, midi);
    EXPECT_TRUE (p.resetRequested.load());
    EXPECT_GT (p.integrated.load(), -10.0f);

    // A block with channels but no samples carries it out and publishes at once.
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_FALSE (p.resetRequested.load());
    EXPECT_EQ (p.momentary.load(), -100.0f);
    EXPECT_EQ (p.shortTerm.load(), -100.0f);
    EXPECT_EQ (p.integrated.load(), -100.0f);
    EXPECT_EQ (p.channels[0].vu.load(), vuBefore);  // needles untouched

    // Values come back as the windows fill: short-term after 100 ms, the rest after 400 ms.
    harness::play (p, std::vector<float> (x.begin(), x.begin() + 4800), std::vector<float> (x.begin(), x.begin() + 4800), 4800);
    EXPECT_GT (p.shortTerm.load(), -10.0f);
    EXPECT_EQ (p.momentary.load(), -100.0f);
    harness::play (p, std::vector<float> (x.begin(), x.begin() + 3 * 4800), std::vector<float> (x.begin(), x.begin() + 3 * 4800), 4800);
    EXPECT_GT (p.momentary.load(), -10.0f);
    EXPECT_GT (p.integrated.load(), -10.0f);
}

// Everything published, the held peaks as the editor takes them.
std::vector<float> publishedReadings (VelmoraAudioProcessor& p)
{
    std::vector<float> all { p.momentary, p.shortTerm, p.integrated, p.loudnessRange, p.momentaryMax, p.shortTermMax, p.measuredSeconds };

    for (auto& c : p.channels)
        for (auto v : { c.vu.load(), c.ppmTypeI.load(), c.ppmTypeII.load(), c.truePeakMax.load(), take (c.vuPeak[readerEditor]),
                        take (c.truePeak[readerEditor]), take (c.ppmPeak[readerEditor][0]), take (c.ppmPeak[readerEditor][1]) })
            all.push_back (v);

    return all;
}

// Host blocks shorter than a batch of about 3 ms are gathered before they are
// measured. Once the host stops (or a longer block arrives), every reading is
// what blocks of 512 give: the samples still waiting at the end of the take
// are measured when the host releases the processor.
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

        VelmoraAudioProcessor large;
        harness::prepare (large, 2, fs);
        harness::play (large, left, right, 512);
        const auto expected = publishedReadings (large);

        for (const auto blockSize : { 1, 32, 61 })
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, blocks of " << blockSize);
            VelmoraAudioProcessor small;
            harness::prepare (small, 2, fs, blockSize);
            harness::play (small, left, right, blockSize);
            small.releaseResources();
            const auto seen = publishedReadings (small);

            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_NEAR (seen[i], expected[i], 1e-6f * std::max (1.0f, std::abs (expected[i]))) << "reading " << i;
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
                VelmoraAudioProcessor p;
                harness::prepare (p, 1, fs, blockSize);
                const auto click = 1000 + offset;
                std::vector<float> x ((size_t) (click + fs * 0.01) / (size_t) blockSize * (size_t) blockSize, 0.0f);
                x[(size_t) click] = 1.0f;

                juce::AudioBuffer<float> buffer (1, blockSize);
                juce::MidiBuffer midi;
                auto seenAfter = -1;

                for (int start = 0; start < (int) x.size() && seenAfter < 0; start += blockSize)
                {
                    buffer.copyFrom (0, 0, x.data() + start, blockSize);
                    p.processBlock (buffer, midi);

                    if (p.channels[0].ppmTypeI.load() > 0.0f)
                        seenAfter = start + blockSize;
                }

                ASSERT_GT (seenAfter, click);
                EXPECT_LE (seenAfter - (click + 1), (int) (0.003 * fs) + blockSize - 1);
            }
        }
    }
}

TEST (Engine, LeavesTheAudioUntouchedAndSilencesSurplusOutputs)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 1);

    auto input = signals::noise (512, 5);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.copyFrom (0, 0, input.data(), 512);
    buffer.copyFrom (1, 0, input.data(), 512);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input[(size_t) i]);
        ASSERT_EQ (buffer.getSample (1, i), 0.0f);
    }
}

// Non-finite samples read as silence; huge finite ones are measured, and
// nothing that is published is ever infinite or not a number.
TEST (Engine, BadInputNeverPublishesNonFiniteValues)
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
        { "denormal", 1e-40f, true },
        { "1e30", 1e30f, false },
        { "-max", -std::numeric_limits<float>::max(), false },
    };

    for (const auto& c : cases)
    {
        for (int channels : { 1, 2 })
        {
            VelmoraAudioProcessor p;
            harness::prepare (p, channels);
            std::vector<float> x (48000, 0.0f);
            for (size_t i = 0; i < x.size(); i += 7)
                x[i] = c.value;

            harness::play (p, x, channels == 2 ? x : std::vector<float> {});

            const auto allFinite = [&p] {
                for (auto& ch : p.channels)
                {
                    for (auto* v : { &ch.vu, &ch.ppmTypeI, &ch.ppmTypeII, &ch.vuPeak[0], &ch.vuPeak[1], &ch.truePeak[0], &ch.truePeak[1],
                                     &ch.ppmPeak[0][0], &ch.ppmPeak[0][1], &ch.ppmPeak[1][0], &ch.ppmPeak[1][1], &ch.truePeakMax })
                        if (! std::isfinite (v->load()))
                            return false;
                }
                for (auto* v : { &p.momentary, &p.shortTerm, &p.integrated, &p.loudnessRange, &p.momentaryMax, &p.shortTermMax, &p.measuredSeconds })
                    if (! std::isfinite (v->load()))
                        return false;
                return true;
            };

            EXPECT_TRUE (allFinite()) << c.what << ", " << channels << " channel(s)";

            if (c.readsAsSilence)
            {
                EXPECT_EQ (p.channels[2].truePeak[readerEditor].load(), 0.0f) << c.what;
                EXPECT_EQ (p.channels[0].ppmPeak[readerEditor][1].load(), 0.0f) << c.what;
                EXPECT_EQ (p.shortTerm.load(), -100.0f) << c.what;
            }
            else
            {
                EXPECT_GT (p.channels[2].truePeak[readerEditor].load(), 1e29f) << c.what;
            }

            // The measurement carries on normally afterwards.
            take (p.channels[0].truePeak[readerEditor]);
            const auto tone = signals::sine (48000, 1000, 0.5, 1.0);
            harness::play (p, tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_TRUE (allFinite()) << c.what;
            take (p.channels[0].truePeak[readerEditor]);
            harness::play (p, tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_NEAR (take (p.channels[0].truePeak[readerEditor]), 0.5f, 0.002f) << c.what;

            if (c.readsAsSilence)
            {
                EXPECT_NEAR (p.channels[0].ppmTypeII.load(), 0.5f, 0.01f) << c.what;
            }
        }
    }
}
}  // namespace
