#include "ProgrammeMeter.h"

#include "dsp/LargestFloat.h"

#include <algorithm>

namespace analyse
{
namespace
{
// A true peak in the float range, as the plug-in publishes it: samples near
// the largest float can interpolate beyond it, to infinity.
double inFloatRange (double truePeak) noexcept
{
    return truePeak < kLargestFloat ? truePeak : kLargestFloat;
}
}  // namespace

ProgrammeMeter::ProgrammeMeter (double sampleRate, std::span<const double> loudnessWeights, bool keep)
    : channels (std::clamp ((int) loudnessWeights.size(), 1, MeterEngine::kMaxChannels)),
      stage ((size_t) (kChunkFrames * channels)),
      keepCurve (keep)
{
    engine.prepareForFile (sampleRate, loudnessWeights);
}

// Chunks end every kChunkFrames frames of the programme, however it is
// read: the maxima take the windows ending at each chunk's end. Frames that
// make no whole chunk wait in the stage.
void ProgrammeMeter::process (const float* interleaved, int frames) noexcept
{
    for (int start = 0; start < frames;)
    {
        const auto* from = interleaved + (size_t) start * (size_t) channels;

        if (staged == 0 && frames - start >= kChunkFrames)
        {
            measureChunk (from, kChunkFrames);
            start += kChunkFrames;
            continue;
        }

        const auto count = std::min (kChunkFrames - staged, frames - start);
        std::copy_n (from, count * channels, stage.begin() + staged * channels);
        staged += count;
        start += count;

        if (staged == kChunkFrames)
        {
            measureChunk (stage.data(), staged);
            staged = 0;
        }
    }
}

void ProgrammeMeter::measureChunk (const float* interleaved, int frames) noexcept
{
    if (engine.processFrames (interleaved, frames))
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
    {
        measureChunk (stage.data(), staged);
        staged = 0;
    }

    if (engine.release())
        readEngine();

    const auto& readings = engine.takeSnapshot();
    m.integrated = readings.loudness.integrated;
    m.range = readings.loudness.range;
    m.momentaryMax = readings.loudness.momentaryMax;
    m.shortTermMax = readings.loudness.shortTermMax;
    m.truePeak.resize ((size_t) channels);
    std::transform (readings.channelTruePeakMax.begin(), readings.channelTruePeakMax.begin() + channels, m.truePeak.begin(), inFloatRange);
    m.samplePeak.assign (readings.channelSamplePeak.begin(), readings.channelSamplePeak.begin() + channels);
    m.nonFiniteSamples = readings.nonFiniteSamples;
    m.firstNonFiniteFrame = readings.firstNonFiniteFrame;

    if (keepCurve)
    {
        curve.finish();
        m.curve = curve;
    }
}
}  // namespace analyse
