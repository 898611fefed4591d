#include "LoudnessMeter.h"

#include "LoudnessUnits.h"
#include "RingSums.h"

#include <cmath>
#include <numbers>

namespace
{
using loudnessUnits::kNoValue;
using loudnessUnits::kPowerFloor;
using loudnessUnits::lufsOfPower;
}  // namespace

// The K-weighting of ITU-R BS.1770 as two analogue prototypes, from which the
// digital filters for any rate follow by the bilinear transform (at 48 kHz
// they are the recommendation's tabulated coefficients).
namespace kWeighting
{
// Stage 1, the head's acoustic effect: a high shelf of +4 dB (G, in dB) about
// f0, with the shelf's mid-band gain vb derived from its high-band gain vh.
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfMidExponent = 0.4996667741545416;  // vb = vh ^ this

// Stage 2, the revised low-frequency B-curve (RLB): a second-order high-pass.
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;
}  // namespace kWeighting

void LoudnessMeter::prepare (double sampleRate)
{
    using namespace kWeighting;

    {
        const auto k = std::tan (std::numbers::pi * kShelfHz / sampleRate);
        const auto vh = std::pow (10.0, kShelfGainDb / 20.0);
        const auto vb = std::pow (vh, kShelfMidExponent);
        const auto q = kShelfQ;
        const auto a0 = 1.0 + k / q + k * k;
        weighting.shelf = { (vh + vb * k / q + k * k) / a0,
                            2.0 * (k * k - vh) / a0,
                            (vh - vb * k / q + k * k) / a0,
                            2.0 * (k * k - 1.0) / a0,
                            (1.0 - k / q + k * k) / a0 };
    }
    {
        const auto k = std::tan (std::numbers::pi * kHighPassHz / sampleRate);
        const auto q = kHighPassQ;
        const auto a0 = 1.0 + k / q + k * k;
        weighting.highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    blockLength = (int) std::lround (sampleRate * 0.1);
    blockLength = blockLength < 1 ? 1 : blockLength;
    maxima.prepare (blockLength);
}

void LoudnessMeter::clear() noexcept
{
    filterStates = {};
    weightedStates.fill ({});
    blockPower.fill (0.0);
    gating.clear();
    blockWrite = blockCount = blockFill = 0;
    measuredBlocks = 0;
    blockEnergy = 0.0;
    lufsMomentary = lufsShortTerm = lufsIntegrated = kNoValue;
    subBlockIndex = subBlockFill = 0;
    subBlockLength = lengthOfSubBlock (0);
    subBlockEnergy = 0.0;
    maxima.clear();
    range.clear();
}

double* LoudnessMeter::subBlockRunningSums() noexcept
{
    return maxima.runningSums();
}

LoudnessMeter::KernelView LoudnessMeter::kernelView() noexcept
{
    return { weighting, filterStates, blockEnergy, subBlockEnergy, subBlockFill };
}

void LoudnessMeter::addEnergies (const double* energies, int n) noexcept
{
    runSegments (n, [&] (int first, int count) {
        auto* sums = maxima.runningSums();
        const auto sumAt = subBlockFill - first;  // sums[i + sumAt] follows sample i
        auto block = blockEnergy, subBlock = subBlockEnergy;

        for (int i = first; i < first + count; ++i)
        {
            block += energies[i];
            subBlock += energies[i];
            sums[i + sumAt] = subBlock;
        }

        blockEnergy = block;
        subBlockEnergy = subBlock;
    });
}

void LoudnessMeter::runWeighted (const float* const* channels, const double* weights, int numChannels, int n) noexcept
{
    numChannels = numChannels < kMaxWeightedChannels ? numChannels : kMaxWeightedChannels;

    runSegments (n, [&] (int first, int count) {
        auto* sums = maxima.runningSums();
        const auto sumAt = subBlockFill - first;  // sums[i + sumAt] follows sample i

        // Channels in the inner loop: their filters' recursions overlap.
        for (int i = first; i < first + count; ++i)
        {
            auto energy = 0.0;

            for (int c = 0; c < numChannels; ++c)
            {
                if (weights[c] == 0.0)
                    continue;

                const auto y = kWeighted (channels[c][i], weightedStates[(size_t) c]);
                energy += weights[c] * (y * y);
            }

            blockEnergy += energy;
            subBlockEnergy += energy;
            sums[i + sumAt] = subBlockEnergy;
        }
    });
}

int LoudnessMeter::lengthOfSubBlock (int index) const noexcept
{
    constexpr auto n = LoudnessMaxima::kSubBlocksPerBlock;
    return ((index + 1) * blockLength) / n - (index * blockLength) / n;
}

void LoudnessMeter::completeSubBlock() noexcept
{
    // Below 400 Hz some sub-blocks hold no sample; they complete at once.
    do
    {
        maxima.add (subBlockEnergy, subBlockFill);
        subBlockEnergy = 0.0;
        subBlockFill = 0;

        if (++subBlockIndex == LoudnessMaxima::kSubBlocksPerBlock)
        {
            subBlockIndex = 0;
            maxima.resynchronise();
        }

        subBlockLength = lengthOfSubBlock (subBlockIndex);
    } while (subBlockLength == 0);
}

void LoudnessMeter::completeBlock() noexcept
{
    blockPower[(size_t) blockWrite] = blockEnergy / blockLength;
    blockWrite = blockWrite + 1 < kRingBlocks ? blockWrite + 1 : 0;
    blockCount = blockCount < kRingBlocks ? blockCount + 1 : kRingBlocks;
    ++measuredBlocks;
    blockEnergy = 0.0;
    blockFill = 0;

    // The short-term value, as the momentary one, exists once its window is
    // whole: a shorter one is the mean of whatever opened the programme, up
    // to 10 log10 30 = 14.8 LU above every 3 s window holding it (100 ms of a
    // burst, then silence). Its maximum and the range take the same windows.
    if (blockCount == kRingBlocks)
    {
        const auto shortTermPower = sumOfNewest (blockPower, blockWrite, kRingBlocks) / kRingBlocks;
        lufsShortTerm = loudnessUnits::lufsOrNoValue (shortTermPower);
        maxima.includeShortTerm (shortTermPower);
        range.add (shortTermPower, lufsShortTerm);
    }

    if (blockCount < 4)
        return;

    const auto momentaryPower = sumOfNewest (blockPower, blockWrite, 4) * 0.25;
    maxima.includeMomentary (momentaryPower);

    if (momentaryPower > kPowerFloor)
    {
        lufsMomentary = lufsOfPower (momentaryPower);
        gating.count (lufsMomentary);
    }
    else
    {
        lufsMomentary = kNoValue;
    }

    lufsIntegrated = gating.integrated();
}
