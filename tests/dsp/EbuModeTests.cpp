// The readings of an EBU mode meter through the processor: maxima of the
// momentary and short-term loudness, loudness range and maximum true peak
// since the last restart, and the restart on RESET or when the host's
// transport starts. References: the test signals of EBU Tech 3341, and
// libebur128 for the maxima and for exact short-term values.
#include "EngineHarness.h"
#include "Signals.h"
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <ebur128.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace
{
struct Stereo
{
    std::vector<float> left, right;

    void append (const std::vector<float>& l, const std::vector<float>& r)
    {
        left.insert (left.end(), l.begin(), l.end());
        right.insert (right.end(), r.begin(), r.end());
    }

    void appendSilence (double fs, double seconds)
    {
        const std::vector<float> silence ((size_t) std::lround (fs * seconds), 0.0f);
        append (silence, silence);
    }
};

// Plays the signal through processBlock in blocks of blockSize frames, calling
// afterBlock (with the frames played so far) after each.
void playInBlocks (VelmoraAudioProcessor& p, const Stereo& signal, int blockSize, const std::function<void (size_t)>& afterBlock = {})
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < signal.left.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min (signal.left.size() - start, (size_t) blockSize);
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, signal.left.data() + start, n);
        buffer.copyFrom (1, 0, signal.right.data() + start, n);
        p.processBlock (buffer, midi);

        if (afterBlock)
            afterBlock (start + (size_t) n);
    }
}

// A 1 kHz sine in both channels at the given peak level (-23 dBFS reads
// -23 LUFS), after offset seconds of silence and before 50 ms of it.
Stereo burst (double fs, double offset, double seconds, double dbfs)
{
    Stereo s;
    s.appendSilence (fs, offset);
    const auto tone = signals::sine (fs, 1000.0, signals::fromDb (dbfs), seconds);
    s.append (tone, tone);
    s.appendSilence (fs, 0.05);
    return s;
}

// EBU Tech 3341 case 13 (a 0.4 s burst, maximum momentary) and case 10 (a
// 3 s burst, maximum short-term), both -23 LUFS: each read within 0.1 LU at
// 20 offsets against the 100 ms updates, with host blocks of odd length.
TEST (EbuMode, MaximaOfBurstsAtAnyOffsetAndBlockSize)
{
    const struct
    {
        const char* what;
        double seconds;
        std::atomic<float> VelmoraAudioProcessor::*maximum;
    } cases[] {
        { "case 13: 0.4 s, maximum momentary", 0.4, &VelmoraAudioProcessor::momentaryMax },
        { "case 10: 3 s, maximum short-term", 3.0, &VelmoraAudioProcessor::shortTermMax },
    };
    const struct
    {
        double fs;
        int blockSize;
    } hosts[] { { 48000, 997 }, { 44100, 61 } };

    for (const auto& c : cases)
    {
        for (const auto& host : hosts)
        {
            auto worst = 0.0;

            for (int k = 0; k < 20; ++k)
            {
                const auto offset = 0.05 + 0.0173 * k;  // steps that fall anywhere against 100 ms and 2.5 ms
                SCOPED_TRACE (testing::Message() << c.what << " at " << host.fs << " Hz, offset " << offset << " s");
                VelmoraAudioProcessor p;
                harness::prepare (p, 2, host.fs, host.blockSize);
                playInBlocks (p, burst (host.fs, offset, c.seconds, -23.0), host.blockSize);

                const auto reading = (p.*c.maximum).load();
                EXPECT_NEAR (reading, -23.0, 0.1);
                worst = std::max (worst, std::abs (reading + 23.0));
            }

            std::cout << c.what << " at " << host.fs << " Hz: largest difference from -23.0 " << worst << " LU\n";
        }
    }
}

// Programme-like stereo material: pink noise in syllables, phrases at levels
// that change every 2.5 s over 24 dB, and the channels partly independent.
Stereo programme (double fs, double seconds, unsigned seed)
{
    Stereo s;
    signals::WhiteNoise white (seed), levels (seed * 7u + 3u);
    signals::PinkingFilter<double> pinkL, pinkR;
    const auto frames = (size_t) std::lround (fs * seconds);
    const auto phrase = (size_t) std::lround (fs * 2.5);
    auto gain = 0.0, rate = 4.0;

    for (size_t i = 0; i < frames; ++i)
    {
        if (i % phrase == 0)
        {
            gain = signals::fromDb (-34.0 + 12.0 * levels.next());
            rate = 3.0 + 2.0 * std::abs (levels.next());
        }

        const auto t = (double) i / fs;
        const auto syllables = 0.55 + 0.45 * std::sin (2.0 * std::numbers::pi * rate * t);
        const auto common = white.next();
        s.left.push_back ((float) (gain * syllables * pinkL.process (common + 0.5 * white.next())));
        s.right.push_back ((float) (gain * syllables * 0.7 * pinkR.process (common + 0.5 * white.next())));
    }

    return s;
}

std::vector<float> interleave (const Stereo& s, size_t start, size_t frames)
{
    std::vector<float> out (2 * frames);

    for (size_t i = 0; i < frames; ++i)
    {
        out[2 * i] = s.left[start + i];
        out[2 * i + 1] = s.right[start + i];
    }

    return out;
}

// The loudness range computed exactly: libebur128's short-term loudness of
// every whole 3 s window ending on a 100 ms step, gated at -70 LUFS and 20 LU
// below their power mean, sorted, and the 95th minus the 10th percentile.
double exactLoudnessRange (const Stereo& s, double fs)
{
    const auto step = (size_t) std::lround (fs * 0.1);
    auto* meter = ebur128_init (2, (unsigned long) fs, EBUR128_MODE_S);
    std::vector<double> values;

    for (size_t start = 0, n = 1; start + step <= s.left.size(); start += step, ++n)
    {
        const auto frames = interleave (s, start, step);
        ebur128_add_frames_float (meter, frames.data(), step);
        double value = 0.0;

        if (n >= 30 && ebur128_loudness_shortterm (meter, &value) == EBUR128_SUCCESS && value > -70.0)
            values.push_back (value);
    }

    ebur128_destroy (&meter);

    auto powerSum = 0.0;
    for (const auto v : values)
        powerSum += std::pow (10.0, v / 10.0);

    const auto gate = 10.0 * std::log10 (powerSum / (double) values.size()) - 20.0;
    std::erase_if (values, [gate] (double v) { return v < gate; });
    std::sort (values.begin(), values.end());

    const auto at = [&values] (double p) { return values[(size_t) std::llround ((double) (values.size() - 1) * p)]; };
    return at (0.95) - at (0.10);
}

// The maxima, read after every block once their first window is whole,
// against the largest of libebur128's values read after the same blocks, and
// the loudness range against the exact computation, each within 0.1 LU. The
// maximum true peak per channel is the largest of the block peaks, near
// libebur128's (whose 4 times oversampling reads up to some tenths of a dB
// lower), and M shows the larger of L and R.
TEST (EbuMode, MaximaAndRangeOnProgrammeAgreeWithReferences)
{
    const struct
    {
        double fs;
        int blockSize;
    } hosts[] { { 44100, 441 }, { 48000, 512 }, { 96000, 1000 } };

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (host.fs);
        const auto signal = programme (host.fs, 36.0, 11u);

        VelmoraAudioProcessor p;
        harness::prepare (p, 2, host.fs, host.blockSize);
        auto* reference = ebur128_init (2, (unsigned long) host.fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
        auto referenceMomentaryMax = -HUGE_VAL, referenceShortTermMax = -HUGE_VAL;
        auto momentaryDifference = 0.0, shortTermDifference = 0.0;
        float blockPeaks[2] {};
        size_t played = 0;

        playInBlocks (p, signal, host.blockSize, [&] (size_t frames) {
            const auto block = interleave (signal, played, frames - played);
            ebur128_add_frames_float (reference, block.data(), frames - played);
            played = frames;

            for (size_t ch = 0; ch < 2; ++ch)
                blockPeaks[ch] = std::max (blockPeaks[ch], harness::take (p.channels[ch].truePeak[readerEditor]));

            double m = 0.0, s = 0.0;
            ebur128_loudness_momentary (reference, &m);
            ebur128_loudness_shortterm (reference, &s);
            referenceMomentaryMax = std::max (referenceMomentaryMax, m);
            referenceShortTermMax = std::max (referenceShortTermMax, s);

            if ((double) frames >= 0.4 * host.fs)
                momentaryDifference = std::max (momentaryDifference, std::abs (p.momentaryMax.load() - referenceMomentaryMax));
            if ((double) frames >= 3.0 * host.fs)
                shortTermDifference = std::max (shortTermDifference, std::abs (p.shortTermMax.load() - referenceShortTermMax));
        });

        EXPECT_LT (momentaryDifference, 0.1);
        EXPECT_LT (shortTermDifference, 0.1);

        double peaks[2] {};
        for (unsigned ch = 0; ch < 2; ++ch)
        {
            ebur128_true_peak (reference, ch, &peaks[ch]);
            EXPECT_EQ (p.channels[ch].truePeakMax.load(), blockPeaks[ch]) << ch;
            EXPECT_NEAR (signals::toDb (p.channels[ch].truePeakMax.load()), signals::toDb (peaks[ch]) + 0.15, 0.15) << ch;
        }
        EXPECT_EQ (p.channels[2].truePeakMax.load(), std::max (p.channels[0].truePeakMax.load(), p.channels[1].truePeakMax.load()));
        ebur128_destroy (&reference);

        const auto exactRange = exactLoudnessRange (signal, host.fs);
        EXPECT_NEAR (p.loudnessRange.load(), exactRange, 0.1);

        std::cout << host.fs << " Hz: largest difference of the maximum momentary " << momentaryDifference << " LU, short-term "
                  << shortTermDifference << " LU; range " << p.loudnessRange.load() << " LU, exactly " << exactRange
                  << " LU; true peak L " << signals::toDb (p.channels[0].truePeakMax.load()) - signals::toDb (peaks[0])
                  << " dB, R " << signals::toDb (p.channels[1].truePeakMax.load()) - signals::toDb (peaks[1]) << " dB from libebur128\n";
    }
}
}  // namespace

namespace
{
// A quiet 1 kHz tone, L at -30 and R at -36 dBFS, for the part after a restart.
Stereo quietTone (double fs, double seconds)
{
    Stereo s;
    s.append (signals::sine (fs, 1000.0, signals::fromDb (-30.0), seconds), signals::sine (fs, 1000.0, signals::fromDb (-36.0), seconds));
    return s;
}

struct EbuReadings
{
    float momentaryMax, shortTermMax, range, integrated, seconds, truePeakMax[3];
};

EbuReadings readingsOf (VelmoraAudioProcessor& p)
{
    return { p.momentaryMax.load(), p.shortTermMax.load(), p.loudnessRange.load(), p.integrated.load(), p.measuredSeconds.load(), { p.channels[0].truePeakMax.load(), p.channels[1].truePeakMax.load(), p.channels[2].truePeakMax.load() } };
}

// The readings match those of an instance that heard the quiet part alone.
// The true peaks are those of the quiet part, up to the ringing where the
// loud tone stops at the restart, which counts as part of the audio after it.
void expectQuietPartOnly (VelmoraAudioProcessor& p, const EbuReadings& alone)
{
    const auto seen = readingsOf (p);
    EXPECT_FLOAT_EQ (seen.momentaryMax, alone.momentaryMax);
    EXPECT_FLOAT_EQ (seen.shortTermMax, alone.shortTermMax);
    EXPECT_FLOAT_EQ (seen.range, alone.range);
    EXPECT_FLOAT_EQ (seen.integrated, alone.integrated);
    EXPECT_FLOAT_EQ (seen.seconds, alone.seconds);

    for (size_t c = 0; c < 3; ++c)
    {
        EXPECT_GE (signals::toDb (seen.truePeakMax[c]), signals::toDb (alone.truePeakMax[c]) - 0.01) << c;
        EXPECT_LT (signals::toDb (seen.truePeakMax[c]), signals::toDb (alone.truePeakMax[c]) + 1.0) << c;
    }
}

// Loud programme with a loudness range, then RESET while it plays on into a
// quiet tone: the maxima, the range and the integrated loudness describe the
// quiet part only, the true peaks from the restart's first sample on,
// and the time measured restarts. With small host blocks, the loud samples
// still waiting to be measured when the request comes are left out too.
TEST (EbuMode, ResetLeavesOnlyWhatFollows)
{
    constexpr double fs = 48000.0;
    const auto quiet = quietTone (fs, 4.0);
    auto loud = programme (fs, 8.0, 5u);
    for (auto* channel : { &loud.left, &loud.right })
        for (auto& x : *channel)
            x *= 8.0f;

    // It ends in a full-scale tone whose last 64 samples are still waiting
    // when the request comes, after blocks of 32 samples.
    const auto tone = signals::sine (fs, 1000.0, 1.0, 0.1);
    loud.append (tone, tone);

    for (const auto blockSize : { 480, 32 })
    {
        SCOPED_TRACE (blockSize);
        VelmoraAudioProcessor alone;
        harness::prepare (alone, 2, fs, blockSize);
        playInBlocks (alone, quiet, blockSize);
        const auto quietReadings = readingsOf (alone);
        ASSERT_NEAR (quietReadings.momentaryMax, -32.03, 0.1);  // -33.01 and -39.01 LUFS of power
        ASSERT_NEAR (quietReadings.range, 0.0, 0.01);
        ASSERT_NEAR (quietReadings.truePeakMax[2], signals::fromDb (-30.0), 0.001);
        ASSERT_FLOAT_EQ (quietReadings.seconds, 4.0f);

        VelmoraAudioProcessor p;
        harness::prepare (p, 2, fs, blockSize);
        playInBlocks (p, loud, blockSize);
        ASSERT_GT (p.loudnessRange.load(), 3.0f);
        ASSERT_GT (p.momentaryMax.load(), -10.0f);

        p.resetRequested = true;
        playInBlocks (p, quiet, blockSize);
        expectQuietPartOnly (p, quietReadings);
    }
}

// The transport goes stopped -> playing -> stopped -> playing, with a tone at
// -10, -20, -32 and -32 LUFS in each phase. With the switch on, each start of
// playback restarts the measurement and nothing else does: the maximum
// momentary loudness reads -10, -20, -20 (still that of the -20 phase), -32.
// With the switch off, or a host that reports no transport, it stays at -10.
TEST (EbuMode, ResetOnPlayRestartsWhenTheTransportStarts)
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    const auto tone = [] (double dbfs) {
        Stereo s;
        const auto x = signals::sine (fs, 1000.0, signals::fromDb (dbfs), 1.0);
        s.append (x, x);
        return s;
    };
    const struct
    {
        bool playing;
        Stereo audio;
    } phases[] { { false, tone (-10.0) }, { true, tone (-20.0) }, { false, quietTone (fs, 1.0) }, { true, quietTone (fs, 1.0) } };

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
        SCOPED_TRACE (c.what);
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
            EXPECT_NEAR (p.momentaryMax.load(), c.expected[i], 0.1) << "phase " << i;
        }
    }
}
}  // namespace
