#pragma once

#include "published/ChannelReadings.h"
#include "shared/ChannelRole.h"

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
    // On a surround bus: the bus channels shown as L and R (−1 where the bus
    // lacks the role) and the roles the pair asks for.
    std::array<int, 2> busIndex { -1, -1 };
    std::array<ChannelRole, 2> pairRoles { ChannelRole::left, ChannelRole::right };
};

ShownChannels shownChannels (std::array<ChannelReadings, 3>& lrm, std::array<ChannelReadings, kMaxBusChannels>& bus,
                             const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount,
                             int pairChoice) noexcept;

/** For each needle pair (by NeedlePair), whether a surround bus of these
    roles has at least one of its channels. */
std::array<bool, 4> pairsPresent (const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount) noexcept;

/** A mono or stereo bus's L, R and M, as they are. */
inline std::array<ChannelReadings*, 3> allOf (std::array<ChannelReadings, 3>& lrm) noexcept
{
    return { &lrm[0], &lrm[1], &lrm[2] };
}
