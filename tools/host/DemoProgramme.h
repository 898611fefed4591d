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
}  // namespace host
