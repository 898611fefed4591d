/*
 * Keeps one true-peak detector per weighted channel. Per block, it feeds each measured channel
 * through processBlockFrom at the pending restart position and folds the results into per-channel
 * maxima since the restart and into the block's peaks. It then hands all channels and their
 * weights to the loudness meter. prepare must run before process, because it sizes the detectors.
 */
#include "WeightedChannels.h"

#include <algorithm>

void WeightedChannels::prepare (double sampleRate, std::span<const double> loudnessWeights)
{
    // An empty span still gives one channel, weighted 0 by the fill below.
    numChannels = std::clamp ((int) loudnessWeights.size(), 1, kMaxChannels);
    weights.fill (0.0);
    std::copy_n (loudnessWeights.begin(), std::min ((int) loudnessWeights.size(), numChannels), weights.begin());
    detectors.resize ((size_t) numChannels);

    for (auto& detector : detectors)
    {
        detector.prepare (sampleRate);
        detector.reset();
    }

    truePeakMax.fill (0.0);
    sinceRestart.longAgo();
}

void WeightedChannels::reset() noexcept
{
    truePeakMax.fill (0.0);
    sinceRestart.restart();
}

WeightedChannels::Peaks WeightedChannels::process (LoudnessMeter& loudness, const float* const* channels, int numSamples,
                                                   int truePeakChannels, ChannelBlockStats* blockLevels) noexcept
{
    Peaks peaks;

    for (int c = 0; c < std::min (numChannels, truePeakChannels); ++c)
    {
        // The split at the restart keeps estimates before it out of fromSample, and so out of
        // truePeakMax.
        const auto block = detectors[(size_t) c].processBlockFrom (channels[c], numSamples, sinceRestart.restartInNextBlock());

        if (blockLevels != nullptr)
            blockLevels[c].truePeakMax = std::max (blockLevels[c].truePeakMax, (double) block.all);

        truePeakMax[(size_t) c] = std::max (truePeakMax[(size_t) c], (double) block.fromSample);
        peaks.all = std::max (peaks.all, (double) block.all);
        peaks.fromRestart = std::max (peaks.fromRestart, (double) block.fromSample);
    }

    // Counted after the loop, so every channel sees the same restart position within this block.
    sinceRestart.add (numSamples);
    loudness.runWeighted (channels, weights.data(), numChannels, numSamples);
    return peaks;
}
