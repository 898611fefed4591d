#pragma once

#include "BatchGatherer.h"
#include "ChannelBlockStats.h"
#include "EngineSnapshot.h"
#include "LevelFollowers.h"
#include "LoudnessMeter.h"
#include "PairTruePeaks.h"
#include "StereoFrameKernels.h"

#include <array>

class HistoryRecorder;

// The live road of one or two channels (the plug-in on a mono or stereo
// bus): L, R and their mono sum M (a single channel stands for all three,
// and counts once for the loudness), each with its needle, PPM followers
// and true peak, and the loudness, with an entry in the history for every
// 100 ms update. A single channel may follow pairs and be followed by them.
class StereoRoad
{
public:
    // Designs every filter for the rate and forgets everything measured.
    // processBus takes `busChannels` channels (1 or 2).
    void prepare (double sampleRate, int busChannels);

    // The loudness values, their range and maxima, and the true-peak maxima
    // start over; samples still waiting are measured first, as they came
    // before. The needles, followers and held levels carry on.
    void reset (HistoryRecorder&) noexcept;

    // Adds a block (right == nullptr: a single channel); returns whether
    // anything new was measured.
    bool process (const float* left, const float* right, int numSamples, HistoryRecorder&) noexcept;

    // Adds a block of the bus's channels (see MeterEngine::processBus).
    bool processBus (const float* const* channels, int numChannels, int numSamples, HistoryRecorder&) noexcept;

    // Measures the samples still waiting; returns whether there were any.
    bool release (HistoryRecorder&) noexcept;

    // The readings now, into `out`; the largest levels start over.
    void read (EngineSnapshot& out) noexcept;

private:
    void measure (int numSamples, HistoryRecorder&) noexcept;
    void measureUpTo100ms (const float* l, const float* r, int numSamples, HistoryRecorder&) noexcept;
    void copyLeftLevelsToRightAndMono() noexcept;

    // The level followers and their kernel, first: the pair's kernel steps
    // them at every sample, and where they lie in the road shows in its
    // speed. Each of the hot members starts a cache line of its own, so
    // that their placement is the same whatever comes before.
    alignas (64) LevelFollowers levels;          // VU needles and PPM followers of L, R and M
    stereoFrame::Kernel stereoKernel = nullptr;  // steps levels and loudness of a pair, where the CPU has one
    alignas (64) PairTruePeaks truePeaks;
    alignas (64) LoudnessMeter loudness;

    // L, R, M: the levels since the last snapshot.
    std::array<ChannelBlockStats, 3> blockStats {};

    BatchGatherer<2> gatherer;
    int busChannels = 2;
};
