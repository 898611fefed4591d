// The in-process side of the host abuse run through the bundle: the same
// rates, block sizes and unpaired prepare calls, with hostile sample values,
// and every published reading checked after every block. (Through the bundle
// the readings cannot be seen; here the audio is checked as well.)
#include "dsp/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
constexpr int kMaxBlock = 4096;

// Every reading finite; levels not negative (but the VU needle, which
// swings a little below rest after a fall); loudness at or above "no value".
::testing::AssertionResult readingsAreSane (VelmoraAudioProcessor& p)
{
    for (size_t c = 0; c < p.published().channels.size(); ++c)
    {
        auto& ch = p.published().channels[c];

        if (! std::isfinite (ch.vu.load()))
            return ::testing::AssertionFailure() << "channel " << c << " needle " << ch.vu.load();

        std::vector<float> levels { ch.ppmTypeI.load(), ch.ppmTypeII.load() };

        for (int reader : { readerEditor, readerMiniature })
            for (auto* slot : { &ch.vuPeak[reader], &ch.truePeak[reader], &ch.ppmPeak[reader][0], &ch.ppmPeak[reader][1] })
                levels.push_back (slot->load());

        for (const auto v : levels)
            if (! std::isfinite (v) || v < 0.0f)
                return ::testing::AssertionFailure() << "channel " << c << " level " << v;
    }

    for (const auto v : { p.published().momentary.load(), p.published().shortTerm.load(), p.published().integrated.load() })
        if (! std::isfinite (v) || v < kNoLoudness)
            return ::testing::AssertionFailure() << "loudness " << v;

    return ::testing::AssertionSuccess();
}

// Loud noise with a NaN, an infinity, a huge value and denormals in it.
void fillHostile (juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    std::uniform_real_distribution<float> level (-1.0f, 1.0f);
    const auto n = buffer.getNumSamples();

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, level (random));

    if (n > 4)
    {
        const auto at = [&] { return (int) (random() % (unsigned) n); };
        buffer.setSample (0, at(), std::numeric_limits<float>::quiet_NaN());
        buffer.setSample (0, at(), -std::numeric_limits<float>::infinity());
        buffer.setSample (buffer.getNumChannels() - 1, at(), std::numeric_limits<float>::max());
        buffer.setSample (buffer.getNumChannels() - 1, at(), std::numeric_limits<float>::denorm_min());
    }
}

TEST (ReadingsUnderAbuse, EveryRateAndBlockSizeKeepsReadingsFiniteAndAudioUntouched)
{
    std::mt19937 random (11);
    const double rates[] { 8000, 11025, 22050, 44100, 48000, 96000, 192000, 384000 };
    const int sizes[] { 1, 2, 3, 0, 7, 511, kMaxBlock, 0, 1 };

    for (const auto channels : { 1, 2 })
    {
        VelmoraAudioProcessor p;
        harness::prepare (p, channels, 48000.0, kMaxBlock);
        juce::AudioBuffer<float> buffer (channels, kMaxBlock), input (channels, kMaxBlock);
        juce::MidiBuffer midi;

        const auto run = [&] (int n, double rate) {
            buffer.setSize (channels, n, false, false, true);
            fillHostile (buffer, random);
            input.makeCopyOf (buffer, true);
            p.processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) n), 0)
                    << rate << " Hz, " << n << " samples";

            ASSERT_TRUE (readingsAreSane (p)) << rate << " Hz, " << n << " samples, " << channels << " channels";
        };

        for (const auto rate : rates)
        {
            if (random() % 2 == 0)
                p.releaseResources();

            p.prepareToPlay (rate, kMaxBlock);
            p.published().resetRequested = true;

            for (const auto n : sizes)
                run (n, rate);

            // Half a second in blocks whose length changes every call.
            for (int done = 0; done < (int) rate / 2;)
            {
                const auto n = (int) (random() % (kMaxBlock + 1));
                run (n, rate);
                done += n;

                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Prepared for an absurd rate (none, negative, not a number, far above any
// audio), the meter falls back to a sane one and its readings stay finite.
TEST (ReadingsUnderAbuse, NonsenseSampleRates)
{
    for (const auto rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e-300, 1e10 })
    {
        VelmoraAudioProcessor p;
        harness::prepare (p, 2, rate, 512);
        std::mt19937 random (5);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < 200; ++b)
        {
            fillHostile (buffer, random);
            p.processBlock (buffer, midi);
        }

        EXPECT_TRUE (readingsAreSane (p)) << rate;
        EXPECT_GT (p.published().momentary.load(), kNoLoudness) << rate;
    }
}
}  // namespace
