#include "TruePeakDetector.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>
#include <numbers>

namespace dsp
{
namespace
{
// Hann-windowed sinc at distance x, the window reaching zero at +-halfWidth.
double windowedSinc (double x, double halfWidth) noexcept
{
    const auto px = std::numbers::pi * x;
    return std::sin (px) / px * (0.5 * std::cos (px / halfWidth) + 0.5);
}
}  // namespace

void TruePeakDetector::prepare (double sampleRate) noexcept
{
    twoStage = sampleRate <= 100000.0;
    factor = twoStage ? 4 : 2;

    const auto n = sampleRate <= 50000.0 ? 128 : 32;
    halfTaps = 2 * n;
    std::fill (std::begin (halfCoeffs), std::end (halfCoeffs), 0.0f);

    double taps[kMaxHalfTaps] {};
    auto sum = 0.0;

    for (int j = 0; j < halfTaps; ++j)
    {
        taps[j] = windowedSinc (j - n + 0.5, n);
        sum += taps[j];
    }

    for (int j = 0; j < halfTaps; ++j)
        halfCoeffs[j] = (float) (taps[j] / sum);

    for (auto& row : phaseCoeffs)
        std::fill (std::begin (row), std::end (row), 0.0f);

    for (int k = 1; k < factor; ++k)
    {
        const auto t = (double) k / factor;
        double c[kPhaseTaps] {};
        auto rowSum = 0.0;

        for (int i = 0; i < kPhaseTaps; ++i)
        {
            c[i] = windowedSinc (t + 7 - i, 9.0);
            rowSum += c[i];
        }

        for (int i = 0; i < kPhaseTaps; ++i)
            phaseCoeffs[k][i] = (float) (c[i] / rowSum);
    }

    prepared = true;
    kernel = Kernel::portable;

    // The widest kernel the CPU runs (the portable one runs on any).
    for (auto k = std::rbegin (kBlockKernels); k != std::rend (kBlockKernels); ++k)
        if (useKernel (k->kernel))
            break;

    reset();
}

bool TruePeakDetector::useKernel (Kernel wanted) noexcept
{
    for (const auto& k : kBlockKernels)
        if (k.kernel == wanted && ! instructionSets::cpuRuns (k.instructionSet))
            return false;

    kernel = wanted;
    return true;
}

void TruePeakDetector::reset() noexcept
{
    halfPos = phasePos = 0;
    last = beforeLast = 0.0f;
    std::fill (std::begin (halfHistory), std::end (halfHistory), 0.0f);
    std::fill (std::begin (phaseHistory), std::end (phaseHistory), 0.0f);
    historyInScratch = false;
}

// Rings, oldest first: the last halfTaps - 1 inputs end at halfPos + halfTaps,
// the last kPhaseTaps - 1 phase-stage inputs at phasePos + kPhaseRing. In
// the scratch, phase 0 of the previous push is the phase-stage input 8 before
// the last one, and phase k of it is scratch.phases[k][0].
void TruePeakDetector::moveHistoryToScratch() noexcept
{
    constexpr int phaseKeep = kPhaseTaps - 1;
    scratch.inputStart = 0;
    std::copy_n (halfHistory + halfPos + 1, halfTaps - 1, scratch.input);
    std::copy_n (phaseHistory + phasePos + kPhaseRing - phaseKeep, phaseKeep, scratch.phaseInput);
    scratch.phases[factor - 1][0] = last;

    if (factor > 2)
        scratch.phases[factor - 2][0] = beforeLast;

    historyInScratch = true;
}

void TruePeakDetector::moveHistoryToRings() noexcept
{
    constexpr int phaseKeep = kPhaseTaps - 1;
    halfPos = phasePos = 0;

    for (auto* ring : { halfHistory + 1, halfHistory + halfTaps + 1 })
        std::copy_n (scratch.input + scratch.inputStart, halfTaps - 1, ring);

    for (auto* ring : { phaseHistory + kPhaseRing - phaseKeep, phaseHistory + 2 * kPhaseRing - phaseKeep })
        std::copy_n (scratch.phaseInput, phaseKeep, ring);

    last = scratch.phases[factor - 1][0];
    beforeLast = factor > 2 ? scratch.phases[factor - 2][0] : scratch.phaseInput[phaseKeep - 9];
    historyInScratch = false;
}

void TruePeakDetector::writeHalf (float sample) noexcept
{
    halfHistory[halfPos] = halfHistory[halfPos + halfTaps] = sample;
    halfPos = halfPos + 1 == halfTaps ? 0 : halfPos + 1;
}

const float* TruePeakDetector::pushPhase (float value) noexcept
{
    phaseHistory[phasePos] = phaseHistory[phasePos + kPhaseRing] = value;
    const auto* window = phaseHistory + phasePos + kPhaseRing + 1 - kPhaseTaps;
    phasePos = phasePos + 1 == kPhaseRing ? 0 : phasePos + 1;
    return window;
}

float TruePeakDetector::push (float value, bool first, float runningMax) noexcept
{
    const auto* w = pushPhase (value);

    auto y = w[7];
    auto result = first ? std::max (std::abs (y), parabolaPeak (beforeLast, last, y))
                        : std::max (std::max (runningMax, parabolaPeak (beforeLast, last, y)), std::abs (y));
    beforeLast = last;
    last = y;

    for (int k = 1; k < factor; ++k)
    {
        y = 0.0f;
        for (int i = 0; i < kPhaseTaps; ++i)
            y += phaseCoeffs[k][i] * w[i];

        result = std::max (result, parabolaPeak (beforeLast, last, y));
        result = std::max (result, std::abs (y));
        beforeLast = last;
        last = y;
    }

    return result;
}

float TruePeakDetector::process (float sample) noexcept
{
    if (! prepared)
        return 0.0f;

    if (historyInScratch)
        moveHistoryToRings();

    if (! twoStage)
        return push (sample, true, 0.0f);

    // The window is the halfTaps most recent samples, oldest first.
    writeHalf (sample);
    const auto* window = halfHistory + halfPos;

    auto mid = 0.0f;
    for (int j = 0; j < halfTaps; ++j)
        mid += halfCoeffs[j] * window[j];

    const auto centre = window[halfTaps / 2 - 1];
    return push (mid, false, push (centre, true, 0.0f));
}

float TruePeakDetector::processBlock (const float* samples, int numSamples) noexcept
{
    if (! prepared)
        return 0.0f;

    if (kernel == Kernel::reference || numSamples <= 0)
        return processReference (samples, numSamples);

    const auto view = blockView();

    switch (kernel)
    {
        case Kernel::avx512: return maxOfBlockAvx512 (view, samples, numSamples);
        case Kernel::avx2: return maxOfBlockAvx2 (view, samples, numSamples);
        case Kernel::portable: return maxOfBlockPortable (view, samples, numSamples);
        case Kernel::reference: break;
    }

    return processReference (samples, numSamples);
}

float TruePeakDetector::processReference (const float* samples, int numSamples) noexcept
{
    auto result = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        result = std::max (result, process (samples[i]));

    return result;
}

TruePeakDetector::BlockView TruePeakDetector::blockView() noexcept
{
    if (! historyInScratch)
        moveHistoryToScratch();

    return { twoStage, factor, halfTaps, halfCoeffs, phaseCoeffs, scratch };
}

TruePeakDetector::BlockPeaks TruePeakDetector::processBlockFrom (const float* samples, int numSamples, int from) noexcept
{
    // The block's sample that brings the value at the chosen sample: the
    // estimates before it lie before the chosen sample, those after it at or
    // after it.
    const auto delay = delaySamples();
    const auto first = from < -delay ? -1 : std::min (from, numSamples) + delay;

    if (first < 0)
    {
        const auto peak = processBlock (samples, numSamples);
        return { peak, peak };
    }

    if (first >= numSamples)
        return { processBlock (samples, numSamples), 0.0f };

    BlockPeaks peaks;
    peaks.all = processBlock (samples, first);
    peaks.all = std::max (peaks.all, processFirstCounted (samples[first], peaks.fromSample));
    const auto after = processBlock (samples + first + 1, numSamples - first - 1);
    peaks.all = std::max (peaks.all, after);
    peaks.fromSample = std::max (peaks.fromSample, after);
    return peaks;
}

// process() for the sample that brings the value at the chosen sample, once
// per restart. Its first parabola is centred on the value before, so counted
// leaves that one out: an infinite value in front of the centre fails the
// parabola's test, and is shifted out with the next value.
float TruePeakDetector::processFirstCounted (float sample, float& counted) noexcept
{
    if (! prepared)
        return counted = 0.0f;

    if (historyInScratch)
        moveHistoryToRings();

    // The first value is the phase stage's input 8 pushes back (see pushPhase).
    const auto firstValue = phaseHistory[phasePos + kPhaseRing - kPhaseTaps / 2];
    const auto leftOut = parabolaPeak (beforeLast, last, firstValue);
    beforeLast = std::numeric_limits<float>::infinity();
    counted = process (sample);
    return std::max (counted, leftOut);
}

}  // namespace dsp
