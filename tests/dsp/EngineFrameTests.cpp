#include "EngineHarness.h"
#include "Signals.h"

#include <gtest/gtest.h>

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
                    for (auto* v : { &ch.vu, &ch.ppmTypeI, &ch.ppmTypeII, &ch.vuPeak[0], &ch.vuPeak[1], &ch.truePeak[0],
                                     &ch.truePeak[1], &ch.ppmPeak[0][0], &ch.ppmPeak[0][1], &ch.ppmPeak[1][0], &ch.ppmPeak[1][1] })
                        if (! std::isfinite (v->load()))
                            return false;
                }
                return std::isfinite (p.momentary.load()) && std::isfinite (p.shortTerm.load()) && std::isfinite (p.integrated.load());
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
