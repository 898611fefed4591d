#pragma once

#include "Measurement.h"

#include "dsp/MeterEngine.h"

#include <span>
#include <vector>

namespace analyse
{
// The plug-in's measurements of a whole programme: loudness (with its range
// and maxima), and the true peak and sample peak per channel, through the
// plug-in's engine (without its needles and PPM followers), fed in chunks of
// 256 frames of the programme as the plug-in is fed host blocks of that
// length, and read after each, from a freshly prepared engine. A file of
// more than two channels takes the weighted sum of their loudness.
class ProgrammeMeter
{
public:
    static constexpr int kChunkFrames = 256;

    // One loudness weight per channel (MeterEngine::prepareForFile).
    ProgrammeMeter (double sampleRate, std::span<const double> loudnessWeights, bool keepCurve);

    // Interleaved frames, in blocks of any length.
    void process (const float* interleaved, int frames) noexcept;

    // Writes the values at the end of the programme into m.
    void finish (Measurement& m);

private:
    void measureChunk (const float* interleaved, int frames) noexcept;
    void readEngine() noexcept;

    MeterEngine engine;
    int channels;
    std::vector<float> stage;  // interleaved frames of a chunk still to come
    int staged = 0;
    bool keepCurve;
    LoudnessCurve curve;
    double blockTruePeak = 0.0;  // largest since the last 100 ms block, for the curve
    double secondsSeen = 0.0;    // measured when the curve's last block was added
};
}  // namespace analyse
