#include "ProgrammeMeter.h"

#include <algorithm>
#include <cmath>

namespace analyse
{
namespace
{
// The largest magnitude of a run of samples, non-finite ones counting as
// silence, as they do for the engine.
double samplePeakOf (const float* samples, int frames, double peak) noexcept
{
    for (int i = 0; i < frames; ++i)
        if (std::isfinite (samples[i]))
            peak = std::max (peak, (double) std::abs (samples[i]));

    return peak;
}
}  // namespace

ProgrammeMeter::ProgrammeMeter (double sampleRate, int numChannels, bool keep)
    : channels (std::clamp (numChannels, 1, 2)), keepCurve (keep)
{
    engine.prepare (sampleRate, MeterEngine::Measures::loudnessAndTruePeak);
}

void ProgrammeMeter::process (const float* left, const float* right, int frames) noexcept
{
    for (int start = 0; start < frames; start += kChunkFrames)
    {
        const auto count = std::min (kChunkFrames, frames - start);
        const auto* r = channels == 2 ? right + start : nullptr;
        samplePeak[0] = samplePeakOf (left + start, count, samplePeak[0]);

        if (r != nullptr)
            samplePeak[1] = samplePeakOf (r, count, samplePeak[1]);

        if (engine.process (left + start, r, count))
            readEngine();
    }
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
    if (engine.release())
        readEngine();

    const auto& readings = engine.takeSnapshot();
    m.integrated = readings.loudness.integrated;
    m.range = readings.loudness.range;
    m.momentaryMax = readings.loudness.momentaryMax;
    m.shortTermMax = readings.loudness.shortTermMax;
    m.truePeak.assign (readings.truePeakMax.begin(), readings.truePeakMax.begin() + channels);
    m.samplePeak.assign (samplePeak.begin(), samplePeak.begin() + channels);

    if (keepCurve)
    {
        curve.finish();
        m.curve = curve;
    }
}
}  // namespace analyse
