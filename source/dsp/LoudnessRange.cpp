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
    groups.fill (0);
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
    groups[(size_t) (bin / kGroupBins)] += 1;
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
    const auto passed = countFrom (first);

    if (passed == 0)
        return;

    // Zero-based ranks of the percentiles among the sorted values.
    const auto lowRank = (std::int64_t) std::llround ((double) (passed - 1) * kLowPercentile);
    const auto highRank = (std::int64_t) std::llround ((double) (passed - 1) * kHighPercentile);
    lu = binCentre (binOfRank (first, highRank)) - binCentre (binOfRank (first, lowRank));
}

// The values in bins first .. highestBin: the rest of first's group bin by
// bin, then whole groups.
std::int64_t LoudnessRange::countFrom (int first) const noexcept
{
    const auto nextGroup = first / kGroupBins + 1;
    std::int64_t count = 0;

    for (auto i = first; i < nextGroup * kGroupBins; ++i)
        count += histogram[(size_t) i];

    for (auto g = nextGroup; g <= highestBin / kGroupBins; ++g)
        count += groups[(size_t) g];

    return count;
}

// The bin holding the value of zero-based rank `rank` (fewer than
// countFrom (first)) among those from bin first on, in ascending order.
int LoudnessRange::binOfRank (int first, std::int64_t rank) const noexcept
{
    const auto nextGroup = first / kGroupBins + 1;

    for (auto i = first; i < nextGroup * kGroupBins; ++i)
    {
        if (rank < histogram[(size_t) i])
            return i;

        rank -= histogram[(size_t) i];
    }

    auto g = nextGroup;

    for (; rank >= groups[(size_t) g]; ++g)
        rank -= groups[(size_t) g];

    for (auto i = g * kGroupBins;; ++i)
    {
        if (rank < histogram[(size_t) i])
            return i;

        rank -= histogram[(size_t) i];
    }
}
