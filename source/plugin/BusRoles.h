#pragma once

#include "shared/ChannelRole.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One channel of the plug-in's bus: its role, and its weight in the
// programme's loudness (BS.1770's G).
struct BusChannel
{
    ChannelRole role = ChannelRole::unnamed;
    double loudnessWeight = 1.0;
};

// The bus's channels in its order, at most kMaxBusChannels of them.
std::vector<BusChannel> busChannelsOf (const juce::AudioChannelSet&);
