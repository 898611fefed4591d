/*
 * Gates the integrated loudness in fixed memory. count() bins each gating block above the absolute
 * gate and adds its bin-centre power to a compensated sum. integrated() then uses that sum's mean
 * to place the relative gate, and walks only the bins from the gate up to the highest filled one.
 */
#include "GatingHistogram.h"

#include <cmath>
#include <cstddef>

namespace
{
using loudnessUnits::kAbsoluteGate;
using loudnessUnits::kPowerFloor;
// 800 bins of a tenth of an LU each cover 80 LU above the absolute gate.
constexpr double kBinsPerLu = 10.0;

// The power of each bin's centre, computed once at load time rather than
// on every count.
const auto binPowers = [] {
    std::array<double, GatingHistogram::kBins> powers {};

    for (std::size_t i = 0; i < powers.size(); ++i)
        powers[i] = loudnessUnits::powerOfLufs (((double) i + 0.5) / kBinsPerLu + kAbsoluteGate);

    return powers;
}();
}  // namespace

void GatingHistogram::clear() noexcept
{
    histogram.fill (0);
    counted = 0;
    powerSum = powerLost = 0.0;
    // With these sentinels an empty histogram's walk in integrated() starts past highestBin and
    // runs no bins.
    lowestBin = kBins;
    highestBin = -1;
}

void GatingHistogram::count (double loudness) noexcept
{
    // The negated comparison also turns away NaN, as well as loudness at or below the gate.
    if (! (loudness > kAbsoluteGate))
        return;

    const auto scaled = std::floor ((loudness - kAbsoluteGate) * kBinsPerLu);
    // Anything at or past the top edge goes into bin 799; a block 82 LU above the gate scales to
    // 820 and lands there.
    const auto bin = scaled < kBins - 1 ? (int) scaled : kBins - 1;
    histogram[(std::size_t) bin] += 1;
    counted += 1;
    addPower (binPowers[(std::size_t) bin]);
    lowestBin = bin < lowestBin ? bin : lowestBin;
    highestBin = bin > highestBin ? bin : highestBin;
}

// Neumaier's summation: the part of each addition that rounding drops is
// kept apart and added back when the sum is read.
void GatingHistogram::addPower (double power) noexcept
{
    const auto sum = powerSum + power;
    powerLost += powerSum >= power ? (powerSum - sum) + power : (power - sum) + powerSum;
    powerSum = sum;
}

double GatingHistogram::integrated() const noexcept
{
    auto first = lowestBin;
    // With no blocks the mean stays 0, the gate is skipped, and the walk from lowestBin (kBins)
    // yields kNoValue.
    const auto meanPower = counted > 0 ? power() / (double) counted : 0.0;

    if (meanPower > kPowerFloor)
    {
        const auto gate = loudnessUnits::lufsOfPower (meanPower) + loudnessUnits::kIntegratedRelativeGate;
        // This is the first bin whose lower edge reaches the gate; a gate 40.03 LU above the
        // absolute gate gives ceil(400.3) = 401.
        const auto firstAbove = std::ceil (kBinsPerLu * (gate - kAbsoluteGate));

        if (firstAbove > highestBin)
            return loudnessUnits::kNoValue;

        // A gate below every filled bin leaves the walk starting at lowestBin.
        first = firstAbove > first ? (int) firstAbove : first;
    }

    std::int64_t gatedBlocks = 0;
    auto gatedPower = 0.0;

    for (auto i = first; i <= highestBin; ++i)
    {
        const auto inBin = histogram[(std::size_t) i];
        gatedBlocks += inBin;
        gatedPower += (double) inBin * binPowers[(std::size_t) i];
    }

    return gatedBlocks > 0 ? loudnessUnits::lufsOrNoValue (gatedPower / (double) gatedBlocks) : loudnessUnits::kNoValue;
}
