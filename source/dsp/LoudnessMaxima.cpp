#include "LoudnessMaxima.h"

#include "RingSums.h"

void LoudnessMaxima::prepare (int blockLength)
{
    momentaryLength = 4 * (std::int64_t) blockLength;
    shortTermLength = 30 * (std::int64_t) blockLength;
    invMomentaryLength = 1.0 / (double) momentaryLength;

    // The longest sub-block: k * blockLength / 40 rounded down ends sub-block k.
    sumsPerSlot = (blockLength + kSubBlocksPerBlock - 1) / kSubBlocksPerBlock;
    sumsPerSlot = sumsPerSlot < 1 ? 1 : sumsPerSlot;
    sums.assign ((std::size_t) kSumsSlots * (std::size_t) sumsPerSlot, 0.0);

    momentaryMaxReading.forget();
    shortTermMaxReading.forget();
}

// The running sums need no clearing: a window only reaches back into
// sub-blocks completed since the clear.
void LoudnessMaxima::clear() noexcept
{
    energies.fill (0.0);
    write = 0;
    blockEnergies.fill (0.0);
    blockWrite = 0;
    momentarySum = shortTermSum = 0.0;
    measured = 0;
    momentaryMaxPower = shortTermMaxPower = 0.0;
}

void LoudnessMaxima::addWindowsEndingWithin (double energy, int filled) noexcept
{
    if (filled <= 0)
        return;

    const auto measuredNow = measured + filled;
    const auto partOf = [this, filled] (int subBlocksBack) {
        const auto slot = (sumsSlot + kSumsSlots - subBlocksBack) % kSumsSlots;
        return sums[(std::size_t) slot * (std::size_t) sumsPerSlot + (std::size_t) filled - 1];
    };

    // The sub-block leaving each window lies wholly after the clear once the
    // window is whole; before that the window does not count.
    const auto momentaryWindow = measuredNow >= momentaryLength ? momentarySum - partOf (kMomentarySubBlocks) + energy : 0.0;
    const auto shortTermWindow = measuredNow >= shortTermLength ? shortTermSum + energy - partOf (kShortTermSubBlocks) : 0.0;
    raise (momentaryWindow, shortTermWindow, measuredNow);
}

void LoudnessMaxima::resynchronise() noexcept
{
    blockEnergies[(std::size_t) blockWrite] = sumOfNewest (energies, write, kSubBlocksPerBlock);
    blockWrite = blockWrite + 1 < kShortTermBlocks ? blockWrite + 1 : 0;
    shortTermSum = sumOfNewest (blockEnergies, blockWrite, kShortTermBlocks);
    momentarySum = sumOfNewest (blockEnergies, blockWrite, kMomentaryBlocks);
}

double LoudnessMaxima::Reading::of (double windowPower) const noexcept
{
    if (windowPower != power)
    {
        power = windowPower;
        lufs = loudnessUnits::lufsOrNoValue (windowPower);
    }

    return lufs;
}
