#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The bus a VST3 host's speaker arrangement becomes in the plug-in: the
// framework's VST3 wrapper's own conversion, compiled here, so that a test
// sees the channel types, in the processor's order, that a host's
// arrangement gives. A disabled set where the framework converts none.
juce::AudioChannelSet channelSetOfArrangement (std::uint64_t arrangement);
