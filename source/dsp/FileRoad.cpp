#include "FileRoad.h"

#include <algorithm>
#include <bit>
#include <cmath>

void FileRoad::prepare (double sampleRate, std::span<const double> loudnessWeights)
{
    channels = loudnessWeights.empty() ? 0 : std::clamp ((int) loudnessWeights.size(), 1, kMaxChannels);
    weightedSum = channels > 2 || std::any_of (loudnessWeights.begin(), loudnessWeights.end(), [] (double w) { return w != 1.0; });
    truePeakChannels = kMaxChannels;

    loudness.prepare (sampleRate);
    loudness.clear();

    if (weightedSum)
    {
        weighted.prepare (sampleRate, loudnessWeights);
    }
    else
    {
        pairTruePeaks.prepare (sampleRate);
        pairLoudnessKernel = stereoFrame::fastestLoudness();
        pairLoudnessAndTruePeakKernel = stereoFrame::fastestLoudnessAndTruePeak();
    }

    gatherer.prepare (sampleRate);
    blockStats.fill ({});
    weightedTruePeakMax = 0.0;
    fileSamples = {};
    framesTaken = 0;
}

void FileRoad::reset() noexcept
{
    // Samples still waiting came before the restart.
    (void) release();

    loudness.clear();

    if (weightedSum)
    {
        weighted.reset();
        weightedTruePeakMax = 0.0;
    }
    else
    {
        pairTruePeaks.reset();
    }
}

void FileRoad::leaveTruePeakFrom (int firstChannel) noexcept
{
    truePeakChannels = std::clamp (firstChannel, 0, kMaxChannels);
}

bool FileRoad::process (const float* left, const float* right, int numSamples) noexcept
{
    return gatherer.gather (
        numSamples, right != nullptr ? 2 : 1,
        [&] (int start, int count, int to) {
            const float* const both[] { left, right };
            gatherer.takeChannels (both, right != nullptr ? 2 : 1, right != nullptr ? 2 : 1, start, count, to);
        },
        [&] (int n) { measure (n); });
}

bool FileRoad::processFrames (const float* interleaved, int numFrames) noexcept
{
    if (channels == 0)
        return false;

    return gatherer.gather (
        numFrames, channels,
        [&] (int start, int count, int to) { takeFrames (interleaved + (size_t) start * (size_t) channels, count, to); },
        [&] (int n) { measure (n); });
}

bool FileRoad::release() noexcept
{
    return gatherer.release ([&] (int n) { measure (n); });
}

namespace
{
constexpr std::int32_t kMagnitudeBits = 0x7fffffff, kInfinity = 0x7f800000;

// Splits n frames of a pair into left and right, non-finite samples as
// silence, and raises each channel's peak magnitude; returns how many
// samples were not finite. In the samples' bits: magnitudes order as their
// bit patterns do, so that the loop runs in integer vector lanes.
int takePair (const float* __restrict frames, int n, float* __restrict left, float* __restrict right, float& leftPeak,
              float& rightPeak) noexcept
{
    const auto* bits = reinterpret_cast<const std::int32_t*> (frames);
    auto* leftBits = reinterpret_cast<std::int32_t*> (left);
    auto* rightBits = reinterpret_cast<std::int32_t*> (right);
    auto peakL = std::bit_cast<std::int32_t> (leftPeak), peakR = std::bit_cast<std::int32_t> (rightPeak);
    auto nonFinite = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto l = bits[2 * i], r = bits[2 * i + 1];
        const auto finiteL = (l & kMagnitudeBits) < kInfinity, finiteR = (r & kMagnitudeBits) < kInfinity;
        const auto keptL = finiteL ? l : 0;
        const auto keptR = finiteR ? r : 0;
        leftBits[i] = keptL;
        rightBits[i] = keptR;
        peakL = std::max (peakL, keptL & kMagnitudeBits);
        peakR = std::max (peakR, keptR & kMagnitudeBits);
        nonFinite += (finiteL ? 0 : 1) + (finiteR ? 0 : 1);
    }

    leftPeak = std::bit_cast<float> (peakL);
    rightPeak = std::bit_cast<float> (peakR);
    return nonFinite;
}

// The index of the first sample that is not finite (one is known to be there).
std::int64_t firstNonFinite (const float* samples) noexcept
{
    std::int64_t i = 0;

    while (std::isfinite (samples[i]))
        ++i;

    return i;
}
}  // namespace

// Takes each channel out of count frames into its waiting input from
// sample `to` on, with the channels' sample peaks and the count of
// non-finite samples in the same pass.
void FileRoad::takeFrames (const float* frames, int count, int to) noexcept
{
    auto nonFinite = 0;
    auto& peaks = fileSamples.samplePeak;

    if (channels == 2)
    {
        nonFinite = takePair (frames, count, gatherer.channel (0) + to, gatherer.channel (1) + to, peaks[0], peaks[1]);
    }
    else
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* into = gatherer.channel (c) + to;
            auto peak = peaks[(size_t) c];

            for (int i = 0; i < count; ++i)
            {
                const auto x = frames[(size_t) (i * channels + c)];
                nonFinite += std::isfinite (x) ? 0 : 1;
                into[i] = finiteOrSilence (x);
                peak = std::max (peak, std::abs (into[i]));
            }

            peaks[(size_t) c] = peak;
        }
    }

    if (nonFinite > 0 && fileSamples.firstNonFiniteFrame < 0)
        fileSamples.firstNonFiniteFrame = framesTaken + firstNonFinite (frames) / channels;

    fileSamples.nonFiniteSamples += nonFinite;
    framesTaken += count;
}

void FileRoad::measure (int numSamples) noexcept
{
    if (weightedSum)
        measureWeighted (numSamples);
    else
        measurePair (gatherer.channel (0), gatherer.channels() == 2 ? gatherer.channel (1) : nullptr, numSamples);
}

// Samples of L and R (r == nullptr: a single channel): true peak and loudness.
void FileRoad::measurePair (const float* l, const float* r, int numSamples) noexcept
{
    // A pair far enough from a restart that every estimate counts, with both
    // true peaks measured here, takes its loudness and true peaks in one pass.
    if (r != nullptr && pairLoudnessAndTruePeakKernel != nullptr && truePeakChannels >= 2 && pairTruePeaks.longAfterRestart())
    {
        PairTruePeaks::BlockPeaks left, right;
        pairLoudnessAndTruePeakKernel (loudness, pairTruePeaks.detector (0), pairTruePeaks.detector (1), l, r, numSamples, left.all,
                                       right.all);
        left.fromSample = left.all;
        right.fromSample = right.all;
        pairTruePeaks.add (left, right, true, blockStats, numSamples);
        return;
    }

    const auto left = detectPairTruePeak (0, l, numSamples);
    const auto right = r != nullptr ? detectPairTruePeak (1, r, numSamples) : PairTruePeaks::BlockPeaks {};
    pairTruePeaks.add (left, right, r != nullptr, blockStats, numSamples);

    if (r != nullptr && pairLoudnessKernel != nullptr)
        pairLoudnessKernel (loudness, l, r, numSamples);
    else
        loudness.run (l, r, numSamples, [] (int) {});
}

// A channel's true peak where it is measured here.
PairTruePeaks::BlockPeaks FileRoad::detectPairTruePeak (int channel, const float* samples, int numSamples) noexcept
{
    if (channel >= truePeakChannels)
        return {};

    return pairTruePeaks.detect (channel, samples, numSamples);
}

// The channels' true peaks and the loudness of their weighted sum; M's true
// peak is the largest of every channel's.
void FileRoad::measureWeighted (int numSamples) noexcept
{
    std::array<const float*, kMaxChannels> from {};

    for (int c = 0; c < channels; ++c)
        from[(size_t) c] = gatherer.channel (c);

    const auto peaks = weighted.process (loudness, from.data(), numSamples, truePeakChannels, nullptr);
    blockStats[2].truePeakMax = std::max (blockStats[2].truePeakMax, peaks.all);
    weightedTruePeakMax = std::max (weightedTruePeakMax, peaks.fromRestart);
}

void FileRoad::read (EngineSnapshot& out) noexcept
{
    // As StereoRoad::read.
    loudness.includeWindowsEndingNow();
    out.loudness = loudness.readings();
    out.levels = blockStats;

    if (weightedSum)
    {
        out.truePeakMax = { 0.0, 0.0, weightedTruePeakMax };
        out.channelTruePeakMax = weighted.truePeakMaxima();
    }
    else
    {
        out.truePeakMax = pairTruePeaks.maxima();

        // A pair's or a single channel's true peaks are L's and R's.
        if (channels > 0)
        {
            out.channelTruePeakMax.fill (0.0);
            std::copy_n (out.truePeakMax.begin(), channels, out.channelTruePeakMax.begin());
        }
    }

    for (auto& s : blockStats)
        s.restartMaxima();
}
