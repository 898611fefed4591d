#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace host
{
struct DemoOptions
{
    juce::File bundle;              // the VST3 bundle to load
    juce::File audioFile;           // WAV or FLAC; none: the built-in programme
    juce::File pictures;            // where the PNG files go
    juce::String theme { "both" };  // "dark", "light" or "both"
    std::vector<double> moments;    // seconds into the audio; none: chosen ones
    int blockSize = 512;
    bool surround = false;  // the plug-in on a 5.1 bus, the programme spread over it
    bool report = false;    // REPORT pressed at the end; its picture kept with the others
    juce::File self;        // this program, to run one theme per process
};

// Writes the built-in programme to a WAV (32-bit float, overs kept) or FLAC
// (24-bit, overs clip at full scale) file, to play it in any host.
int writeProgramme (const juce::File& file);

// Plays audio through the plug-in as a DAW does and writes pictures of its
// window; prints what it did. Returns the process exit code.
int runDemo (const DemoOptions&);
}  // namespace host
