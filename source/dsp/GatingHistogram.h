#pragma once

#include "LoudnessUnits.h"

#include <array>
#include <cstdint>

// The gating blocks of the integrated loudness (the 400 ms values taken
// every 100 ms) above the absolute gate, counted in bins of 0.1 LU from -70
// to +10 LUFS (louder ones in the top bin), each standing for the power of
// its bin's centre; and the integrated loudness they give under the relative
// gate (LoudnessUnits.h). Memory stays fixed however long the measurement
// runs, and so does the cost: the blocks' count and summed power are kept as
// they are counted, so that a value walks only the bins that pass the gate.
// loudnessUnits::kNoValue stands for "no value".
class GatingHistogram
{
public:
    static constexpr int kBins = 800;

    void clear() noexcept;

    // One gating block, by its loudness.
    void count (double loudness) noexcept;

    // The mean power of the bins at and above the first whose lower edge is
    // at or above the relative gate (the bin straddling the gate is left
    // out), as loudness.
    double integrated() const noexcept;

    const std::array<std::int64_t, kBins>& bins() const noexcept { return histogram; }
    std::int64_t blocks() const noexcept { return counted; }
    double power() const noexcept { return powerSum + powerLost; }

private:
    void addPower (double power) noexcept;

    std::array<std::int64_t, kBins> histogram {};
    std::int64_t counted = 0;

    // The summed power, and what rounding took off each addition (a
    // compensated sum): hours of blocks stay within a rounding of the exact
    // sum, where a plain running sum would drift.
    double powerSum = 0.0, powerLost = 0.0;

    int lowestBin = kBins, highestBin = -1;  // the bins holding blocks
};
