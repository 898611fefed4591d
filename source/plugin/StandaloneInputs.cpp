/*
 * Turns the sound card's input count into a bus layout and sets it on both main buses, leaving the
 * processor alone when both already match.
 */
#include "StandaloneInputs.h"

#include "published/ChannelReadings.h"

juce::AudioChannelSet standaloneInputLayout (int deviceInputs)
{
    if (deviceInputs == 1)
        return juce::AudioChannelSet::mono();
    // Zero inputs also land here, so a device without inputs gets the stereo default.
    if (deviceInputs <= 2)
        return juce::AudioChannelSet::stereo();

    return juce::AudioChannelSet::discreteChannels (std::min (deviceInputs, kMaxBusChannels));
}

bool meterDeviceInputs (juce::AudioProcessor& processor, int deviceInputs)
{
    const auto set = standaloneInputLayout (deviceInputs);
    if (processor.getChannelLayoutOfBus (true, 0) == set && processor.getChannelLayoutOfBus (false, 0) == set)
        return true;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return processor.setBusesLayout (layout);
}
