#include "BusRoles.h"

#include "dsp/MeterReadings.h"

std::vector<BusChannel> busChannelsOf (const juce::AudioChannelSet& set)
{
    std::vector<BusChannel> channels;

    for (const auto type : set.getChannelTypes())
    {
        if ((int) channels.size() == kMaxBusChannels)
            break;

        channels.push_back (type == juce::AudioChannelSet::LFE ? BusChannel { ChannelRole::lfe, 0.0 } : BusChannel {});
    }

    return channels;
}
