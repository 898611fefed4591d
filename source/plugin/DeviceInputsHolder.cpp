#include "DeviceInputsHolder.h"

#include "StandaloneInputs.h"
#include "published/ChannelReadings.h"

namespace
{
int activeInputsOf (const juce::AudioDeviceManager& devices)
{
    const auto* device = devices.getCurrentAudioDevice();
    return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
}
}  // namespace

DeviceInputsHolder::DeviceInputsHolder (juce::PropertySet* settingsToUse, const juce::String& preferredDevice)
    : StandalonePluginHolder (settingsToUse, false, preferredDevice, nullptr, { PluginInOuts { (short) kMaxBusChannels, 0 } })
{
    // The framework's holder mutes the input until told otherwise (its saved
    // setting, true by default) and offers the switch only to a program that
    // opens outputs by default. This one opens none: a meter of a muted input
    // would read silence, so the input is never muted. Set as a value too, so
    // that the holder's own notification of its first setting, which comes
    // later, reads it.
    shouldMuteInput = false;
    muteInput = false;

    // The device has started with the processor's stereo default: from here on
    // the processor follows it. The manager announces every change of device
    // or channels on the message thread.
    deviceManager.addChangeListener (this);
    followTheDevice();
}

DeviceInputsHolder::~DeviceInputsHolder()
{
    deviceManager.removeChangeListener (this);
}

void DeviceInputsHolder::createPlugin()
{
    StandalonePluginHolder::createPlugin();
    meterDeviceInputs (*processor, activeInputsOf (deviceManager));
}

void DeviceInputsHolder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    followTheDevice();
}

void DeviceInputsHolder::followTheDevice()
{
    if (processor == nullptr)
        return;

    const auto inputs = activeInputsOf (deviceManager);
    if (processor->getChannelLayoutOfBus (true, 0) == standaloneInputLayout (inputs))
        return;

    // The player lets go of the processor (releasing it), and prepares it
    // again on the new channels.
    stopPlaying();
    meterDeviceInputs (*processor, inputs);
    startPlaying();
}
