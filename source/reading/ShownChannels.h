#pragma once

#include "dsp/MeterReadings.h"

#include <array>
#include <atomic>

/** The published channels a reader shows as its L, R and M: a mono or
    stereo bus's own, or on a surround bus the needle pair chosen by
    "meter_pair" (found by the channels' roles) with the programme in M.
    nullptr where the bus has no channel of the pair's role: it shows
    silence. */
struct ShownChannels
{
    std::array<ChannelReadings*, 3> channels {};
    bool pairPresent = true;  // false: the bus has neither channel of the pair
};

ShownChannels shownChannels (std::array<ChannelReadings, 3>& lrm, std::array<ChannelReadings, kMaxBusChannels>& bus,
                             const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount,
                             int pairChoice) noexcept;

/** A mono or stereo bus's L, R and M, as they are. */
inline std::array<ChannelReadings*, 3> allOf (std::array<ChannelReadings, 3>& lrm) noexcept
{
    return { &lrm[0], &lrm[1], &lrm[2] };
}
