// The file checker's meter: the plug-in's readings at the end of the same
// programme, and its own sample peak.
#include "ProgrammeMeter.h"
#include "dsp/EngineHarness.h"
#include "dsp/Signals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
report::Measurement measure (double fs, const std::vector<float>& left, const std::vector<float>& right, int channels, int frames)
{
    const std::vector<double> weights ((size_t) channels, 1.0);
    analyse::ProgrammeMeter meter (fs, weights, false);
    std::vector<float> interleaved;

    for (size_t i = 0; i < left.size(); ++i)
    {
        interleaved.push_back (left[i]);
        if (channels == 2)
            interleaved.push_back (right[i]);
    }

    for (size_t start = 0; start < left.size(); start += (size_t) frames)
    {
        const auto n = (int) std::min ((size_t) frames, left.size() - start);
        meter.process (interleaved.data() + start * (size_t) channels, n);
    }

    report::Measurement m;
    meter.finish (m);
    return m;
}

// Programme-like noise whose level changes every 0.7 s, of a length that
// leaves a part chunk at the end, played through the processor in blocks of
// 256 frames (the checker's chunks) until the host stops: the checker
// measures the very readings the plug-in publishes, with the files read in
// blocks of other lengths.
TEST (ProgrammeMeter, ReadsWhatThePlugInPublishes)
{
    for (const auto fs : { 44100.0, 96000.0 })
    {
        for (const auto channels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, " << channels << " channel(s)");
            const auto frames = (size_t) (5.3 * fs) + 101;
            auto left = signals::noise (frames, 7), right = signals::noise (frames, 8);
            for (size_t i = 0; i < frames; ++i)
            {
                const auto gain = (i / (size_t) (0.7 * fs)) % 2 == 0 ? 0.1f : 0.6f;
                left[i] *= gain;
                right[i] *= 0.5f * gain;
            }

            VelmoraAudioProcessor p;
            harness::prepare (p, channels, fs, 256);
            harness::play (p, left, channels == 2 ? right : std::vector<float> {}, 256);
            p.releaseResources();

            for (const auto readFrames : { 4096, 1000 })
            {
                const auto m = measure (fs, left, right, channels, readFrames);
                EXPECT_EQ ((float) m.integrated, p.published().integrated.load()) << readFrames;
                EXPECT_EQ ((float) m.range, p.published().loudnessRange.load()) << readFrames;
                EXPECT_EQ ((float) m.momentaryMax, p.published().momentaryMax.load()) << readFrames;
                EXPECT_EQ ((float) m.shortTermMax, p.published().shortTermMax.load()) << readFrames;
                ASSERT_EQ (m.truePeak.size(), (size_t) channels);

                for (size_t c = 0; c < (size_t) channels; ++c)
                    EXPECT_EQ ((float) m.truePeak[c], p.published().channels[c].truePeakMax.load()) << readFrames << ", channel " << c;
            }
        }
    }
}

// The largest magnitude per channel, of either sign, wherever it falls (the
// last sample too); non-finite samples count as silence; a single channel
// has one.
TEST (ProgrammeMeter, SamplePeakPerChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    const struct
    {
        const char* what;
        std::vector<std::pair<size_t, float>> left, right;
        int channels;
        std::vector<double> expected;
    } cases[] {
        { "either sign", { { 10, 0.5f }, { 700, -0.75f } }, { { 3, -0.25f } }, 2, { 0.75, 0.25 } },
        { "the last sample", { { 1000, 0.5f }, { 1332, 0.9f } }, { { 1332, -0.125f } }, 2, { 0.9, 0.125 } },
        { "non-finite samples", { { 5, nan }, { 6, inf }, { 7, 0.3f } }, { { 1300, -inf }, { 1301, 0.01f }, { 1302, -nan } }, 2, { 0.3, 0.01 } },
        { "the largest float", { { 40, -largest } }, { { 41, 1e-40f } }, 2, { largest, 1e-40f } },
        { "one channel", { { 900, 0.2f } }, { { 901, 0.8f } }, 1, { 0.2 } },
    };

    for (const auto& c : cases)
    {
        std::vector<float> left (1333, 0.0f), right (1333, 0.0f);
        for (const auto& [at, value] : c.left)
            left[at] = value;
        for (const auto& [at, value] : c.right)
            right[at] = value;

        const auto m = measure (48000.0, left, right, c.channels, 4096);
        ASSERT_EQ (m.samplePeak.size(), c.expected.size()) << c.what;

        for (size_t ch = 0; ch < c.expected.size(); ++ch)
            EXPECT_EQ (m.samplePeak[ch], (double) (float) c.expected[ch]) << c.what << ", channel " << ch;
    }
}

// Samples that are not numbers or infinite are counted, with the frame of
// the first, wherever they fall (the first and the last frame, later
// chunks, a frame holding two), in files of one, two and six channels read
// in blocks that are not whole chunks.
TEST (ProgrammeMeter, CountsNonFiniteSamplesAndTheFrameOfTheFirst)
{
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() };

    struct At
    {
        size_t frame;
        int channel;
    };

    const struct
    {
        const char* what;
        int channels;
        std::vector<At> nonFinite;
        std::int64_t first;
    } cases[] {
        { "stereo, none", 2, {}, -1 },
        { "stereo, the last sample", 2, { { 1332, 1 } }, 1332 },
        { "stereo, a frame of two in a later chunk", 2, { { 1000, 0 }, { 300, 1 }, { 300, 0 } }, 300 },
        { "mono, the first sample", 1, { { 0, 0 }, { 700, 0 } }, 0 },
        { "mono, the last sample", 1, { { 1332, 0 } }, 1332 },
        { "5.1, none", 6, {}, -1 },
        { "5.1, the last channel first", 6, { { 1332, 3 }, { 513, 5 }, { 513, 0 } }, 513 },
        { "5.1, the first sample", 6, { { 0, 0 } }, 0 },
    };

    for (const auto& c : cases)
    {
        constexpr size_t frames = 1333;
        auto interleaved = signals::noise (frames * (size_t) c.channels, 3);
        for (size_t i = 0; i < c.nonFinite.size(); ++i)
            interleaved[c.nonFinite[i].frame * (size_t) c.channels + (size_t) c.nonFinite[i].channel] = bad[i % 3];

        const std::vector<double> weights ((size_t) c.channels, 1.0);
        analyse::ProgrammeMeter meter (48000.0, weights, false);
        for (size_t start = 0; start < frames; start += 1000)
            meter.process (interleaved.data() + start * (size_t) c.channels, (int) std::min<size_t> (1000, frames - start));

        report::Measurement m;
        meter.finish (m);
        EXPECT_EQ (m.nonFiniteSamples, (std::int64_t) c.nonFinite.size()) << c.what;
        EXPECT_EQ (m.firstNonFiniteFrame, c.first) << c.what;
    }
}
}  // namespace
