/*
 * Builds planar test audio from two seeded noise generators: one supplies the samples, the other
 * draws each phrase's gain and syllable rate at every 2.5 s boundary. Each sample is pinked noise
 * times that gain and a sine envelope swinging between 0.1 and 1.0. A second channel shares the
 * first's common draw, adds its own, and sits at 0.7 of the level. Channels past the second stay
 * zero.
 */
#pragma once

// Programme-like material: pink noise in syllables, in phrases at levels
// that change every 2.5 s over 24 dB, channels partly independent.
#include "AnalyseHarness.h"
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"

#include <cmath>
#include <numbers>

namespace analysetest
{
inline Planar programmeSignal (double fs, double seconds, int channels, unsigned seed)
{
    signals::WhiteNoise white (seed), levels (seed * 7u + 3u);
    signals::PinkingFilter<double> pinkL, pinkR;
    const auto frames = (size_t) std::lround (fs * seconds);
    const auto phrase = (size_t) std::lround (fs * 2.5);
    Planar out ((size_t) channels, std::vector<float> (frames));
    auto gain = 0.0, rate = 4.0;

    for (size_t i = 0; i < frames; ++i)
    {
        // Frame 0 is a boundary, so the initial gain of 0.0 is never used.
        if (i % phrase == 0)
        {
            // A draw of 0 gives 10^(-32/20), about 0.025.
            gain = std::pow (10.0, (-32.0 + 12.0 * levels.next()) / 20.0);
            rate = 3.0 + 2.0 * std::abs (levels.next());
        }

        const auto t = (double) i / fs;
        const auto syllables = 0.55 + 0.45 * std::sin (2.0 * std::numbers::pi * rate * t);
        // The draw shared by both channels correlates them, and the fixed order of draws keeps a
        // seed's output repeatable.
        const auto common = white.next();
        out[0][i] = (float) (gain * syllables * pinkL.process (common + 0.5 * white.next()));

        if (channels > 1)
            out[1][i] = (float) (gain * syllables * 0.7 * pinkR.process (common + 0.5 * white.next()));
    }

    return out;
}
}  // namespace analysetest
