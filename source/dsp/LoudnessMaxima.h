#pragma once

#include "LoudnessUnits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Maximum momentary (400 ms) and short-term (3 s) loudness since the last
// clear, over the windows that end every 2.5 ms (1/40 of the 100 ms block)
// and those that end when the readings are taken (addWindowsEndingWithin):
// each window exact to the sample. The sub-blocks tile each 100 ms block in the same pattern, so
// the sub-block leaving a window has the length of the one being filled, and
// the part of it still inside a window that ends within a sub-block is known
// from its running sums, kept for every sample of the last 3 s.
//
// As for the current values, a window never reaches back past the clear and
// counts once it is whole: the momentary one from 400 ms on, the short-term
// one from 3 s on.
// loudnessUnits::kNoValue stands for "no value".
class LoudnessMaxima
{
public:
    static constexpr int kSubBlocksPerBlock = 40;
    static constexpr int kMomentarySubBlocks = 4 * kSubBlocksPerBlock;
    static constexpr int kShortTermSubBlocks = 30 * kSubBlocksPerBlock;
    static constexpr int kShortTermBlocks = kShortTermSubBlocks / kSubBlocksPerBlock;
    static constexpr int kMomentaryBlocks = kMomentarySubBlocks / kSubBlocksPerBlock;

    LoudnessMaxima() { prepare (4800); }

    // Window lengths for 100 ms blocks of blockLength samples; sizes the
    // running sums (allocates, unless they fit already).
    void prepare (int blockLength);
    void clear() noexcept;

    // Running sums of the sub-block being filled: element i is to be the
    // energy (both channels, K-weighted) of its first i + 1 samples.
    double* runningSums() noexcept { return sums.data() + (std::size_t) sumsSlot * (std::size_t) sumsPerSlot; }

    // The summed energy of the sub-block just completed, of `length` samples.
    void add (double energy, int length) noexcept
    {
        const auto leavingMomentary = energies[(std::size_t) ((write + kShortTermSubBlocks - kMomentarySubBlocks) % kShortTermSubBlocks)];
        const auto leavingShortTerm = energies[(std::size_t) write];
        energies[(std::size_t) write] = energy;
        write = write + 1 < kShortTermSubBlocks ? write + 1 : 0;
        sumsSlot = sumsSlot + 1 < kSumsSlots ? sumsSlot + 1 : 0;

        momentarySum += energy - leavingMomentary;
        shortTermSum += energy - leavingShortTerm;
        measured += length;
        raise (momentarySum, shortTermSum, measured);
    }

    // Raises the maxima with the windows that end at the current sample,
    // `filled` samples into the sub-block being filled, whose energy so far
    // is `energy` (running sums written up to element filled - 1).
    void addWindowsEndingWithin (double energy, int filled) noexcept;

    // Raise the maxima with a current value's window, whose mean-square
    // power the block update computed from the same samples summed in
    // another order: so rounding never shows a maximum below its value.
    void includeMomentary (double power) noexcept { momentaryMaxPower = power > momentaryMaxPower ? power : momentaryMaxPower; }
    void includeShortTerm (double power) noexcept { shortTermMaxPower = power > shortTermMaxPower ? power : shortTermMaxPower; }

    // Sums both windows afresh, so that rounding in the running sums never
    // accumulates; called once per 100 ms, after the kSubBlocksPerBlock-th
    // sub-block of each block since the clear. The windows are then whole
    // blocks, each summed once from its sub-blocks as it completes.
    void resynchronise() noexcept;

    // Read after every host block, so each keeps its last value: a logarithm
    // per reading is a large part of a small block's cost.
    double momentaryMaxLufs() const noexcept { return momentaryMaxReading.of (momentaryMaxPower); }
    double shortTermMaxLufs() const noexcept { return shortTermMaxReading.of (shortTermMaxPower); }

private:
    // Raises the maxima with the windows whose sums are given, ending
    // `measuredSoFar` samples after the clear.
    void raise (double momentaryWindow, double shortTermWindow, std::int64_t measuredSoFar) noexcept
    {
        if (measuredSoFar >= momentaryLength)
            includeMomentary (momentaryWindow * invMomentaryLength);

        if (measuredSoFar >= shortTermLength)
            includeShortTerm (shortTermWindow / (double) shortTermLength);
    }

    // The loudness of a window's mean-square power, computed again only when
    // the power changes.
    struct Reading
    {
        double of (double power) const noexcept;
        void forget() noexcept { power = -1.0; }

        mutable double power = -1.0, lufs = loudnessUnits::kNoValue;
    };

    // One slot more than the short-term window: the sub-block being filled
    // must not overwrite the one leaving.
    static constexpr int kSumsSlots = kShortTermSubBlocks + 1;

    std::array<double, kShortTermSubBlocks> energies {};  // newest at write - 1
    int write = 0;
    std::array<double, kShortTermBlocks> blockEnergies {};  // each block's sub-blocks summed; newest at blockWrite - 1
    int blockWrite = 0;
    double momentarySum = 0.0, shortTermSum = 0.0;
    std::vector<double> sums;  // kSumsSlots slots of sumsPerSlot running sums
    int sumsPerSlot = 1, sumsSlot = 0;
    std::int64_t measured = 0;  // samples in the sub-blocks completed since the clear
    std::int64_t momentaryLength = 4 * 4800, shortTermLength = 30 * 4800;
    double invMomentaryLength = 1.0 / (4 * 4800);
    double momentaryMaxPower = 0.0, shortTermMaxPower = 0.0;
    Reading momentaryMaxReading, shortTermMaxReading;
};
