#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
// Keeps JUCE's message manager alive for the program's life and owns the
// format manager, as a DAW's plug-in scanner does.
class PluginHost
{
public:
    PluginHost();

    // Describes every plug-in class the VST3 bundle offers; empty when it
    // cannot be loaded.
    juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle);

    // Creates an instance of the bundle's first class, prepared for the given
    // rate and block size. On failure returns null and fills `error`.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

private:
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::AudioPluginFormatManager formats;
};

// One line per field, as `velmora-host describe` prints it.
juce::String describe (const juce::PluginDescription&);
juce::String describeParameters (juce::AudioProcessor&);
} // namespace host
