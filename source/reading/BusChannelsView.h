#pragma once

#include "ViewState.h"
#include "published/ChannelReadings.h"

#include <array>
#include <atomic>

/** One reader's view of every channel of a surround bus at a glance: per
    bus channel its true peak, held as the true-peak numbers hold, and its
    current PPM level of the shown type. A reader advances it at each refresh
    before its MeterView: it takes the true-peak slot of every bus channel,
    those of the needle pair too, whose dials show no true peak of their own. */
class BusChannelsView
{
public:
    struct Channel
    {
        int role = 0;        // the published ChannelRole
        HoldState truePeak;  // linear
        double ppm = 0;      // linear, of the type the key's PPM scale shows
    };

    /** One refresh at `now` (seconds) for the settings `key`, over the bus's
        first `channelCount` channels (none on a mono or stereo bus). A change
        of the key restarts the holds. */
    void advance (const ViewKey& key, std::array<ChannelReadings, kMaxBusChannels>& bus,
                  const std::array<std::atomic<int>, kMaxBusChannels>& roles, int channelCount, int reader,
                  double now) noexcept;

    /** Forgets the held true peaks (a reset of the loudness measurement). */
    void restartTruePeakHolds() noexcept;

    int count() const noexcept { return shownCount; }
    const Channel& channel (int index) const noexcept { return channels[(size_t) index]; }

    /** The channel whose held true peak is the largest, the first of equals;
        −1 while every one is silent. */
    int loudestHeld() const noexcept;

private:
    ViewKey shownKey;
    int shownCount = 0;
    std::array<Channel, kMaxBusChannels> channels {};
};

/** The bus channel with the largest true peak since the restart
    (truePeakMax), the first of equals; −1 while every one is silent. */
int channelOfLargestMaximum (const std::array<ChannelReadings, kMaxBusChannels>& bus, int channelCount) noexcept;
