/*
 * Keeps one reader's per-channel view of a surround bus. advance takes each bus channel's
 * true-peak slot for that reader, feeds it into a hold and reads the current PPM level.
 * loudestHeld picks among the held peaks and channelOfLargestMaximum among the published maxima,
 * both through largestOf. The held state is dropped whenever the settings key or the channel count
 * changes.
 */
#include "BusChannelsView.h"

#include "MeterView.h"
#include "ReaderValues.h"

#include <algorithm>

namespace
{
/** The index of the largest of `count` values above 0, the first of equals; −1 if none. */
template <typename ValueOf>
int largestOf (int count, ValueOf valueOf) noexcept
{
    // Starting from 0 means only values strictly above 0 can win, and a later equal value never
    // replaces an earlier one: {0, 0.5, 0.5} gives 1, all zeros give −1.
    auto largest = -1;
    auto value = 0.0;

    for (int c = 0; c < count; ++c)
        if (const auto v = valueOf (c); v > value)
        {
            value = v;
            largest = c;
        }

    return largest;
}
}  // namespace

void BusChannelsView::advance (const ViewKey& key, std::array<ChannelReadings, kMaxBusChannels>& bus,
                               const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount, int reader,
                               double now) noexcept
{
    // Mono and stereo count as 0, so nothing is advanced; 6 channels give 6, and 12 would give 8.
    const auto count = channelCount > 2 ? std::min (channelCount, kMaxBusChannels) : 0;

    if (! (key == shownKey) || count != shownCount)
    {
        channels = {};
        shownKey = key;
        shownCount = count;
    }

    const auto holdSecs = truePeakHoldSeconds (key.hold);
    const auto ppmReading = ppmReadingOf (static_cast<display::PpmType> (key.ppmType));

    for (int c = 0; c < count; ++c)
    {
        auto& channel = channels[(size_t) c];
        auto& published = bus[(size_t) c];
        channel.role = roles[(size_t) c].load (std::memory_order_relaxed);
        // exchange takes this reader's slot back to 0, so the next refresh sees only newer peaks;
        // the other reader's slot stays untouched.
        channel.truePeak.update (published.truePeak[reader].exchange (0.0f), now, holdSecs);
        channel.ppm = currentPpmLevel (published, ppmReading);
    }
}

void BusChannelsView::restartTruePeakHolds() noexcept
{
    for (auto& channel : channels)
        channel.truePeak = {};
}

int BusChannelsView::loudestHeld() const noexcept
{
    return largestOf (shownCount, [this] (int c) { return channels[(size_t) c].truePeak.value; });
}

int channelOfLargestMaximum (const std::array<ChannelReadings, kMaxBusChannels>& bus, int channelCount) noexcept
{
    const auto count = channelCount > 2 ? std::min (channelCount, kMaxBusChannels) : 0;
    return largestOf (count, [&bus] (int c) { return (double) bus[(size_t) c].truePeakMax.load(); });
}
