#pragma once

#include "Measurement.h"

#include "dsp/MeterEngine.h"

#include <array>
#include <cstdint>

namespace analyse
{
// The plug-in's measurements of a whole programme: loudness (with its range
// and maxima) and the true peak per channel, through the plug-in's engine
// (without its needles and PPM followers), fed in chunks of 256 frames of
// the programme as the plug-in is fed host blocks of that length, and read
// after each, from a freshly prepared engine; and the sample peak per channel.
class ProgrammeMeter
{
public:
    static constexpr int kChunkFrames = 256;

    ProgrammeMeter (double sampleRate, int channels, bool keepCurve);

    // Planar samples, in blocks of any length; right is ignored for a single channel.
    void process (const float* left, const float* right, int frames) noexcept;

    // Writes the values at the end of the programme into m.
    void finish (Measurement& m);

private:
    void measureChunk (const float* left, const float* right, int frames) noexcept;
    void measureStaged() noexcept;
    void readEngine() noexcept;

    MeterEngine engine;
    std::array<std::array<float, kChunkFrames>, 2> stage {};  // frames of a chunk still to come
    int staged = 0;
    std::array<double, 2> samplePeak {};
    int channels;
    bool keepCurve;
    LoudnessCurve curve;
    double blockTruePeak = 0.0;  // largest since the last 100 ms block, for the curve
    double secondsSeen = 0.0;    // measured when the curve's last block was added
};
}  // namespace analyse
