// The processor's side of the engine: what it publishes and when, the
// readers' peak slots, RESET and the transport, and the audio it passes.
#include "dsp/EngineHarness.h"
#include "dsp/Signals.h"
#include "shared/ChannelRole.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using harness::take;

TEST (ProcessorFrame, StartsEmptyAndPrepareClearsEverything)
{
    VelmoraAudioProcessor p;
    EXPECT_EQ (p.published().channelCount.load(), 2);
    EXPECT_EQ (p.published().momentary.load(), -100.0f);
    EXPECT_EQ (p.published().integrated.load(), -100.0f);
    EXPECT_EQ (p.published().channels[2].truePeak[readerEditor].load(), 0.0f);

    harness::prepare (p, 2);
    const auto x = signals::sine (48000, 1000, 0.5, 3.0);
    harness::play (p, x, x);
    EXPECT_GT (p.published().channels[0].vu.load(), 0.2f);
    EXPECT_GT (p.published().shortTerm.load(), -20.0f);

    p.published().resetRequested = true;
    harness::prepare (p, 2);
    EXPECT_FALSE (p.published().resetRequested.load());

    for (auto& c : p.published().channels)
    {
        EXPECT_EQ (c.vu.load(), 0.0f);
        EXPECT_EQ (c.ppmTypeII.load(), 0.0f);
        EXPECT_EQ (c.truePeak[readerMiniature].load(), 0.0f);
        EXPECT_EQ (c.ppmPeak[readerEditor][0].load(), 0.0f);
    }

    EXPECT_EQ (p.published().shortTerm.load(), -100.0f);

    // Nothing of the earlier signal survives into the new measurement.
    harness::play (p, std::vector<float> (3 * 48000, 0.0f), std::vector<float> (3 * 48000, 0.0f));
    EXPECT_EQ (take (p.published().channels[0].truePeak[readerEditor]), 0.0f);
    EXPECT_EQ (p.published().shortTerm.load(), -100.0f);

    harness::prepare (p, 1);
    EXPECT_EQ (p.published().channelCount.load(), 1);
}

TEST (ProcessorFrame, EachReaderKeepsItsOwnPeaksUntilItTakesThem)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    auto loud = signals::sine (48000, 1000, 0.8, 0.5);
    harness::play (p, loud, loud);
    const std::vector<float> silence (48000, 0.0f);
    harness::play (p, silence, silence);  // many blocks, no take

    auto& l = p.published().channels[0];
    const auto editorPeak = take (l.truePeak[readerEditor]);
    EXPECT_NEAR (editorPeak, 0.8f, 0.002f);
    EXPECT_EQ (take (l.truePeak[readerEditor]), 0.0f);  // nothing new since

    // The other reader's slot was not disturbed by the editor's take.
    EXPECT_EQ (take (l.truePeak[readerMiniature]), editorPeak);
    EXPECT_GT (take (l.vuPeak[readerMiniature]), 0.5f);
    EXPECT_GT (take (l.ppmPeak[readerMiniature][1]), 0.79f);
    EXPECT_GT (take (l.ppmPeak[readerEditor][0]), 0.79f);
}

TEST (ProcessorFrame, ResetRestartsLoudnessOnlyAndWaitsForABlockWithChannels)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    auto x = signals::sine (48000, 1000, 0.5, 2.0);
    harness::play (p, x, x);
    const auto vuBefore = p.published().channels[0].vu.load();
    ASSERT_GT (p.published().integrated.load(), -10.0f);

    p.published().resetRequested = true;

    // A block without channels is ignored and leaves the request pending.
    juce::AudioBuffer<float> none (0, 512);
    juce::MidiBuffer midi;
    p.processBlock (none, midi);
    EXPECT_TRUE (p.published().resetRequested.load());
    EXPECT_GT (p.published().integrated.load(), -10.0f);

    // A block with channels but no samples carries it out and publishes at once.
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_FALSE (p.published().resetRequested.load());
    EXPECT_EQ (p.published().momentary.load(), -100.0f);
    EXPECT_EQ (p.published().shortTerm.load(), -100.0f);
    EXPECT_EQ (p.published().integrated.load(), -100.0f);
    EXPECT_EQ (p.published().channels[0].vu.load(), vuBefore);  // needles untouched

    // Values come back as the windows fill: momentary and integrated after
    // 400 ms, short-term after 3 s.
    const std::vector<float> first (x.begin(), x.begin() + 4 * 4800);
    harness::play (p, first, first, 4800);
    EXPECT_GT (p.published().momentary.load(), -10.0f);
    EXPECT_GT (p.published().integrated.load(), -10.0f);
    EXPECT_EQ (p.published().shortTerm.load(), -100.0f);
    const auto rest = signals::sine (48000, 1000, 0.5, 2.6);
    harness::play (p, rest, rest, 4800);
    EXPECT_GT (p.published().shortTerm.load(), -10.0f);
}

TEST (ProcessorFrame, LeavesTheAudioUntouchedAndSilencesSurplusOutputs)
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

// Samples still waiting when the host stops (blocks shorter than a batch)
// are measured and published by releaseResources.
TEST (ProcessorFrame, ReleasePublishesTheSamplesStillWaiting)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2, 48000.0, 32);
    auto x = std::vector<float> (96, 0.0f);
    const auto tone = signals::sine (48000, 1000, 0.9, 0.002);
    std::copy (tone.begin(), tone.end(), x.begin());
    harness::play (p, x, x, 32);  // three blocks, less than a batch of 128
    EXPECT_EQ (p.published().channels[0].ppmTypeI.load(), 0.0f);

    p.releaseResources();
    EXPECT_GT (p.published().channels[0].ppmTypeI.load(), 0.1f);
    EXPECT_GT (take (p.published().channels[2].ppmPeak[readerEditor][0]), 0.1f);

    // Nothing waits any more: a second release publishes nothing new.
    p.releaseResources();
    EXPECT_EQ (take (p.published().channels[2].ppmPeak[readerEditor][0]), 0.0f);
}

// Non-finite samples read as silence; huge finite ones are measured, and
// nothing that is published is ever infinite or not a number.
TEST (ProcessorFrame, BadInputNeverPublishesNonFiniteValues)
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
                for (auto& ch : p.published().channels)
                {
                    for (auto* v : { &ch.vu, &ch.ppmTypeI, &ch.ppmTypeII, &ch.vuPeak[0], &ch.vuPeak[1], &ch.truePeak[0], &ch.truePeak[1],
                                     &ch.ppmPeak[0][0], &ch.ppmPeak[0][1], &ch.ppmPeak[1][0], &ch.ppmPeak[1][1], &ch.truePeakMax })
                        if (! std::isfinite (v->load()))
                            return false;
                }
                for (auto* v : { &p.published().momentary, &p.published().shortTerm, &p.published().integrated, &p.published().loudnessRange, &p.published().momentaryMax, &p.published().shortTermMax, &p.published().measuredSeconds })
                    if (! std::isfinite (v->load()))
                        return false;
                return true;
            };

            EXPECT_TRUE (allFinite()) << c.what << ", " << channels << " channel(s)";

            if (c.readsAsSilence)
            {
                EXPECT_EQ (p.published().channels[2].truePeak[readerEditor].load(), 0.0f) << c.what;
                EXPECT_EQ (p.published().channels[0].ppmPeak[readerEditor][1].load(), 0.0f) << c.what;
                EXPECT_EQ (p.published().momentary.load(), -100.0f) << c.what;
            }
            else
            {
                EXPECT_GT (p.published().channels[2].truePeak[readerEditor].load(), 1e29f) << c.what;
            }

            // The measurement carries on normally afterwards.
            take (p.published().channels[0].truePeak[readerEditor]);
            const auto tone = signals::sine (48000, 1000, 0.5, 1.0);
            harness::play (p, tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_TRUE (allFinite()) << c.what;
            take (p.published().channels[0].truePeak[readerEditor]);
            harness::play (p, tone, channels == 2 ? tone : std::vector<float> {});
            EXPECT_NEAR (take (p.published().channels[0].truePeak[readerEditor]), 0.5f, 0.002f) << c.what;

            if (c.readsAsSilence)
            {
                EXPECT_NEAR (p.published().channels[0].ppmTypeII.load(), 0.5f, 0.01f) << c.what;
            }
        }
    }
}

// Two channels of test signal.
struct Stereo
{
    std::vector<float> left, right;

    void append (const std::vector<float>& l, const std::vector<float>& r)
    {
        left.insert (left.end(), l.begin(), l.end());
        right.insert (right.end(), r.begin(), r.end());
    }
};

void playInBlocks (VelmoraAudioProcessor& p, const Stereo& signal, int blockSize) { harness::play (p, signal.left, signal.right, blockSize); }

// A quiet 1 kHz tone, L at -30 and R at -36 dBFS.
Stereo quietTone (double fs, double seconds)
{
    Stereo s;
    s.append (signals::sine (fs, 1000.0, signals::fromDb (-30.0), seconds), signals::sine (fs, 1000.0, signals::fromDb (-36.0), seconds));
    return s;
}

// The transport goes stopped -> playing -> stopped -> playing, with a tone at
// -10, -20, -32 and -32 LUFS in each phase. With the switch on, each start of
// playback restarts the measurement and nothing else does: the maximum
// momentary loudness reads -10, -20, -20 (still that of the -20 phase), -32.
// With the switch off, or a host that reports no transport, it stays at -10.
// Host blocks of 512 samples, and of 32, shorter than a batch: the phases are
// not whole batches long, so the end of each still waits to be measured when
// the next begins.
TEST (ProcessorFrame, ResetOnPlayRestartsWhenTheTransportStarts)
{
    constexpr double fs = 48000.0;
    constexpr double seconds = 1.002;
    const auto tone = [] (double dbfs) {
        Stereo s;
        const auto x = signals::sine (fs, 1000.0, signals::fromDb (dbfs), seconds);
        s.append (x, x);
        return s;
    };
    const struct
    {
        bool playing;
        Stereo audio;
    } phases[] { { false, tone (-10.0) }, { true, tone (-20.0) }, { false, quietTone (fs, seconds) }, { true, quietTone (fs, seconds) } };

    const struct
    {
        const char* what;
        bool switchOn, reports;
        double expected[4];
    } cases[] {
        { "switch on", true, true, { -10.0, -20.0, -20.0, -32.0 } },
        { "switch off", false, true, { -10.0, -10.0, -10.0, -10.0 } },
        { "no transport reported", true, false, { -10.0, -10.0, -10.0, -10.0 } },
    };

    for (const auto& c : cases)
    {
        for (const auto blockSize : { 512, 32 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", blocks of " << blockSize);
            VelmoraAudioProcessor p;
            harness::FakePlayHead playHead;
            playHead.reports = c.reports;
            p.setPlayHead (&playHead);
            harness::prepare (p, 2, fs, blockSize);
            testing_support::setPlain (p.parameters, "lufs_autoreset", c.switchOn ? 1.0f : 0.0f);

            for (size_t i = 0; i < std::size (phases); ++i)
            {
                playHead.playing = phases[i].playing;
                playInBlocks (p, phases[i].audio, blockSize);
                EXPECT_NEAR (p.published().momentaryMax.load(), c.expected[i], 0.1) << "phase " << i;
            }
        }
    }
}
// A surround bus publishes each channel in busChannels, in the bus's order,
// with its role; M carries the programme's true peak, the largest of the
// channels' (so a reader finds the channel holding it among busChannels'),
// and L and R nothing; the loudness takes each channel's weight. A host
// handing fewer channels is measured on those it hands; another layout
// forgets everything, busChannels too.
TEST (ProcessorFrame, ASurroundBusPublishesEveryChannel)
{
    VelmoraAudioProcessor p;

    if (! harness::prepareBus (p, juce::AudioChannelSet::create5point1()))
        GTEST_SKIP() << "the processor refuses a 5.1 bus";

    EXPECT_EQ (p.published().channelCount.load(), 6);
    EXPECT_EQ (p.published().busRoles[3].load(), (int) ChannelRole::lfe);  // L R C LFE Ls Rs

    const std::vector<double> peaks { 0.2, 0.3, 0.9, 0.4, 0.5, 0.6 };
    std::vector<std::vector<float>> x;
    for (const auto peak : peaks)
        x.push_back (signals::sine (48000, 997, peak, 1.0));

    harness::playBus (p, x);
    auto largest = 0.0f;
    size_t holder = 0;

    for (size_t c = 0; c < peaks.size(); ++c)
    {
        auto& ch = p.published().busChannels[c];
        EXPECT_NEAR (ch.truePeakMax.load(), peaks[c], 0.002) << c;
        EXPECT_NEAR (take (ch.truePeak[readerMiniature]), peaks[c], 0.002) << c;
        EXPECT_NEAR (ch.ppmTypeII.load(), peaks[c], 0.01) << c;
        EXPECT_NEAR (ch.vu.load(), 0.6357 * peaks[c], 0.003) << c;
        EXPECT_GT (take (ch.vuPeak[readerEditor]), 0.0f) << c;

        if (ch.truePeakMax.load() > largest)
            std::tie (largest, holder) = std::pair { ch.truePeakMax.load(), c };
    }

    EXPECT_EQ (holder, 2u);
    EXPECT_EQ (p.published().channels[2].truePeakMax.load(), largest);
    EXPECT_NEAR (take (p.published().channels[2].truePeak[readerEditor]), 0.9f, 0.002f);
    EXPECT_GT (p.published().momentary.load(), -20.0f);

    for (auto* ch : { &p.published().channels[0], &p.published().channels[1], &p.published().busChannels[6], &p.published().busChannels[7] })
        for (auto* v : { &ch->vu, &ch->ppmTypeII, &ch->truePeak[readerEditor], &ch->truePeakMax })
            EXPECT_EQ (v->load(), 0.0f);

    // Two channels handed to the 5.1 bus.
    ASSERT_TRUE (harness::prepareBus (p, juce::AudioChannelSet::create5point1()));
    harness::playBus (p, { x[0], x[1] });
    EXPECT_NEAR (p.published().busChannels[1].truePeakMax.load(), 0.3f, 0.002f);
    EXPECT_EQ (p.published().busChannels[2].truePeakMax.load(), 0.0f);
    EXPECT_EQ (p.published().busChannels[5].vu.load(), 0.0f);
    EXPECT_NEAR (p.published().channels[2].truePeakMax.load(), 0.3f, 0.002f);

    // The LFE alone: its levels, and no loudness (its weight is 0).
    ASSERT_TRUE (harness::prepareBus (p, juce::AudioChannelSet::create5point1()));
    const std::vector<float> silence (x[0].size(), 0.0f);
    harness::playBus (p, { silence, silence, silence, x[3], silence, silence });
    EXPECT_NEAR (p.published().busChannels[3].truePeakMax.load(), 0.4f, 0.002f);
    EXPECT_EQ (p.published().momentary.load(), kNoLoudness);

    // Stereo again: busChannels cleared, and left alone.
    harness::prepare (p, 2);
    EXPECT_EQ (p.published().channelCount.load(), 2);
    harness::play (p, x[0], x[1]);
    EXPECT_NEAR (p.published().channels[1].truePeakMax.load(), 0.3f, 0.002f);

    for (auto& ch : p.published().busChannels)
        for (auto* v : { &ch.vu, &ch.ppmTypeI, &ch.truePeak[readerMiniature], &ch.vuPeak[readerEditor], &ch.truePeakMax })
            EXPECT_EQ (v->load(), 0.0f);
}
}  // namespace
