#pragma once

#include "dsp/MeterEngine.h"
#include "dsp/MeterReadings.h"
#include "dsp/TransportStart.h"
#include "plugin/ReportWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class ReaperEmbed;

class VelmoraAudioProcessor final : public juce::AudioProcessor
{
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

    // Published readings (see MeterReadings.h): L, R and the mono sum M,
    // then the loudness values in LUFS (kNoLoudness = no value); the maxima
    // and the loudness range (in LU) cover the time since the last restart.
    std::array<ChannelReadings, 3> channels;
    std::atomic<float> momentary { kNoLoudness };
    std::atomic<float> shortTerm { kNoLoudness };
    std::atomic<float> integrated { kNoLoudness };
    std::atomic<float> loudnessRange { kNoLoudness };
    std::atomic<float> momentaryMax { kNoLoudness };
    std::atomic<float> shortTermMax { kNoLoudness };
    // Seconds of audio measured since the restart (in 100 ms steps): the
    // loudness range settles over the first minute.
    std::atomic<float> measuredSeconds { 0.0f };

    // A surround bus (channelCount above 2): each of its channels in the
    // bus's order, with its role (a ChannelRole, written by prepareToPlay).
    // `channels` then carries the programme's true peak in M (the largest
    // over the channels) and nothing in L and R. Mono and stereo buses
    // publish nothing here.
    std::array<ChannelReadings, kMaxBusChannels> busChannels;
    std::array<std::atomic<int>, kMaxBusChannels> busRoles {};

    // Every 100 ms update of the loudness since the last restart, kept
    // whether or not a window is open; any reader thread reads it.
    const LoudnessHistory& loudnessHistory() const noexcept { return engine.loudnessHistory(); }

    // The programme since the last restart, one entry a second, for the
    // loudness report; any reader thread reads it.
    const ProgrammeTrack& programmeTrack() const noexcept { return engine.programmeTrack(); }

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
    void clearPublished() noexcept;
    bool transportJustStarted() noexcept;

    // The metering engine, touched only by the audio thread (and by
    // prepareToPlay and releaseResources while processing is stopped);
    // readers reach its loudness history alone, through loudnessHistory().
    MeterEngine engine;
    bool surroundBus = false;  // the engine's surround road (prepareToPlay's layout), for processBlock
    TransportStart transportStart;

    // The reset-on-play switch's value: the one parameter the audio thread
    // reads, through the atomic behind it.
    std::atomic<float>* autoResetSwitch = nullptr;

    ReportWriter reports;

public:
    // Written by prepareToPlay only: the metered channels, 1 to kMaxBusChannels.
    std::atomic<int> channelCount { 2 };
    // Set by the user interface; the next block restarts the loudness measurement.
    std::atomic<bool> resetRequested { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
