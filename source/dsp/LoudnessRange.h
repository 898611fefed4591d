#pragma once

#include "LoudnessUnits.h"

#include <array>
#include <cstdint>

// Loudness range (LRA) of the short-term loudness values taken every 100 ms:
// values above the absolute gate and not below their power mean plus the
// range's relative gate (LoudnessUnits.h) count, and the range is the 95th
// minus the 10th percentile of them, in LU. The values are counted in bins of
// 0.01 LU, so memory and cost stay fixed however long the programme runs and
// each percentile lies within half a bin of the exact one. The bins are also
// counted in groups of kGroupBins, so that the counts above the gate and the
// percentiles' bins are found group by group, and bin by bin only within a
// group.
// loudnessUnits::kNoValue stands for "no value".
class LoudnessRange
{
public:
    static constexpr int kBinsPerLu = 100;
    static constexpr int kBins = 80 * kBinsPerLu;  // -70 ... +10 LUFS
    static constexpr int kGroupBins = 50;

    void clear() noexcept;

    // One short-term value, as its mean-square power and its loudness.
    void add (double power, double loudness) noexcept;

    double lu = loudnessUnits::kNoValue;

private:
    void update() noexcept;
    std::int64_t countFrom (int first) const noexcept;
    int binOfRank (int first, std::int64_t rank) const noexcept;

    std::array<std::int64_t, kBins> histogram {};
    std::array<std::int64_t, kBins / kGroupBins> groups {};  // group g: bins g * kGroupBins on
    std::int64_t counted = 0;
    double powerSum = 0.0;
    int lowestBin = kBins;
    int highestBin = -1;
};
