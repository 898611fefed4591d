#pragma once

#include "plugin/VelmoraAudioProcessor.h"

#include <vector>

namespace harness
{
// A processor prepared for stereo (2) or mono (1) at the given rate.
inline void prepare (VelmoraAudioProcessor& p, int numChannels, double fs = 48000.0, int blockSize = 512)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    p.setBusesLayout (layout);
    p.setRateAndBufferSizeDetails (fs, blockSize);
    p.prepareToPlay (fs, blockSize);
}

// Runs the signal through processBlock in blocks; right may be empty (mono).
inline void play (VelmoraAudioProcessor& p, const std::vector<float>& left, const std::vector<float>& right, int blockSize = 512)
{
    const auto numChannels = right.empty() ? 1 : 2;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min (left.size() - start, (size_t) blockSize);
        buffer.setSize (numChannels, n, false, false, true);
        buffer.copyFrom (0, 0, left.data() + start, n);
        if (numChannels == 2)
            buffer.copyFrom (1, 0, right.data() + start, n);
        p.processBlock (buffer, midi);
    }
}

// A processor prepared for a bus of any layout, where the processor takes
// it (false where it refuses the layout).
inline bool prepareBus (VelmoraAudioProcessor& p, const juce::AudioChannelSet& set, double fs = 48000.0, int blockSize = 512)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! p.setBusesLayout (layout))
        return false;

    p.setRateAndBufferSizeDetails (fs, blockSize);
    p.prepareToPlay (fs, blockSize);
    return true;
}

// Runs the channels through processBlock in blocks of a buffer with as many
// channels (at least one): fewer than the bus has when the host hands fewer.
inline void playBus (VelmoraAudioProcessor& p, const std::vector<std::vector<float>>& channels, int blockSize = 512)
{
    juce::AudioBuffer<float> buffer ((int) channels.size(), blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < channels[0].size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min (channels[0].size() - start, (size_t) blockSize);
        buffer.setSize ((int) channels.size(), n, false, false, true);

        for (size_t c = 0; c < channels.size(); ++c)
            buffer.copyFrom ((int) c, 0, channels[c].data() + start, n);

        p.processBlock (buffer, midi);
    }
}

inline float take (std::atomic<float>& slot) { return slot.exchange (0.0f); }

// The host's transport in-process: stopped, playing or no report at all.
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reports)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

    bool reports = true, playing = false;
};
}  // namespace harness
