/*
 * Chooses which published channels a reader shows as L, R and M. A mono or stereo bus gives its
 * own three. A surround bus maps the pair choice to two channel roles, finds each role's first
 * channel among the atomically published roles, and keeps the programme in M. pairsPresent runs
 * the same search for each pair.
 */
#include "ShownChannels.h"

#include "shared/ParameterIds.h"

#include <algorithm>
#include <utility>

namespace
{
std::pair<ChannelRole, ChannelRole> rolesOfPair (int pairChoice) noexcept
{
    switch (pairChoice)
    {
        case kPairCentreLfe: return { ChannelRole::centre, ChannelRole::lfe };
        case kPairSurround: return { ChannelRole::leftSurround, ChannelRole::rightSurround };
        case kPairBack: return { ChannelRole::leftBack, ChannelRole::rightBack };
        // Any other pair choice, the front pair included, asks for left and right.
        default: return { ChannelRole::left, ChannelRole::right };
    }
}

// The first channel of the role, or -1. A bus of unnamed (discrete)
// channels shows its first two as L and R.
int channelOf (ChannelRole role, const std::array<std::atomic<int>, kMaxBusChannels>& roles, int count) noexcept
{
    auto allUnnamed = true;

    for (int c = 0; c < count; ++c)
    {
        const auto r = static_cast<ChannelRole> (roles[(size_t) c].load (std::memory_order_relaxed));
        if (r == role)
            return c;
        // Stays true only if every channel searched has no role, so a bus with any named channel
        // gets no fallback.
        allUnnamed = allUnnamed && r == ChannelRole::unnamed;
    }

    if (allUnnamed && role == ChannelRole::left)
        return count > 0 ? 0 : -1;
    if (allUnnamed && role == ChannelRole::right)
        return count > 1 ? 1 : -1;
    return -1;
}
}  // namespace

ShownChannels shownChannels (std::array<ChannelReadings, 3>& lrm, std::array<ChannelReadings, kMaxBusChannels>& bus,
                             const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount,
                             int pairChoice) noexcept
{
    if (channelCount <= 2)
        return { allOf (lrm), true };

    // The count is cut to the role array's size, so no index past it is read.
    const auto count = std::min (channelCount, kMaxBusChannels);
    const auto [firstRole, secondRole] = rolesOfPair (pairChoice);
    const auto first = channelOf (firstRole, roles, count), second = channelOf (secondRole, roles, count);
    const auto at = [&] (int c) { return c >= 0 ? &bus[(size_t) c] : nullptr; };
    // The pair counts as present when either role was found; a missing role leaves a nullptr, read
    // as silence.
    return { { at (first), at (second), &lrm[2] }, first >= 0 || second >= 0, { first, second }, { firstRole, secondRole } };
}

std::array<bool, 4> pairsPresent (const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount) noexcept
{
    std::array<bool, 4> present {};
    const auto count = std::min (channelCount, kMaxBusChannels);

    for (int pair = 0; pair < (int) present.size(); ++pair)
    {
        const auto [firstRole, secondRole] = rolesOfPair (pair);
        present[(size_t) pair] = channelOf (firstRole, roles, count) >= 0 || channelOf (secondRole, roles, count) >= 0;
    }

    return present;
}
