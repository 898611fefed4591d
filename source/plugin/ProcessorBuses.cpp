// The buses: stereo by default; on request any layout the meter can measure
// (mono, stereo, surround of up to 8 channels, or discrete channels), the
// same on input and output.
#include "BusRoles.h"
#include "VelmoraAudioProcessor.h"

juce::AudioProcessor::BusesProperties VelmoraAudioProcessor::defaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    return input == output && canMeasure (output);
}
