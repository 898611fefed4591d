#include "LoudnessRange.h"

#include <cmath>

namespace
{
using loudnessUnits::kAbsoluteGate;
constexpr double kLowPercentile = 0.10;
constexpr double kHighPercentile = 0.95;

double binCentre (int bin) noexcept
{
    return kAbsoluteGate + ((double) bin + 0.5) / LoudnessRange::kBinsPerLu;
}
}  // namespace

void LoudnessRange::clear() noexcept
{
    histogram.fill (0);
    counted = 0;
    powerSum = 0.0;
    lowestBin = kBins;
    highestBin = -1;
    lu = loudnessUnits::kNoValue;
}

void LoudnessRange::add (double power, double loudness) noexcept
{
    if (! (loudness > kAbsoluteGate))
        return;

    const auto scaled = std::floor ((loudness - kAbsoluteGate) * kBinsPerLu);
    const auto bin = scaled < kBins - 1 ? (int) scaled : kBins - 1;
    histogram[(size_t) bin] += 1;
    counted += 1;
    powerSum += power;
    lowestBin = bin < lowestBin ? bin : lowestBin;
    highestBin = bin > highestBin ? bin : highestBin;
    update();
}

void LoudnessRange::update() noexcept
{
    // Bins whose centre lies at or above the relative gate pass it.
    const auto gate = loudnessUnits::lufsOfPower (powerSum / (double) counted) + loudnessUnits::kRangeRelativeGate;
    const auto firstAbove = std::ceil ((gate - kAbsoluteGate) * kBinsPerLu - 0.5);

    // An infinite or undefined power sum (filters run away far below the
    // rates they are designed for) gates nothing in; the value kept stands.
    if (! (firstAbove <= highestBin))
        return;

    const auto first = firstAbove > lowestBin ? (int) firstAbove : lowestBin;

    std::int64_t passed = 0;
    for (int i = first; i <= highestBin; ++i)
        passed += histogram[(size_t) i];

    if (passed == 0)
        return;

    // Zero-based ranks of the percentiles among the sorted values.
    const auto lowRank = (std::int64_t) std::llround ((double) (passed - 1) * kLowPercentile);
    const auto highRank = (std::int64_t) std::llround ((double) (passed - 1) * kHighPercentile);
    double low = 0.0, high = 0.0;
    std::int64_t below = 0;

    for (int i = first; i <= highestBin; ++i)
    {
        const auto inBin = histogram[(size_t) i];

        if (below <= lowRank && lowRank < below + inBin)
            low = binCentre (i);

        if (below <= highRank && highRank < below + inBin)
        {
            high = binCentre (i);
            break;
        }

        below += inBin;
    }

    lu = high - low;
}
