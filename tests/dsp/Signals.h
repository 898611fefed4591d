#pragma once

#include "signals/WhiteNoise.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace signals
{
// A sine of the given peak, frequency and phase (degrees) at rate fs.
inline std::vector<float> sine (double fs, double hz, double peak, double seconds, double phaseDegrees = 0.0)
{
    std::vector<float> out ((size_t) std::lround (fs * seconds));

    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (peak * std::sin (2.0 * std::numbers::pi * hz * (double) i / fs + phaseDegrees * std::numbers::pi / 180.0));

    return out;
}

// Raised-cosine fade in and out, so that the start is not a step.
inline void fade (std::vector<float>& signal, double fs, double seconds)
{
    const auto n = std::min (signal.size() / 2, (size_t) (fs * seconds));

    for (size_t i = 0; i < n; ++i)
    {
        const auto g = (float) (0.5 - 0.5 * std::cos (std::numbers::pi * (double) i / (double) n));
        signal[i] *= g;
        signal[signal.size() - 1 - i] *= g;
    }
}

inline double toDb (double linear) { return 20.0 * std::log10 (linear); }
inline double fromDb (double db) { return std::pow (10.0, db / 20.0); }

// Deterministic white noise in [-1, 1).
inline std::vector<float> noise (size_t length, unsigned seed = 1)
{
    std::vector<float> out (length);
    WhiteNoise white (seed * 2654435761u + 1u);

    for (auto& x : out)
        x = (float) white.next();

    return out;
}
// A 60 Hz kick at 150 beats a minute (a beat every 400 ms, the first at
// offset seconds): a sine of the given peak that decays with the time
// constant given, in seconds of audio at rate fs (silence after the last
// whole beat).
inline std::vector<float> kicks (double fs, double seconds, double offset, double peak, double timeConstant)
{
    std::vector<float> out ((size_t) std::lround (fs * seconds), 0.0f);
    const auto beat = (size_t) std::lround (0.4 * fs);

    for (auto first = (size_t) std::lround (offset * fs); first + beat <= out.size(); first += beat)
        for (size_t i = 0; i < beat; ++i)
        {
            const auto t = (double) i / fs;
            out[first + i] = (float) (peak * std::sin (2.0 * std::numbers::pi * 60.0 * t) * std::exp (-t / timeConstant));
        }

    return out;
}
}  // namespace signals
