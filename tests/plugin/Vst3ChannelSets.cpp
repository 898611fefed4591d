// The framework's conversion lives in a header of its VST3 wrapper, which
// expects the SDK's headers before it; this file alone includes them (as
// system headers: they are the framework's, built with its own warnings).
#include "Vst3ChannelSets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <juce_audio_processors/format_types/juce_VST3Common.h>

juce::AudioChannelSet channelSetOfArrangement (std::uint64_t arrangement)
{
    return juce::getChannelSetForSpeakerArrangement (arrangement).value_or (juce::AudioChannelSet::disabled());
}
