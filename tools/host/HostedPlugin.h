#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
// Finds and instantiates VST3 and LV2 plug-ins as a DAW's plug-in manager
// does; the format follows from the bundle (Name.vst3 or Name.lv2).
// Needs JUCE's message manager (a ScopedJuceInitialiser_GUI) to outlive it.
class PluginHost
{
public:
    PluginHost();

    // Describes every plug-in class the bundle offers; empty when it cannot
    // be loaded.
    juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle);

    // Creates an instance of the bundle's first class, prepared for the given
    // rate and block size. On failure returns null and fills `error`.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

private:
    juce::AudioPluginFormatManager formats;
};

// One line per field, as `velmora-host describe` prints it.
juce::String describe (const juce::PluginDescription&);
juce::String describeParameters (juce::AudioProcessor&);
}  // namespace host
