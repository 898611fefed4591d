#pragma once

#include "ChannelBlockStats.h"
#include "LoudnessMeter.h"

#include <array>

// Every reading of a road, as it measured them up to the last sample of the
// last batch. Levels are linear; loudness in LUFS, the range in LU
// (loudnessUnits::kNoValue = no value).
struct EngineSnapshot
{
    static constexpr int kMaxChannels = LoudnessMeter::kMaxWeightedChannels;

    // L, R, M: the needle and PPM levels after the last sample, and the
    // largest needle, true peak and PPM levels since the previous snapshot.
    std::array<ChannelBlockStats, 3> levels {};
    // L, R, M: the largest true-peak estimate since the last restart. On
    // a surround bus L and R stay 0, and M holds the programme's: its
    // true peaks are the largest of the channels'.
    std::array<double, 3> truePeakMax {};
    LoudnessMeter::Readings loudness;
    // Each channel of a surround bus, as `levels` for L, R, M.
    std::array<ChannelBlockStats, kMaxChannels> channelLevels {};
    // Each channel of a surround bus or a file (prepared for its frames):
    // the largest true-peak estimate since the last restart.
    std::array<double, kMaxChannels> channelTruePeakMax {};
};
