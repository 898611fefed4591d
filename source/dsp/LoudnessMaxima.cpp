#include "LoudnessMaxima.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPowerFloor = 1e-12;

double lufsOrNoValue (double power) noexcept
{
    return power > kPowerFloor ? 10.0 * std::log10 (power) - 0.691 : LoudnessMaxima::kNoValue;
}
}  // namespace

void LoudnessMaxima::prepare (int blockLength) noexcept
{
    momentarySamples = 4.0 * blockLength;
    shortTermSamples = 30.0 * blockLength;
    momentaryMaxReading.forget();
    shortTermMaxReading.forget();
}

void LoudnessMaxima::clear() noexcept
{
    energies.fill (0.0);
    write = 0;
    momentarySum = shortTermSum = momentaryMaxSum = shortTermMaxSum = 0.0;
}

void LoudnessMaxima::addWindowsEndingWithin (double energy, int filled, int length) noexcept
{
    if (filled <= 0 || length <= 0)
        return;

    const auto share = (double) filled / length;
    const auto leavingMomentary = energies[(std::size_t) ((write + kShortTermSubBlocks - kMomentarySubBlocks) % kShortTermSubBlocks)];
    const auto leavingShortTerm = energies[(std::size_t) write];
    momentaryMaxSum = std::max (momentaryMaxSum, momentarySum + energy - share * leavingMomentary);
    shortTermMaxSum = std::max (shortTermMaxSum, shortTermSum + energy - share * leavingShortTerm);
}

void LoudnessMaxima::resynchronise() noexcept
{
    momentarySum = shortTermSum = 0.0;

    for (int age = 1; age <= kShortTermSubBlocks; ++age)
    {
        const auto energy = energies[(size_t) ((write - age + kShortTermSubBlocks) % kShortTermSubBlocks)];
        shortTermSum += energy;

        if (age <= kMomentarySubBlocks)
            momentarySum += energy;
    }
}

double LoudnessMaxima::Reading::of (double windowSum, double samples) const noexcept
{
    if (windowSum != sum)
    {
        sum = windowSum;
        lufs = lufsOrNoValue (windowSum / samples);
    }

    return lufs;
}
