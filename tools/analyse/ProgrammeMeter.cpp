#include "ProgrammeMeter.h"

#include "dsp/LargestFloat.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace analyse
{
namespace
{
// The largest magnitude of a run of samples, or peak if that is larger.
// Non-finite samples count as silence, as they do for the engine. Magnitudes
// order as their bit patterns do, so the loop takes integer maxima, which
// run in vector registers.
double samplePeakOf (const float* samples, int frames, double peak) noexcept
{
    constexpr std::int32_t kMagnitudeBits = 0x7fffffff, kInfinity = 0x7f800000;
    std::int32_t largest = 0;

    for (int i = 0; i < frames; ++i)
    {
        const auto magnitude = std::bit_cast<std::int32_t> (samples[i]) & kMagnitudeBits;
        largest = std::max (largest, magnitude < kInfinity ? magnitude : 0);
    }

    return std::max (peak, (double) std::bit_cast<float> (largest));
}

// A true peak in the float range, as the plug-in publishes it: samples near
// the largest float can interpolate beyond it, to infinity.
double inFloatRange (double truePeak) noexcept
{
    return truePeak < kLargestFloat ? truePeak : kLargestFloat;
}
}  // namespace

ProgrammeMeter::ProgrammeMeter (double sampleRate, int numChannels, bool keep)
    : channels (std::clamp (numChannels, 1, 2)), keepCurve (keep)
{
    engine.prepare (sampleRate, MeterEngine::Measures::loudnessAndTruePeak);
}

// Chunks end every kChunkFrames frames of the programme, however it is
// read: the maxima take the windows ending at each chunk's end. Frames that
// make no whole chunk wait in the stage.
void ProgrammeMeter::process (const float* left, const float* right, int frames) noexcept
{
    for (int start = 0; start < frames;)
    {
        const auto* r = channels == 2 ? right + start : nullptr;

        if (staged == 0 && frames - start >= kChunkFrames)
        {
            measureChunk (left + start, r, kChunkFrames);
            start += kChunkFrames;
            continue;
        }

        const auto count = std::min (kChunkFrames - staged, frames - start);
        std::copy_n (left + start, count, stage[0].begin() + staged);

        if (r != nullptr)
            std::copy_n (r, count, stage[1].begin() + staged);

        staged += count;
        start += count;

        if (staged == kChunkFrames)
            measureStaged();
    }
}

void ProgrammeMeter::measureStaged() noexcept
{
    measureChunk (stage[0].data(), channels == 2 ? stage[1].data() : nullptr, staged);
    staged = 0;
}

void ProgrammeMeter::measureChunk (const float* left, const float* right, int frames) noexcept
{
    samplePeak[0] = samplePeakOf (left, frames, samplePeak[0]);

    if (right != nullptr)
        samplePeak[1] = samplePeakOf (right, frames, samplePeak[1]);

    if (engine.process (left, right, frames))
        readEngine();
}

// Reads the engine after it measured, as the plug-in publishes: the maxima
// take the windows ending there, and the curve gets the 100 ms block that
// ended, if one did. A chunk is shorter than a 100 ms block at every
// supported rate, so at most one block ends in it.
void ProgrammeMeter::readEngine() noexcept
{
    const auto& readings = engine.takeSnapshot();

    if (! keepCurve)
        return;

    blockTruePeak = std::max (blockTruePeak, readings.levels[2].truePeakMax);

    if (readings.loudness.seconds != secondsSeen)
    {
        secondsSeen = readings.loudness.seconds;
        curve.addBlock (readings.loudness.momentary, readings.loudness.shortTerm, blockTruePeak);
        blockTruePeak = 0.0;
    }
}

void ProgrammeMeter::finish (Measurement& m)
{
    if (staged > 0)
        measureStaged();

    if (engine.release())
        readEngine();

    const auto& readings = engine.takeSnapshot();
    m.integrated = readings.loudness.integrated;
    m.range = readings.loudness.range;
    m.momentaryMax = readings.loudness.momentaryMax;
    m.shortTermMax = readings.loudness.shortTermMax;
    m.truePeak.resize ((size_t) channels);
    std::transform (readings.truePeakMax.begin(), readings.truePeakMax.begin() + channels, m.truePeak.begin(), inFloatRange);
    m.samplePeak.assign (samplePeak.begin(), samplePeak.begin() + channels);

    if (keepCurve)
    {
        curve.finish();
        m.curve = curve;
    }
}
}  // namespace analyse
