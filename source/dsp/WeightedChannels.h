#pragma once

#include "ChannelBlockStats.h"
#include "LoudnessMeter.h"
#include "SamplesSinceRestart.h"
#include "TruePeakDetector.h"

#include <array>
#include <span>
#include <vector>

// The programme of up to eight channels, as a surround bus or a file of
// many channels takes it: each channel's true peak, the programme's the
// largest of them, and the loudness of the channels' weighted sum (BS.1770's
// G per channel: 1.0, 1.41 for the surround channels, 0 for the LFE) in the
// road's loudness meter.
class WeightedChannels
{
public:
    static constexpr int kMaxChannels = LoudnessMeter::kMaxWeightedChannels;

    // One channel for each weight (1 to kMaxChannels; more are left out).
    // Designs the detectors for the rate and forgets everything measured.
    // Allocates.
    void prepare (double sampleRate, std::span<const double> loudnessWeights);

    // The true-peak maxima start over with the next sample; the detectors'
    // filters keep the audio before it as context.
    void reset() noexcept;

    // The largest true-peak estimate of a block over the channels measured,
    // and the largest of those from the restart on.
    struct Peaks
    {
        double all = 0.0, fromRestart = 0.0;
    };

    // Measures numSamples samples of each channel (channels[c], c <
    // channels()): the true peak of those before truePeakChannels (the rest
    // are measured elsewhere), with each one's largest estimate of the
    // block raised in blockLevels[c].truePeakMax where blockLevels is
    // given, then the loudness of their weighted sum.
    Peaks process (LoudnessMeter&, const float* const* channels, int numSamples, int truePeakChannels,
                   ChannelBlockStats* blockLevels) noexcept;

    int channels() const noexcept { return numChannels; }

    // Each channel's largest true-peak estimate since the restart.
    const std::array<double, kMaxChannels>& truePeakMaxima() const noexcept { return truePeakMax; }

private:
    std::vector<dsp::TruePeakDetector> detectors;
    std::array<double, kMaxChannels> weights {};
    std::array<double, kMaxChannels> truePeakMax {};
    int numChannels = 1;
    SamplesSinceRestart sinceRestart;
};
