#include "DeviceInputsHolder.h"

#include "StandaloneInputs.h"
#include "dsp/MeterReadings.h"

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
