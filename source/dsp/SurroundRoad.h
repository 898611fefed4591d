#pragma once

#include "BatchGatherer.h"
#include "BusLevelFollowers.h"
#include "ChannelBlockStats.h"
#include "EngineSnapshot.h"
#include "LoudnessMeter.h"
#include "WeightedChannels.h"

#include <array>
#include <span>

class HistoryRecorder;

// The live road of a surround bus (three to eight channels, or two not
// weighted 1.0 each): the programme's loudness over every channel with its
// weight, and each channel's needle, PPM followers and true peak, the
// programme's true peak (the largest of the channels') standing as M's,
// with an entry in the history for every 100 ms update.
class SurroundRoad
{
public:
    static constexpr int kMaxChannels = WeightedChannels::kMaxChannels;

    // A channel for each weight (1 to kMaxChannels; more are left out).
    // Designs every filter for the rate and forgets everything measured.
    // Allocates.
    void prepare (double sampleRate, std::span<const double> loudnessWeights);

    // As StereoRoad::reset.
    void reset (HistoryRecorder&) noexcept;

    // Adds a block of the bus's channels: channels beyond those prepared
    // are left out, those missing (numChannels below the bus's) read as
    // silence. Returns whether anything new was measured.
    bool processBus (const float* const* channels, int numChannels, int numSamples, HistoryRecorder&) noexcept;

    // Measures the samples still waiting; returns whether there were any.
    bool release (HistoryRecorder&) noexcept;

    // The readings now, into `out`; the largest levels start over.
    void read (EngineSnapshot& out) noexcept;

private:
    void measure (int numSamples, HistoryRecorder&) noexcept;
    void measureUpTo100ms (int first, int numSamples, HistoryRecorder&) noexcept;

    alignas (64) BusLevelFollowers busLevels;  // every channel's needle and PPM followers
    alignas (64) LoudnessMeter loudness;
    WeightedChannels programme;

    // M: the programme's true peaks, since the last snapshot and since the
    // restart; each channel's levels since the last snapshot.
    std::array<ChannelBlockStats, 3> blockStats {};
    std::array<double, 3> truePeakMax {};
    BusLevelFollowers::Stats levels {};

    BatchGatherer<kMaxChannels> gatherer;
};
