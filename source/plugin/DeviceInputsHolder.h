#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// The standalone program's plug-in holder: the framework's, opening up to
// eight of the sound card's inputs and no outputs (so there is no feedback
// loop through the speakers, and the input is never muted; outputs can
// still be chosen in the audio settings), with the processor's buses laid
// out for the inputs the device has active (StandaloneInputs.h) from the
// start and after every change of device or channels.
class DeviceInputsHolder final : public juce::StandalonePluginHolder, private juce::ChangeListener
{
public:
    // `preferredDevice` as the framework's holder takes it: a device name, or
    // empty for the system's default.
    explicit DeviceInputsHolder (juce::PropertySet* settings, const juce::String& preferredDevice = {});
    ~DeviceInputsHolder() override;

    // "Reset to default state" makes a new processor, which the window then starts playing.
    void createPlugin() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void followTheDevice();
};
