#pragma once

#include "dsp/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The maxima against their definition, at sample resolution: the windows of
// BS.1770-4 and EBU Tech 3341 (400 ms and 3 s of the K-weighted mean square
// of both channels, each weighted 1) ending at every sample since the start
// of the measurement. As the current values do, a window never reaches back
// past the start and counts only once it is whole: the momentary one from
// 400 ms on, the short-term one from 3 s on.
namespace exactLoudness
{
// The K-weighted energy of each sample, both channels summed: BS.1770-4's
// two stages in direct form I, with its tabulated filters at 48 kHz and the
// meter's own at other rates (LoudnessTests hold those to the analogue curves).
inline std::vector<double> kWeightedEnergies (const std::vector<float>& left, const std::vector<float>& right, double fs)
{
    LoudnessMeter::Biquad shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
    LoudnessMeter::Biquad highPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

    if (fs != 48000.0)
    {
        LoudnessMeter meter;
        meter.prepare (fs);
        shelf = meter.filters().shelf;
        highPass = meter.filters().highPass;
    }

    const auto weighted = [&] (const std::vector<float>& input) {
        std::vector<double> y (input.begin(), input.end());

        for (const auto& c : { shelf, highPass })
        {
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

            for (auto& v : y)
            {
                const auto x = v;
                v = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = v;
            }
        }

        return y;
    };

    const auto l = weighted (left), r = weighted (right);
    std::vector<double> energies (l.size());

    for (size_t i = 0; i < l.size(); ++i)
        energies[i] = l[i] * l[i] + r[i] * r[i];

    return energies;
}

inline double lufsOf (double power) { return power > 1e-12 ? 10.0 * std::log10 (power) - 0.691 : -100.0; }

// Mean-square powers of one kind of window; 0 where there is none yet.
struct WindowMaxima
{
    double anywhere = 0.0;   // the largest of those ending at any sample so far
    double onSteps = 0.0;    // the largest of those ending every 2.5 ms (rounded down to a sample)
    double endingNow = 0.0;  // the one ending at the last sample measured
};

// Every window ending at each sample, from the energies of the samples since
// the start of the measurement.
class ExactWindows
{
public:
    ExactWindows (const std::vector<double>& energiesSinceStart, double fs)
        : energies (energiesSinceStart), blockLength ((size_t) std::lround (0.1 * fs)), momentaryLength (4 * blockLength),
          shortTermLength (30 * blockLength)
    {
    }

    // Takes the windows ending at each of the first n samples.
    void measureTo (size_t n)
    {
        for (; measured < n;)
        {
            const auto x = (long double) energies[measured++];
            momentarySum += x;
            shortTermSum += x;

            if (measured > momentaryLength)
                momentarySum -= energies[measured - 1 - momentaryLength];
            if (measured > shortTermLength)
                shortTermSum -= energies[measured - 1 - shortTermLength];

            auto onStep = false;
            for (; (steps + 1) * blockLength / 40 <= measured; ++steps)
                onStep = true;

            take (momentary, measured >= momentaryLength ? (double) (momentarySum / momentaryLength) : 0.0, onStep);
            take (shortTerm, measured >= shortTermLength ? (double) (shortTermSum / shortTermLength) : 0.0, onStep);
        }
    }

    WindowMaxima momentary, shortTerm;

private:
    static void take (WindowMaxima& m, double power, bool onStep)
    {
        m.endingNow = std::max (power, 0.0);
        m.anywhere = std::max (m.anywhere, m.endingNow);
        if (onStep)
            m.onSteps = std::max (m.onSteps, m.endingNow);
    }

    const std::vector<double>& energies;
    const size_t blockLength, momentaryLength, shortTermLength;
    size_t measured = 0, steps = 0;
    long double momentarySum = 0.0, shortTermSum = 0.0;
};

// The largest whole 3 s window of a stereo programme, in LUFS (-100 when
// the programme is shorter than 3 s or silent).
inline double maximumShortTerm (const std::vector<float>& left, const std::vector<float>& right, double fs)
{
    const auto energies = kWeightedEnergies (left, right, fs);
    ExactWindows windows (energies, fs);
    windows.measureTo (energies.size());
    return lufsOf (windows.shortTerm.anywhere);
}
}  // namespace exactLoudness
