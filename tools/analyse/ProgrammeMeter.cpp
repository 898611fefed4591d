#include "ProgrammeMeter.h"

#include <algorithm>
#include <cmath>

namespace analyse
{
ProgrammeMeter::ProgrammeMeter (double sampleRate, int numChannels, bool keep)
    : channels (std::clamp (numChannels, 1, 2)), keepCurve (keep)
{
    loudness.prepare (sampleRate);
    loudness.clear();

    for (auto& d : detectors)
        d.prepare (sampleRate);
}

void ProgrammeMeter::process (const float* left, const float* right, int frames) noexcept
{
    for (int start = 0; start < frames; start += kChunkFrames)
        processChunk (left + start, channels == 2 ? right + start : nullptr, std::min (kChunkFrames, frames - start));
}

void ProgrammeMeter::processChunk (const float* left, const float* right, int frames) noexcept
{
    // Non-finite samples count as silence, as in the plug-in.
    const auto sanitise = [] (float x) { return std::isfinite (x) ? x : 0.0f; };
    alignas (32) float l[kChunkFrames];
    alignas (32) float r[kChunkFrames];

    for (int i = 0; i < frames; ++i)
    {
        l[i] = sanitise (left[i]);
        samplePeak[0] = std::max (samplePeak[0], (double) std::abs (l[i]));
    }

    auto chunkPeak = (double) detectors[0].processBlock (l, frames);
    truePeak[0] = std::max (truePeak[0], chunkPeak);

    // run() steps exactly as step() would, with the filters' states in
    // registers between the 2.5 ms boundaries.
    if (right == nullptr)
    {
        loudness.run (l, nullptr, frames, [] (int) {});
    }
    else
    {
        for (int i = 0; i < frames; ++i)
        {
            r[i] = sanitise (right[i]);
            samplePeak[1] = std::max (samplePeak[1], (double) std::abs (r[i]));
        }

        const auto rightPeak = (double) detectors[1].processBlock (r, frames);
        truePeak[1] = std::max (truePeak[1], rightPeak);
        chunkPeak = std::max (chunkPeak, rightPeak);

        loudness.run (l, r, frames, [] (int) {});
    }

    if (! keepCurve)
        return;

    // A chunk is shorter than a 100 ms block at every supported rate, so at
    // most one block ends in it.
    blockTruePeak = std::max (blockTruePeak, chunkPeak);

    if (loudness.blocksMeasured() != blocksSeen)
    {
        blocksSeen = loudness.blocksMeasured();
        curve.addBlock (loudness.momentary(), loudness.shortTerm(), blockTruePeak);
        blockTruePeak = 0.0;
    }
}

void ProgrammeMeter::finish (Measurement& m)
{
    loudness.includeWindowsEndingNow();
    const auto values = loudness.readings();
    m.integrated = values.integrated;
    m.range = values.range;
    m.momentaryMax = values.momentaryMax;
    m.shortTermMax = values.shortTermMax;
    m.truePeak.assign (truePeak.begin(), truePeak.begin() + channels);
    m.samplePeak.assign (samplePeak.begin(), samplePeak.begin() + channels);

    if (keepCurve)
    {
        curve.finish();
        m.curve = curve;
    }
}
}  // namespace analyse
