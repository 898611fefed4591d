#pragma once

#include "ChannelBlockStats.h"
#include "SamplesSinceRestart.h"
#include "TruePeakDetector.h"

#include <array>

// The true peaks of a pair, or of a single channel, as L, R and their mono
// sum M: each block's largest estimate into the block's levels, and the
// largest estimate since the restart (M's the larger of L's and R's; a
// single channel's stand for R's too).
class PairTruePeaks
{
public:
    using BlockPeaks = dsp::TruePeakDetector::BlockPeaks;

    // Designs both detectors for the rate; as reset(), and nothing measured
    // before it counts as before the restart.
    void prepare (double sampleRate) noexcept;

    // The maxima start over with the next sample; the detectors' filters
    // keep the audio before it as context.
    void reset() noexcept;

    // A block of L (channel 0) or R (channel 1): its largest estimate, and
    // the largest of those from the restart on.
    BlockPeaks detect (int channel, const float* samples, int numSamples) noexcept
    {
        return detectors[(size_t) channel].processBlockFrom (samples, numSamples, sinceRestart.restartInNextBlock());
    }

    // Adds a block's peaks of L and R (stereo false: L's alone) to the
    // maxima and to the block's levels, and counts its samples.
    void add (const BlockPeaks& left, const BlockPeaks& right, bool stereo, std::array<ChannelBlockStats, 3>& blockLevels,
              int numSamples) noexcept;

    // Whether every estimate of the next block lies after the restart, so
    // that a block's largest estimate counts whole.
    bool longAfterRestart() const noexcept { return sinceRestart.samples() > detectors[0].delaySamples(); }

    dsp::TruePeakDetector& detector (int channel) noexcept { return detectors[(size_t) channel]; }

    // L, R, M: the largest estimate since the restart.
    const std::array<double, 3>& maxima() const noexcept { return truePeakMax; }

private:
    alignas (64) std::array<dsp::TruePeakDetector, 2> detectors;
    std::array<double, 3> truePeakMax {};
    SamplesSinceRestart sinceRestart;
};
