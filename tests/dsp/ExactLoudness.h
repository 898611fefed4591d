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
// A channel K-weighted: BS.1770-4's two stages in direct form I, with its
// tabulated filters at 48 kHz and the meter's own at other rates
// (LoudnessTests hold those to the analogue curves).
inline std::vector<double> kWeighted (const std::vector<float>& input, double fs)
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
}

// The K-weighted energy of each sample, every channel's times its weight
// (BS.1770-4's G_i), summed.
inline std::vector<double> kWeightedEnergies (const std::vector<std::vector<float>>& channels, const std::vector<double>& weights,
                                              double fs)
{
    std::vector<double> energies (channels.empty() ? 0 : channels[0].size(), 0.0);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto y = kWeighted (channels[c], fs);

        for (size_t i = 0; i < energies.size(); ++i)
            energies[i] += weights[c] * (y[i] * y[i]);
    }

    return energies;
}

// Both channels of a pair, each weighted 1.
inline std::vector<double> kWeightedEnergies (const std::vector<float>& left, const std::vector<float>& right, double fs)
{
    return kWeightedEnergies (std::vector { left, right }, { 1.0, 1.0 }, fs);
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

// The gated measures of BS.1770-4 and EBU Tech 3342 from the energies of
// every sample since the start: the integrated loudness over the 400 ms
// blocks every 100 ms (absolute gate -70 LUFS, relative gate 10 LU below),
// and the loudness range over the 3 s windows every 100 ms (absolute gate
// -70 LUFS, relative gate 20 LU below, the 10th to the 95th percentile).
// -100 for no value.
struct Gated
{
    double integrated = -100.0, range = -100.0;
};

inline Gated gatedMeasures (const std::vector<double>& energies, double fs)
{
    const auto block = (size_t) std::lround (0.1 * fs);

    // The mean powers of the windows of n blocks ending at every 100 ms.
    const auto windows = [&] (size_t n) {
        std::vector<double> powers;

        for (size_t end = n * block; end <= energies.size(); end += block)
        {
            long double sum = 0.0;

            for (size_t i = end - n * block; i < end; ++i)
                sum += energies[i];

            powers.push_back ((double) (sum / (long double) (n * block)));
        }

        return powers;
    };

    // The powers above the absolute gate and then above the relative one.
    const auto gated = [] (const std::vector<double>& powers, double relativeGate) {
        std::vector<double> kept;

        for (const auto p : powers)
            if (lufsOf (p) > -70.0)
                kept.push_back (p);

        if (kept.empty())
            return kept;

        long double sum = 0.0;
        for (const auto p : kept)
            sum += p;

        const auto gate = lufsOf ((double) (sum / (long double) kept.size())) - relativeGate;
        std::erase_if (kept, [&] (double p) { return lufsOf (p) <= gate; });
        return kept;
    };

    Gated g;

    if (const auto blocks = gated (windows (4), 10.0); ! blocks.empty())
    {
        long double sum = 0.0;
        for (const auto p : blocks)
            sum += p;
        g.integrated = lufsOf ((double) (sum / (long double) blocks.size()));
    }

    if (auto shortTerm = gated (windows (30), 20.0); ! shortTerm.empty())
    {
        std::sort (shortTerm.begin(), shortTerm.end());
        const auto at = [&] (double fraction) { return lufsOf (shortTerm[(size_t) std::lround (fraction * (double) (shortTerm.size() - 1))]); };
        g.range = at (0.95) - at (0.10);
    }

    return g;
}
}  // namespace exactLoudness
