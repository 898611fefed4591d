// The file checker's meter with a second thread measuring true peaks: the
// very readings and loudness curve as on one thread. Run under
// ThreadSanitizer as well (label "threads").
#include "ProgrammeMeter.h"
#include "dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace
{
// Interleaved frames of planar channels.
std::vector<float> interleave (const std::vector<std::vector<float>>& planar)
{
    std::vector<float> frames;
    frames.reserve (planar.size() * planar[0].size());

    for (size_t i = 0; i < planar[0].size(); ++i)
        for (const auto& channel : planar)
            frames.push_back (channel[i]);

    return frames;
}

report::Measurement measureFrames (const std::vector<float>& frames, std::span<const double> weights, size_t readFrames, bool secondThread,
                                   long* spans = nullptr)
{
    analyse::ProgrammeMeter meter (48000.0, weights, true, secondThread);
    const auto channels = weights.size(), length = frames.size() / channels;

    for (size_t start = 0; start < length; start += readFrames)
        meter.process (frames.data() + start * channels, (int) std::min (readFrames, length - start));

    report::Measurement m;
    meter.finish (m);

    if (spans != nullptr && meter.truePeakAside() != nullptr)
        *spans = meter.truePeakAside()->spansHandedOver();

    return m;
}

// With a second thread measuring true peaks, every reading and every point
// of the curve (its true peaks above all) is the same to the bit: on a pair
// and on 5.1, read in blocks of the reader's size, of an odd size and all at
// once. Spikes of different heights stand on the channels measured aside
// at the edges of the spans they are handed over in, and one whose estimates
// come in the last, short chunk; the programme is many spans long.
TEST (ProgrammeMeter, TruePeakAsideGivesTheSameReadingsAndCurve)
{
    constexpr auto span = (size_t) analyse::TruePeakThread::kSpanFrames;
    const auto length = 25 * span + 100;

    for (const auto& weights : { std::vector<double> { 1.0, 1.0 }, std::vector<double> { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 } })
    {
        const auto channels = weights.size();
        const auto firstAside = (size_t) analyse::ProgrammeMeter::firstChannelAside ((int) channels);
        std::vector<std::vector<float>> planar;

        for (size_t c = 0; c < channels; ++c)
        {
            planar.push_back (signals::noise (length, (unsigned) (20 + c)));
            for (auto& x : planar.back())
                x *= 0.05f;
        }

        for (size_t s = 1; s < 25; ++s)
        {
            const auto channel = firstAside + s % (channels - firstAside);
            planar[channel][s * span - s % 2] = 0.3f + 0.02f * (float) s;
        }

        // Its estimates come out in the last chunk, the detectors' delay later.
        planar.back()[length - 160] = 0.95f;
        const auto frames = interleave (planar);

        for (const auto readFrames : { (size_t) 4096, (size_t) 1000, length })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, read " << readFrames << " frames at a time");
            long spans = 0;
            const auto one = measureFrames (frames, weights, readFrames, false);
            const auto two = measureFrames (frames, weights, readFrames, true, &spans);
            EXPECT_GE (spans, 25);

            EXPECT_EQ (two.integrated, one.integrated);
            EXPECT_EQ (two.range, one.range);
            EXPECT_EQ (two.momentaryMax, one.momentaryMax);
            EXPECT_EQ (two.shortTermMax, one.shortTermMax);
            EXPECT_EQ (two.truePeak, one.truePeak);
            EXPECT_EQ (two.samplePeak, one.samplePeak);
            EXPECT_GT (one.truePeak.back(), 0.9) << "the spike in the last chunk";

            const auto &pointsOne = one.curve.getPoints(), &pointsTwo = two.curve.getPoints();
            ASSERT_EQ (pointsTwo.size(), pointsOne.size());
            EXPECT_GT (pointsOne.size(), 80u);

            for (size_t i = 0; i < pointsOne.size(); ++i)
            {
                EXPECT_EQ (pointsTwo[i].momentary, pointsOne[i].momentary) << "point " << i;
                EXPECT_EQ (pointsTwo[i].shortTerm, pointsOne[i].shortTerm) << "point " << i;
                EXPECT_EQ (pointsTwo[i].truePeak, pointsOne[i].truePeak) << "point " << i;
            }
        }
    }
}
}  // namespace
