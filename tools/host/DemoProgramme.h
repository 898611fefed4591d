#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace host
{
// One labelled stretch of the demo programme, in seconds from its start.
struct ProgrammeSection
{
    juce::String name;
    double start = 0, length = 0;
};

// The demo's own test programme, stereo at the given rate: an alignment tone
// (1 kHz sine, peak at -18 dBFS, the level that reads 0 VU by default), pink
// noise, speech-like bursts, silence and an over (1 kHz at +1 dBFS peak).
// Deterministic: the noise comes from fixed seeds.
struct DemoProgramme
{
    juce::AudioBuffer<float> audio;
    std::vector<ProgrammeSection> sections;
};

DemoProgramme makeDemoProgramme (double sampleRate);

// The stereo programme spread over a surround layout as a mix does it: L and
// R as they are, the centre their mean 3 dB down, the LFE their mean under
// about 120 Hz, every other channel (the surround and back pairs) the left
// or right one 20 ms later and 8 dB down, a room's reflections; a channel
// of no named position stays silent.
juce::AudioBuffer<float> surroundOf (const juce::AudioBuffer<float>& stereo, const juce::AudioChannelSet& layout,
                                     double sampleRate);
}  // namespace host
