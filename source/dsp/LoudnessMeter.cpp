#include "LoudnessMeter.h"

#include <cmath>
#include <numbers>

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

// The K-weighting of ITU-R BS.1770 as two analogue prototypes, from which the
// digital filters for any rate follow by the bilinear transform (at 48 kHz
// they are the recommendation's tabulated coefficients).
namespace kWeighting
{
// Stage 1, the head's acoustic effect: a high shelf of +4 dB (G, in dB) about
// f0, with the shelf's mid-band gain vb derived from its high-band gain vh.
constexpr double shelfHz = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double shelfMidExponent = 0.4996667741545416;  // vb = vh ^ this

// Stage 2, the revised low-frequency B-curve (RLB): a second-order high-pass.
constexpr double highPassHz = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;
} // namespace kWeighting

void LoudnessMeter::prepare (double sampleRate) noexcept
{
    using namespace kWeighting;

    {
        const auto k = std::tan (std::numbers::pi * shelfHz / sampleRate);
        const auto vh = std::pow (10.0, shelfGainDb / 20.0);
        const auto vb = std::pow (vh, shelfMidExponent);
        const auto q = shelfQ;
        const auto a0 = 1.0 + k / q + k * k;
        shelf = { (vh + vb * k / q + k * k) / a0,
                  2.0 * (k * k - vh) / a0,
                  (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0,
                  (1.0 - k / q + k * k) / a0 };
    }
    {
        const auto k = std::tan (std::numbers::pi * highPassHz / sampleRate);
        const auto q = highPassQ;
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
