#pragma once

#include "BatchGatherer.h"
#include "ChannelBlockStats.h"
#include "EngineSnapshot.h"
#include "LoudnessMeter.h"
#include "PairTruePeaks.h"
#include "StereoFrameKernels.h"
#include "WeightedChannels.h"

#include <array>
#include <cstdint>
#include <span>

// The file road (velmora-analyse): the loudness and true peak alone,
// without needles and PPM followers, from interleaved frames of up to eight
// channels, each with its own loudness weight, with each channel's sample
// peak and the samples that are not numbers or infinite; or from blocks of
// a single channel or a pair. A single channel, or a pair weighted 1.0,
// takes the live road's filters and detectors and measures to the bit what
// StereoRoad measures; other files take their weighted sum.
class FileRoad
{
public:
    static constexpr int kMaxChannels = WeightedChannels::kMaxChannels;

    // What the file's samples show themselves, since prepare: each
    // channel's largest magnitude, and the samples that are not numbers or
    // infinite (measured as silence), with the frame of the first (-1: none).
    struct Samples
    {
        std::array<float, kMaxChannels> samplePeak {};
        std::int64_t nonFiniteSamples = 0, firstNonFiniteFrame = -1;
    };

    // Frames of a channel for each weight (1 to kMaxChannels; more are left
    // out), or without weights blocks of one channel or a pair through
    // process() alone. Designs every filter for the rate and forgets
    // everything measured. Allocates.
    void prepare (double sampleRate, std::span<const double> loudnessWeights);

    // The loudness values, their range and maxima, and the true-peak maxima
    // start over; samples still waiting are measured first.
    void reset() noexcept;

    // Leaves the true peak of the channels from firstChannel on to detectors
    // elsewhere: their maxima stay 0 here and the block maxima leave them
    // out. Until the next prepare.
    void leaveTruePeakFrom (int firstChannel) noexcept;

    // Adds interleaved frames of the channels prepared; returns whether
    // anything new was measured.
    bool processFrames (const float* interleaved, int numFrames) noexcept;

    // Adds a block (right == nullptr: a single channel), as StereoRoad::process.
    bool process (const float* left, const float* right, int numSamples) noexcept;

    // Measures the samples still waiting; returns whether there were any.
    bool release() noexcept;

    // The readings now, into `out`: M's true peaks are the largest of every
    // channel's; the largest levels start over.
    void read (EngineSnapshot& out) noexcept;

    const Samples& samples() const noexcept { return fileSamples; }

private:
    void measure (int numSamples) noexcept;
    void measurePair (const float* l, const float* r, int numSamples) noexcept;
    void measureWeighted (int numSamples) noexcept;
    PairTruePeaks::BlockPeaks detectPairTruePeak (int channel, const float* samples, int numSamples) noexcept;
    void takeFrames (const float* frames, int count, int to) noexcept;

    alignas (64) LoudnessMeter loudness;

    // A single channel or a pair: the live road's detectors, and the
    // kernels for a pair's loudness alone (and with both true peaks).
    alignas (64) PairTruePeaks pairTruePeaks;
    stereoFrame::LoudnessKernel pairLoudnessKernel = nullptr;
    stereoFrame::LoudnessAndTruePeakKernel pairLoudnessAndTruePeakKernel = nullptr;

    // Other files: their weighted sum.
    WeightedChannels weighted;

    // The file's channels (0: blocks come through process() alone) and
    // whether they take the weighted sum; the channels before
    // truePeakChannels have their true peak measured here.
    int channels = 0;
    bool weightedSum = false;
    int truePeakChannels = kMaxChannels;

    // L, R, M: the true peaks since the last snapshot (and M's since the
    // restart, of a weighted sum).
    std::array<ChannelBlockStats, 3> blockStats {};
    double weightedTruePeakMax = 0.0;

    Samples fileSamples;
    std::int64_t framesTaken = 0;

    BatchGatherer<kMaxChannels> gatherer;
};
