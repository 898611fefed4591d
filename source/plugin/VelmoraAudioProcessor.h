#pragma once

#include "dsp/MeterEngine.h"
#include "dsp/TransportStart.h"
#include "published/PublishedReadings.h"
#include "reading/ReportWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class ReaperEmbed;

class VelmoraAudioProcessor final : public juce::AudioProcessor
{
    // First, so that they are made before the parts that read them (REAPER's
    // extension) and go after them.
    // The metering engine, touched only by the audio thread (and by
    // prepareToPlay and releaseResources while processing is stopped);
    // readers reach its loudness history and programme track alone,
    // through the published readings.
    MeterEngine engine;
    PublishedReadings readings { engine.loudnessHistory(), engine.programmeTrack() };

public:
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;

    // What readers read (the window, the miniature meter, the LV2 inline
    // display, the loudness report): the readings this processor publishes
    // at the end of its blocks, the bus, the restart handshake, and the
    // engine's loudness history and programme track.
    PublishedReadings& published() noexcept { return readings; }
    const PublishedReadings& published() const noexcept { return readings; }

    // Writes the loudness reports the window asks for, off the message
    // thread; it outlives the window, and the processor waits for a write
    // under way when it goes.
    ReportWriter& reportWriter() noexcept { return reports; }

    juce::AudioProcessorValueTreeState parameters;

    // REAPER's extensions, returned by getVST3ClientExtensions; never
    // replaced. They keep the miniature meter's state.
    std::unique_ptr<ReaperEmbed> reaperEmbed;

private:
    static BusesProperties defaultBuses();

    void publish (const MeterEngine::Snapshot&) noexcept;
    static void publishChannel (ChannelReadings&, const ChannelBlockStats&, double truePeakMax) noexcept;
    bool transportJustStarted() noexcept;

    bool surroundBus = false;  // the engine's surround road (prepareToPlay's layout), for processBlock
    TransportStart transportStart;

    // The reset-on-play switch's value: the one parameter the audio thread
    // reads, through the atomic behind it.
    std::atomic<float>* autoResetSwitch = nullptr;

    ReportWriter reports;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
