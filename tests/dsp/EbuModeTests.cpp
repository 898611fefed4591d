// The readings of an EBU mode meter from the engine: maxima of the
// momentary and short-term loudness, loudness range and maximum true peak
// since the last restart, and what a restart leaves. References: the test signals of EBU Tech 3341, the
// exact windows of BS.1770-4 for the maxima, and libebur128 for exact
// short-term values and the true peak.
#include "ExactLoudness.h"
#include "MeterEngineHarness.h"
#include "Signals.h"
#include "dsp/LoudnessMeter.h"
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"

#include <gtest/gtest.h>

#include <ebur128.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>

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

using harness::EngineUnderTest;

// Plays the signal in host blocks of blockSize frames, calling afterBlock
// (with the frames played so far) after each.
void playInBlocks (EngineUnderTest& e, const Stereo& signal, int blockSize, const std::function<void (size_t)>& afterBlock = {})
{
    e.play (signal.left, signal.right, blockSize, afterBlock);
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
        double LoudnessMeter::Readings::*maximum;
    } cases[] {
        { "case 13: 0.4 s, maximum momentary", 0.4, &LoudnessMeter::Readings::momentaryMax },
        { "case 10: 3 s, maximum short-term", 3.0, &LoudnessMeter::Readings::shortTermMax },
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
                EngineUnderTest e (host.fs);
                playInBlocks (e, burst (host.fs, offset, c.seconds, -23.0), host.blockSize);

                const auto reading = e.loudness().*c.maximum;
                EXPECT_NEAR (reading, -23.0, 0.1);
                worst = std::max (worst, std::abs (reading + 23.0));
            }

            std::cout << c.what << " at " << host.fs << " Hz: largest difference from -23.0 " << worst << " LU\n";
        }
    }
}

using exactLoudness::ExactWindows;
using exactLoudness::lufsOf;
using exactLoudness::WindowMaxima;

// Follows a meter block by block through a signal played from the start of
// its measurement, and keeps how far each maximum strays from the exact
// windows: never above the largest window measured so far (by more than
// 0.01 LU), nor below the largest window the meter takes. Those are the
// windows ending every 2.5 ms and, for host blocks measured as they come
// (3 ms or more), the one ending with each block; smaller blocks are
// measured in batches of at most 3 ms, so their lower bound is the windows
// ending every 2.5 ms until 3 ms before the block's end.
class MaximaCheck
{
public:
    MaximaCheck (const Stereo& signal, double fs, int blockSize)
        : energies (exactLoudness::kWeightedEnergies (signal.left, signal.right, fs)), upper (energies, fs), lower (energies, fs),
          lag (blockSize >= 0.003 * fs ? 0 : (size_t) (0.003 * fs))
    {
    }

    void afterBlock (const EngineUnderTest& e, size_t played)
    {
        upper.measureTo (played);
        lower.measureTo (played > lag ? played - lag : 0);
        note (momentary, e.loudness().momentaryMax, upper.momentary, lower.momentary, played);
        note (shortTerm, e.loudness().shortTermMax, upper.shortTerm, lower.shortTerm, played);
    }

    // How far the maximum short-term read last lies below the largest whole
    // 3 s window so far (0 when both are "no value").
    double shortTermShortOfLargestWindow() const { return shortTerm.shortOfAnyWindow; }

    void expectWithinTheWindows (const std::string& what) const
    {
        for (const auto* m : { &momentary, &shortTerm })
        {
            const auto name = what + (m == &momentary ? ", maximum momentary" : ", maximum short-term");
            EXPECT_LE (m->above, 0.01) << name << " after " << m->aboveAt << " samples";
            EXPECT_LE (m->below, 0.01) << name << " after " << m->belowAt << " samples";
        }

        std::cout << what << ": maximum momentary " << momentary.above << " LU above, " << momentary.below << " LU below, at the end "
                  << momentary.shortOfAnyWindow << " LU short of the largest window; short-term " << shortTerm.above << " above, "
                  << shortTerm.below << " below, " << shortTerm.shortOfAnyWindow << " short\n";
    }

private:
    struct Deviation
    {
        double above = -HUGE_VAL, below = -HUGE_VAL, windowsTaken = 0.0, shortOfAnyWindow = 0.0;
        size_t aboveAt = 0, belowAt = 0;
    };

    void note (Deviation& d, double reading, const WindowMaxima& all, const WindowMaxima& taken, size_t played)
    {
        if (lag == 0)
            d.windowsTaken = std::max (d.windowsTaken, taken.endingNow);

        const auto above = reading - lufsOf (all.anywhere);
        d.shortOfAnyWindow = -above;
        const auto below = lufsOf (std::max (taken.onSteps, d.windowsTaken)) - reading;

        if (above > d.above)
            std::tie (d.above, d.aboveAt) = std::pair { above, played };
        if (below > d.below)
            std::tie (d.below, d.belowAt) = std::pair { below, played };
    }

    std::vector<double> energies;
    ExactWindows upper, lower;
    size_t lag;
    Deviation momentary, shortTerm;
};

// Clicks of 1 ms of 1 kHz (peak 0.5, both channels) starting at the times given.
Stereo clicks (double fs, double seconds, std::initializer_list<double> starts)
{
    Stereo s;
    s.appendSilence (fs, seconds);
    const auto click = signals::sine (fs, 1000.0, 0.5, 0.001);

    for (const auto start : starts)
        for (size_t i = 0, first = (size_t) std::lround (start * fs); i < click.size(); ++i)
            s.left[first + i] = s.right[first + i] = click[i];

    return s;
}

// Kicks in both channels (signals::kicks), by default of peak 0.8 and a
// 60 ms time constant.
Stereo kicks (double fs, double seconds, double offset, double peak = 0.8, double timeConstant = 0.06)
{
    const auto x = signals::kicks (fs, seconds, offset, peak, timeConstant);
    Stereo s;
    s.append (x, x);
    return s;
}

// White noise in bursts of 20 to 620 ms with sharp edges, at levels over
// 24 dB, apart by 10 to 510 ms; the channels independent.
Stereo noiseBursts (double fs, double seconds, unsigned seed)
{
    Stereo s;
    s.appendSilence (fs, seconds);
    signals::WhiteNoise white (seed), shape (seed * 3u + 1u);

    for (auto t = 0.05; t < seconds;)
    {
        const auto length = 0.02 + 0.6 * std::abs (shape.next());
        const auto gain = signals::fromDb (-30.0 + 24.0 * std::abs (shape.next()));
        const auto end = std::min (s.left.size(), (size_t) std::lround ((t + length) * fs));

        for (auto i = (size_t) std::lround (t * fs); i < end; ++i)
        {
            s.left[i] = (float) (gain * white.next());
            s.right[i] = (float) (gain * white.next());
        }

        t += length + 0.01 + 0.5 * std::abs (shape.next());
    }

    return s;
}

// Noise louder than anything after it, for the audio before a RESET.
Stereo loudNoise (double fs)
{
    auto s = noiseBursts (fs, 4.0, 3u);
    for (auto* channel : { &s.left, &s.right })
        for (auto& x : *channel)
            x *= 3.0f;

    return s;
}

// The maxima never read above the exact windows, and never below those the
// meter takes, after every host block, small and large: two clicks 400.06 ms
// apart (the loudest 400 ms window holds only one, nearly whole) and two
// 3000.06 ms apart after the first 3 s, at several offsets; kicks whose beat
// is the momentary window; noise bursts, also after RESET in the middle of
// louder noise (nothing from before it counts).
TEST (EbuMode, MaximaStayWithinTheExactWindows)
{
    constexpr double fs = 48000.0;
    const struct
    {
        std::string what;
        Stereo signal;
        bool afterReset = false;
    } cases[] {
        { "clicks 400.06 ms apart from 500 ms", clicks (fs, 1.5, { 0.5, 0.90006 }) },
        { "clicks 400.06 ms apart from 512.15 ms", clicks (fs, 1.5, { 0.51215, 0.91221 }) },
        { "clicks 400.06 ms apart from 601.33 ms", clicks (fs, 1.5, { 0.60133, 1.00139 }) },
        { "clicks 400.06 ms apart from 703.94 ms", clicks (fs, 1.5, { 0.70394, 1.104 }) },
        { "clicks 3000.06 ms apart from 3214.94 ms", clicks (fs, 6.5, { 3.2149375, 6.2149975 }) },
        { "clicks 3000.06 ms apart from 3292.5 ms", clicks (fs, 6.5, { 3.2925, 6.29256 }) },
        { "kicks", kicks (fs, 6.0, 0.0113) },
        { "noise bursts", noiseBursts (fs, 8.0, 7u) },
        { "noise bursts after RESET", noiseBursts (fs, 8.0, 9u), true },
    };

    for (const auto& c : cases)
    {
        for (const auto blockSize : { 32, 480, 997 })
        {
            EngineUnderTest e (fs);

            if (c.afterReset)
            {
                playInBlocks (e, loudNoise (fs), blockSize);
                e.restartWithNextBlock();
            }

            MaximaCheck check (c.signal, fs, blockSize);
            playInBlocks (e, c.signal, blockSize, [&] (size_t played) { check.afterBlock (e, played); });
            check.expectWithinTheWindows (c.what + ", blocks of " + std::to_string (blockSize));
        }
    }
}

// Programmes that open with a transient, measured from their first sample
// and after RESET in the middle of louder noise: the short-term value has
// none until a whole 3 s window has been measured, so the opening 100 ms
// never stand for a 3 s window. The maximum short-term follows the exact
// windows after every block and ends equal to the largest whole one; a
// programme shorter than 3 s has no maximum short-term.
TEST (EbuMode, MaximumShortTermOfOpeningTransientsIsOverWhole3sWindows)
{
    constexpr double fs = 48000.0;
    const auto loudThenQuiet = [] {
        Stereo s;
        for (const auto& [dbfs, seconds] : { std::pair { -10.0, 0.2 }, std::pair { -30.0, 4.0 } })
        {
            const auto x = signals::sine (fs, 1000.0, signals::fromDb (dbfs), seconds);
            s.append (x, x);
        }
        return s;
    };
    const struct
    {
        std::string what;
        Stereo signal;
    } cases[] {
        { "8 s of kicks", kicks (fs, 8.0, 0.0, 0.6, 1.0 / 12.0) },
        { "a click, then silence", clicks (fs, 4.0, { 0.0 }) },
        { "a loud 200 ms, then quiet", loudThenQuiet() },
        { "1 s of kicks", kicks (fs, 1.0, 0.0, 0.6, 1.0 / 12.0) },
    };
    const auto wholeWindow = (size_t) (3.0 * fs);

    for (const auto& c : cases)
    {
        for (const auto blockSize : { 32, 480, 997 })
        {
            for (const auto afterReset : { false, true })
            {
                const auto what = c.what + ", blocks of " + std::to_string (blockSize) + (afterReset ? ", after RESET" : "");
                EngineUnderTest e (fs);

                if (afterReset)
                {
                    playInBlocks (e, loudNoise (fs), blockSize);
                    e.restartWithNextBlock();
                }

                MaximaCheck check (c.signal, fs, blockSize);
                std::string valueTooEarly;
                playInBlocks (e, c.signal, blockSize, [&] (size_t played) {
                    check.afterBlock (e, played);
                    if (played < wholeWindow && e.loudness().shortTerm != loudnessUnits::kNoValue && valueTooEarly.empty())
                        valueTooEarly = std::to_string (e.loudness().shortTerm) + " after " + std::to_string (played) + " samples";
                });

                check.expectWithinTheWindows (what);
                EXPECT_NEAR (check.shortTermShortOfLargestWindow(), 0.0, 0.01) << what;
                EXPECT_EQ (valueTooEarly, "") << what;

                if (c.signal.left.size() < wholeWindow)
                {
                    EXPECT_EQ (e.loudness().shortTermMax, loudnessUnits::kNoValue) << what;
                }
            }
        }
    }
}

// After RESET each maximum covers the windows its current value covers: it
// has no value before the current value first has one, is never below it,
// and never falls. A steady tone; and a loud opening of 2 s, shorter than the
// short-term window, before quieter audio: the short-term value first shows
// the whole 3 s holding it and the first second of the quieter audio, and its
// maximum keeps that.
TEST (EbuMode, MaximaAfterResetAreNeverBelowTheirValues)
{
    constexpr double fs = 48000.0;
    const auto tone = [] (double dbfs, double seconds) {
        Stereo s;
        const auto x = signals::sine (fs, 1000.0, signals::fromDb (dbfs), seconds);
        s.append (x, x);
        return s;
    };
    auto loudOpening = tone (-10.0, 2.0);
    const auto rest = tone (-30.0, 4.0);
    loudOpening.append (rest.left, rest.right);

    const struct
    {
        const char* what;
        Stereo signal;
        double momentaryMax, shortTermMax;  // LUFS
    } cases[] { { "steady tone", tone (-23.0, 5.0), -23.0, -23.0 },
                { "loud opening", loudOpening, -10.0, -10.0 + 10.0 * std::log10 ((2.0 + 0.01) / 3.0) } };

    for (const auto& c : cases)
    {
        for (const auto blockSize : { 32, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", blocks of " << blockSize);
            EngineUnderTest e (fs);
            playInBlocks (e, tone (-40.0, 1.5), blockSize);
            e.restartWithNextBlock();

            struct Shown
            {
                const char* name;
                double LoudnessMeter::Readings::*value;
                double LoudnessMeter::Readings::*maximum;
                double expected;
                bool hasValue = false;
                double highest = loudnessUnits::kNoValue, lastMaximum = loudnessUnits::kNoValue;
                std::string firstFault = {};
            } shown[] { { "momentary", &LoudnessMeter::Readings::momentary, &LoudnessMeter::Readings::momentaryMax, c.momentaryMax },
                        { "short-term", &LoudnessMeter::Readings::shortTerm, &LoudnessMeter::Readings::shortTermMax, c.shortTermMax } };
            playInBlocks (e, c.signal, blockSize, [&] (size_t played) {
                for (auto& s : shown)
                {
                    const auto value = e.loudness().*s.value, maximum = e.loudness().*s.maximum;
                    s.hasValue = s.hasValue || value != loudnessUnits::kNoValue;
                    s.highest = std::max (s.highest, value);

                    const auto fault = s.hasValue ? maximum < value || maximum < s.lastMaximum : maximum != loudnessUnits::kNoValue;
                    s.lastMaximum = maximum;

                    if (s.firstFault.empty() && fault)
                        s.firstFault = std::to_string (value) + ", maximum " + std::to_string (maximum) + " at "
                            + std::to_string ((double) played / fs) + " s";
                }
            });

            for (const auto& s : shown)
            {
                EXPECT_EQ (s.firstFault, "") << s.name;
                EXPECT_NEAR (e.loudness().*s.maximum, s.expected, 0.02) << s.name;
                EXPECT_NEAR (e.loudness().*s.maximum, s.highest, 0.01) << s.name;
            }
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

// The maxima, read after every block, against the exact windows, and the
// loudness range against the exact computation within 0.1 LU. The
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

        EngineUnderTest e (host.fs);
        auto* reference = ebur128_init (2, (unsigned long) host.fs, EBUR128_MODE_TRUE_PEAK);
        MaximaCheck maxima (signal, host.fs, host.blockSize);
        double blockPeaks[2] {};
        size_t played = 0;

        playInBlocks (e, signal, host.blockSize, [&] (size_t frames) {
            const auto block = interleave (signal, played, frames - played);
            ebur128_add_frames_float (reference, block.data(), frames - played);
            played = frames;

            for (size_t ch = 0; ch < 2; ++ch)
                blockPeaks[ch] = std::max (blockPeaks[ch], e.take (ch).truePeak);

            maxima.afterBlock (e, frames);
        });

        maxima.expectWithinTheWindows (std::to_string ((int) host.fs) + " Hz");

        double peaks[2] {};
        for (unsigned ch = 0; ch < 2; ++ch)
        {
            ebur128_true_peak (reference, ch, &peaks[ch]);
            EXPECT_EQ (e.truePeakMax (ch), blockPeaks[ch]) << ch;
            EXPECT_NEAR (signals::toDb (e.truePeakMax (ch)), signals::toDb (peaks[ch]) + 0.15, 0.15) << ch;
        }
        EXPECT_EQ (e.truePeakMax (2), std::max (e.truePeakMax (0), e.truePeakMax (1)));
        ebur128_destroy (&reference);

        const auto exactRange = exactLoudnessRange (signal, host.fs);
        EXPECT_NEAR (e.loudness().range, exactRange, 0.1);

        std::cout << host.fs << " Hz: range " << e.loudness().range << " LU, exactly " << exactRange << " LU; true peak L "
                  << signals::toDb (e.truePeakMax (0)) - signals::toDb (peaks[0]) << " dB, R "
                  << signals::toDb (e.truePeakMax (1)) - signals::toDb (peaks[1]) << " dB from libebur128\n";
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

// As published, in single precision.
EbuReadings readingsOf (const EngineUnderTest& e)
{
    const auto& l = e.loudness();
    return { (float) l.momentaryMax,
             (float) l.shortTermMax,
             (float) l.range,
             (float) l.integrated,
             (float) l.seconds,
             { (float) e.truePeakMax (0), (float) e.truePeakMax (1), (float) e.truePeakMax (2) } };
}

// The readings match those of an instance that heard the quiet part alone.
// The true peaks are those of the quiet part, up to the ringing where the
// loud tone stops at the restart, which counts as part of the audio after it.
void expectQuietPartOnly (const EngineUnderTest& e, const EbuReadings& alone)
{
    const auto seen = readingsOf (e);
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
        EngineUnderTest alone (fs);
        playInBlocks (alone, quiet, blockSize);
        const auto quietReadings = readingsOf (alone);
        ASSERT_NEAR (quietReadings.momentaryMax, -32.03, 0.1);  // -33.01 and -39.01 LUFS of power
        ASSERT_NEAR (quietReadings.range, 0.0, 0.01);
        ASSERT_NEAR (quietReadings.truePeakMax[2], signals::fromDb (-30.0), 0.001);
        ASSERT_FLOAT_EQ (quietReadings.seconds, 4.0f);

        EngineUnderTest e (fs);
        playInBlocks (e, loud, blockSize);
        ASSERT_GT (e.loudness().range, 3.0);
        ASSERT_GT (e.loudness().momentaryMax, -10.0);

        e.restartWithNextBlock();
        playInBlocks (e, quiet, blockSize);
        expectQuietPartOnly (e, quietReadings);
    }
}
}  // namespace
