#pragma once

#include <array>
#include <cstddef>

// Maximum momentary (400 ms) and short-term (3 s) loudness since the last
// clear. Both windows slide in sub-blocks of 1/40 of the 100 ms block
// (2.5 ms), so a window lies within 1.25 ms of any burst, however the burst
// falls against the 100 ms updates and the host's blocks. The sub-blocks
// tile each 100 ms block in the same pattern, so every window holds exactly
// 4 (or 30) blocks' worth of samples. Audio before the first sample counts
// as silence. -100 stands for "no value".
class LoudnessMaxima
{
public:
    static constexpr double kNoValue = -100.0;
    static constexpr int kSubBlocksPerBlock = 40;
    static constexpr int kMomentarySubBlocks = 4 * kSubBlocksPerBlock;
    static constexpr int kShortTermSubBlocks = 30 * kSubBlocksPerBlock;

    // Window lengths for 100 ms blocks of blockLength samples.
    void prepare (int blockLength) noexcept;
    void clear() noexcept;

    // The summed energy (both channels, K-weighted) of the next sub-block.
    void add (double energy) noexcept
    {
        const auto leavingMomentary = energies[(std::size_t) ((write + kShortTermSubBlocks - kMomentarySubBlocks) % kShortTermSubBlocks)];
        const auto leavingShortTerm = energies[(std::size_t) write];
        energies[(std::size_t) write] = energy;
        write = write + 1 < kShortTermSubBlocks ? write + 1 : 0;

        momentarySum += energy - leavingMomentary;
        shortTermSum += energy - leavingShortTerm;
        momentaryMaxSum = momentarySum > momentaryMaxSum ? momentarySum : momentaryMaxSum;
        shortTermMaxSum = shortTermSum > shortTermMaxSum ? shortTermSum : shortTermMaxSum;
    }

    // Raises the maxima with the windows that end at the current sample,
    // inside the sub-block being filled: energy of its first `filled` of
    // `length` samples. The sub-blocks about to leave the windows have that
    // same length, and their first `filled` samples are taken to hold their
    // share of the energy. So a reading between sub-blocks lags no window.
    void addWindowsEndingWithin (double energy, int filled, int length) noexcept;

    // Sums both windows afresh, so that rounding in the running sums never
    // accumulates; called once per 100 ms.
    void resynchronise() noexcept;

    // Read after every host block, so each keeps its last value: a logarithm
    // per reading is a large part of a small block's cost.
    double momentaryMaxLufs() const noexcept { return momentaryMaxReading.of (momentaryMaxSum, momentarySamples); }
    double shortTermMaxLufs() const noexcept { return shortTermMaxReading.of (shortTermMaxSum, shortTermSamples); }

private:
    // The loudness of a window's energy sum, computed again only when the
    // sum changes.
    struct Reading
    {
        double of (double sum, double samples) const noexcept;
        void forget() noexcept { sum = -1.0; }

        mutable double sum = -1.0, lufs = kNoValue;
    };

    std::array<double, kShortTermSubBlocks> energies {};  // newest at write - 1
    int write = 0;
    double momentarySum = 0.0, shortTermSum = 0.0;
    double momentaryMaxSum = 0.0, shortTermMaxSum = 0.0;
    double momentarySamples = 4.0 * 4800.0, shortTermSamples = 30.0 * 4800.0;
    Reading momentaryMaxReading, shortTermMaxReading;
};
