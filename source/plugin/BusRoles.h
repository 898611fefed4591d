#pragma once

#include "shared/SpeakerRoles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One channel of the plug-in's bus: its role, and its weight in the
// programme's loudness (BS.1770's G).
using BusChannel = RoleAndWeight;

// Whether the meter can measure a bus of these channels: 1 to
// kMaxBusChannels channels, each a loudspeaker the framework names or a
// discrete channel; no ambisonic component, no channel of unknown type.
bool canMeasure (const juce::AudioChannelSet&);

// The bus's channels in its order, their roles and weights after the one
// rule (shared/SpeakerRoles.h), from the framework's channel types. A bus
// the meter cannot measure gets its first kMaxBusChannels channels as
// discrete ones.
std::vector<BusChannel> busChannelsOf (const juce::AudioChannelSet&);
