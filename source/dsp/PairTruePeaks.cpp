/*
 * Keeps the L, R and M true-peak maxima of a pair or of a single channel. detect runs one detector
 * per channel, and add then folds the resulting peaks into both the block's levels and the
 * since-restart maxima.
 */
#include "PairTruePeaks.h"

#include <algorithm>

void PairTruePeaks::prepare (double sampleRate) noexcept
{
    for (auto& detector : detectors)
        detector.prepare (sampleRate);

    // Detectors are reset only after all of them have been prepared, so each one starts from a
    // cleared state.
    for (auto& detector : detectors)
        detector.reset();

    truePeakMax.fill (0.0);
    sinceRestart.longAgo();
}

void PairTruePeaks::reset() noexcept
{
    truePeakMax.fill (0.0);
    sinceRestart.restart();
}

void PairTruePeaks::add (const BlockPeaks& left, const BlockPeaks& right, bool stereo, std::array<ChannelBlockStats, 3>& blockLevels,
                         int numSamples) noexcept
{
    const auto leftPeak = (double) left.all;
    // The since-restart maximum takes fromSample, which excludes estimates before the restart,
    // while the block's level takes the whole block's largest estimate.
    truePeakMax[0] = std::max (truePeakMax[0], (double) left.fromSample);
    blockLevels[0].truePeakMax = std::max (blockLevels[0].truePeakMax, leftPeak);

    if (stereo)
    {
        truePeakMax[1] = std::max (truePeakMax[1], (double) right.fromSample);
        blockLevels[1].truePeakMax = std::max (blockLevels[1].truePeakMax, (double) right.all);
    }
    else
    {
        blockLevels[1].truePeakMax = std::max (blockLevels[1].truePeakMax, leftPeak);
        // With a single channel, R simply mirrors L's maxima.
        truePeakMax[1] = truePeakMax[0];
    }

    // M is the larger of L and R, both for the block and for the maxima since the restart.
    blockLevels[2].truePeakMax = std::max (blockLevels[0].truePeakMax, blockLevels[1].truePeakMax);
    truePeakMax[2] = std::max (truePeakMax[0], truePeakMax[1]);
    sinceRestart.add (numSamples);
}
