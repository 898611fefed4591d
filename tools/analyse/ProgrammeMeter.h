#pragma once

#include "Measurement.h"

#include "dsp/LoudnessMeter.h"
#include "dsp/TruePeakDetector.h"

#include <array>

namespace analyse
{
// The plug-in's measurements of a whole programme: loudness (with its range
// and maxima) and the true and sample peak per channel, fed as the plug-in's
// engine frame feeds them (sanitised chunks of 256 frames, a single channel
// counted once), from a freshly prepared engine.
class ProgrammeMeter
{
public:
    static constexpr int kChunkFrames = 256;

    ProgrammeMeter (double sampleRate, int channels, bool keepCurve);

    // Planar samples; right is ignored for a single channel.
    void process (const float* left, const float* right, int frames) noexcept;

    // Writes the values at the end of the programme into m.
    void finish (Measurement& m);

private:
    void processChunk (const float* left, const float* right, int frames) noexcept;

    LoudnessMeter loudness;
    std::array<kx::TruePeakDetector, 2> detectors;
    std::array<double, 2> truePeak {}, samplePeak {};
    int channels;
    bool keepCurve;
    LoudnessCurve curve;
    double blockTruePeak = 0.0;  // largest since the last 100 ms block, for the curve
    std::int64_t blocksSeen = 0;
};
}  // namespace analyse
