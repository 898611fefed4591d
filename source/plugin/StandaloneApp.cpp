// The standalone program's application: the framework's standalone window
// and player, with a plug-in holder that lays the processor's buses out for
// the sound card's inputs (StandaloneInputs.h) whenever the device or its
// active inputs change. It opens up to eight inputs and no outputs, so there
// is no feedback loop through the speakers and the framework has no reason
// to mute the input (outputs can still be chosen in its audio settings).
#include "StandaloneInputs.h"

#include "dsp/MeterReadings.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
int activeInputsOf (const juce::AudioDeviceManager& devices)
{
    const auto* device = devices.getCurrentAudioDevice();
    return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
}

class DeviceInputsHolder final : public juce::StandalonePluginHolder, private juce::ChangeListener
{
public:
    explicit DeviceInputsHolder (juce::PropertySet* settingsToUse)
        : StandalonePluginHolder (settingsToUse, false, {}, nullptr, { PluginInOuts { (short) kMaxBusChannels, 0 } })
    {
        // The device has started with the processor's stereo default: from here on the
        // processor follows it. The manager announces every change of device or channels.
        deviceManager.addChangeListener (this);
        followTheDevice();
    }

    ~DeviceInputsHolder() override { deviceManager.removeChangeListener (this); }

    // "Reset to default state" makes a new processor, which the window then starts playing.
    void createPlugin() override
    {
        StandalonePluginHolder::createPlugin();
        meterDeviceInputs (*processor, activeInputsOf (deviceManager));
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { followTheDevice(); }

    void followTheDevice()
    {
        if (processor == nullptr)
            return;

        const auto set = standaloneInputLayout (activeInputsOf (deviceManager));
        if (processor->getChannelLayoutOfBus (true, 0) == set)
            return;

        // The player lets go of the processor (releasing it) and prepares it again on the new channels.
        stopPlaying();
        meterDeviceInputs (*processor, activeInputsOf (deviceManager));
        startPlaying();
    }
};

// The framework's standalone application, with the holder above; its
// settings file (~/.config/Velmora.settings) is the same as before.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto holder = std::make_unique<DeviceInputsHolder> (appProperties.getUserSettings());

        // Without a display the program meters without a window.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            windowlessHolder = std::move (holder);
            return;
        }

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            std::move (holder));
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        windowlessHolder = nullptr;
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (windowlessHolder != nullptr)
            windowlessHolder->savePluginState();

        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<DeviceInputsHolder> windowlessHolder;
};
}  // namespace

// Declared by the framework's standalone wrapper, which the program's own
// entry point (StandaloneMain.cpp) starts.
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
