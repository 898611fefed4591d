#include "LoudnessMeter.h"

#include <cmath>

namespace
{
constexpr double powerFloor = 1e-12;
constexpr double absoluteGate = -70.0;
constexpr double relativeGate = -10.0;
constexpr double binWidth = 0.1;

double loudnessOf (double power) noexcept
{
    return 10.0 * std::log10 (power) - 0.691;
}

// Mean-square power of a gating block whose loudness is the centre of each
// bin. Computed once at load time rather than on every block update.
const auto binEnergies = []
{
    std::array<double, LoudnessMeter::histogramBins> energies {};

    for (size_t i = 0; i < energies.size(); ++i)
        energies[i] = std::pow (10.0, (((double) i + 0.5) * binWidth + absoluteGate + 0.691) / 10.0);

    return energies;
}();
} // namespace

void LoudnessMeter::prepare (double sampleRate) noexcept
{
    // Pre-filter (high shelf) and RLB high-pass, re-derived for the rate by
    // the bilinear transform; at 48 kHz they are the tabulated coefficients.
    {
        const auto k = std::tan (5284.078578647628 / sampleRate);
        const auto vh = 1.5848647011308556;
        const auto vb = 1.2587209302325617;
        const auto q = 0.7071752369554196;
        const auto a0 = 1.0 + k / q + k * k;
        shelf = { (vh + vb * k / q + k * k) / a0,
                  2.0 * (k * k - vh) / a0,
                  (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0,
                  (1.0 - k / q + k * k) / a0 };
    }
    {
        const auto k = std::tan (119.8061151453059 / sampleRate);
        const auto q = 0.5003270373238773;
        const auto a0 = 1.0 + k / q + k * k;
        highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    blockLength = (int) std::lround (sampleRate * 0.1);
    blockLength = blockLength < 1 ? 1 : blockLength;
}

void LoudnessMeter::clear() noexcept
{
    kState.fill (0.0);
    blockPower.fill (0.0);
    gateHistogram.fill (0);
    blockWrite = blockCount = blockFill = 0;
    blockEnergy = 0.0;
    lufsMomentary = lufsShortTerm = lufsIntegrated = noValue;
}

void LoudnessMeter::completeBlock() noexcept
{
    blockPower[(size_t) blockWrite] = blockEnergy / blockLength;
    blockWrite = (blockWrite + 1) % ringBlocks;
    blockCount = blockCount < ringBlocks ? blockCount + 1 : ringBlocks;
    blockEnergy = 0.0;
    blockFill = 0;

    // The most recent n entries, newest first.
    const auto sumOfRecent = [this] (int n)
    {
        auto sum = 0.0;
        for (int i = 1; i <= n; ++i)
            sum += blockPower[(size_t) ((blockWrite - i + ringBlocks) % ringBlocks)];
        return sum;
    };

    const auto shortTermPower = sumOfRecent (blockCount) / blockCount;
    lufsShortTerm = shortTermPower > powerFloor ? loudnessOf (shortTermPower) : noValue;

    if (blockCount < 4)
        return;

    const auto momentaryPower = sumOfRecent (4) * 0.25;

    if (momentaryPower > powerFloor)
    {
        lufsMomentary = loudnessOf (momentaryPower);
        countGatingBlock (lufsMomentary);
    }
    else
    {
        lufsMomentary = noValue;
    }

    updateIntegrated();
}

void LoudnessMeter::countGatingBlock (double loudness) noexcept
{
    if (! (loudness > absoluteGate))
        return;

    const auto bin = std::floor ((loudness - absoluteGate) * 10.0);
    gateHistogram[(size_t) (bin < histogramBins - 1 ? (int) bin : histogramBins - 1)] += 1;
}

void LoudnessMeter::updateIntegrated() noexcept
{
    double blocks = 0.0, energy = 0.0;

    for (int i = 0; i < histogramBins; ++i)
    {
        const auto count = (double) gateHistogram[(size_t) i];
        blocks += count;
        energy += count * binEnergies[(size_t) i];
    }

    int start = 0;

    if (blocks >= 1.0 && energy / blocks > powerFloor)
    {
        // First bin whose lower edge is at or above the relative gate; the
        // bin straddling the gate is left out.
        const auto gate = loudnessOf (energy / blocks) + relativeGate;
        const auto firstBin = std::ceil (10.0 * (gate - absoluteGate));

        if (firstBin >= histogramBins)
        {
            lufsIntegrated = noValue;
            return;
        }

        start = firstBin < 0.0 ? 0 : (int) firstBin;
    }

    double gatedBlocks = 0.0, gatedEnergy = 0.0;

    for (int i = start; i < histogramBins; ++i)
    {
        const auto count = (double) gateHistogram[(size_t) i];
        gatedBlocks += count;
        gatedEnergy += count * binEnergies[(size_t) i];
    }

    lufsIntegrated = gatedBlocks >= 1.0 && gatedEnergy / gatedBlocks > powerFloor
                         ? loudnessOf (gatedEnergy / gatedBlocks)
                         : noValue;
}
