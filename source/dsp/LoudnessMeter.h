#pragma once

#include "Biquad.h"
#include "GatingHistogram.h"
#include "LoudnessMaxima.h"
#include "LoudnessRange.h"
#include "LoudnessUnits.h"
#include "ScalarLanes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// K-weighted loudness of a stereo pair (both channels weighted 1.0), or of up
// to eight channels of a file with their own weights, updated every 100 ms of
// audio: momentary (400 ms), short-term (3 s) and integrated
// (absolute and relative gates of LoudnessUnits.h) since the last clear. The
// momentary and short-term values exist once their window is whole, 400 ms
// and 3 s after the clear; the integrated one with the first momentary value.
// Gating blocks are counted in a histogram of 0.1 LU bins (GatingHistogram),
// so memory and cost stay fixed however long the measurement runs. Since the
// last clear it also keeps the loudness range of the 3 s values and the
// largest momentary and short-term loudness (LoudnessMaxima).
// loudnessUnits::kNoValue stands for "no value".
class LoudnessMeter
{
public:
    static constexpr int kRingBlocks = 30;  // 3 s of 100 ms blocks
    static constexpr int kMaxWeightedChannels = 8;

    using Biquad = BiquadCoefficients<double>;

    // The K-weighting: stage 1, a high shelf (the head's acoustic effect),
    // then stage 2, a high-pass (the revised low-frequency B-curve).
    struct KWeightingFilters
    {
        Biquad shelf, highPass;
    };

    // The states of the K-weighting of each channel.
    struct BiquadState
    {
        double z1 = 0.0, z2 = 0.0;
        bool operator== (const BiquadState&) const = default;
    };

    struct ChannelFilterStates
    {
        BiquadState shelf, highPass;
        bool operator== (const ChannelFilterStates&) const = default;
    };

    struct FilterStates
    {
        ChannelFilterStates left, right;
        bool operator== (const FilterStates&) const = default;
    };

    // What a loop that steps the filters its own way (a vector kernel, with
    // runSegments and subBlockRunningSums) reads and updates: the filters,
    // their states and the energies of the current block and sub-block. It
    // also reads how many samples of the sub-block came before the segment
    // being stepped, to place the running sums.
    struct KernelView
    {
        const KWeightingFilters& filters;
        FilterStates& states;
        double& blockEnergy;
        double& subBlockEnergy;
        const int& subBlockFill;
    };

    // Filter coefficients and block length for the rate; state is untouched.
    // Allocates the maxima's running sums for the rate.
    void prepare (double sampleRate);

    // Forgets everything measured; coefficients and block length stay.
    void clear() noexcept;

    // One sample per channel (finite). Runs the sub-block update every
    // 2.5 ms and the block update every 100 ms.
    void step (double l, double r) noexcept
    {
        const auto yL = kWeighted (l, filterStates.left);
        const auto yR = kWeighted (r, filterStates.right);
        const auto energy = yL * yL + yR * yR;
        blockEnergy += energy;
        subBlockEnergy += energy;
        maxima.runningSums()[subBlockFill] = subBlockEnergy;

        if (++subBlockFill >= subBlockLength)
            completeSubBlock();

        if (++blockFill >= blockLength)
            completeBlock();
    }

    // Steps n samples of both channels (right == nullptr: a silent right
    // channel), exactly as step() would, and calls alongside (i) for each
    // sample i in the same loop: between the 2.5 ms boundaries the filter
    // states stay in registers, and other per-sample recursions overlap the
    // filters' latency.
    template <typename Alongside>
    void run (const float* left, const float* right, int n, Alongside&& alongside) noexcept
    {
        // A silent right channel through filters at rest gives zeros (of
        // either sign) whose squares add exactly nothing, so it is skipped.
        if (right == nullptr && filterStates.right == ChannelFilterStates {})
            runChannels<false> (left, nullptr, n, alongside);
        else
            runChannels<true> (left, right, n, alongside);
    }

    // Steps n samples of numChannels channels (finite, at most
    // kMaxWeightedChannels), each channel's K-weighted energy counted times
    // its weight (BS.1770's G: 1.41 for the surround channels, 0 leaves a
    // channel out). The channels' filters are their own, apart from the
    // pair's that run() steps; a measurement uses one or the other.
    void runWeighted (const float* const* channels, const double* weights, int numChannels, int n) noexcept;

    // Adds the K-weighted energies (yL^2 + yR^2) of n samples of a pair whose
    // filters a kernel stepped on its own (saving their states into
    // kernelView().states): the running sums and boundary updates as step()
    // would make them.
    void addEnergies (const double* energies, int n) noexcept;

    // Splits n samples at the 2.5 ms and 100 ms boundaries. segment (first,
    // count) steps the filters over samples first .. first + count - 1,
    // updating the states, energies (kernelView) and running sums
    // (subBlockRunningSums) as step() would; the boundary updates follow.
    // Plain ints only: the loops of other instruction sets instantiate this too.
    template <typename Segment>
    void runSegments (int n, Segment&& segment) noexcept
    {
        for (int i = 0; i < n;)
        {
            auto count = n - i;
            count = subBlockLength - subBlockFill < count ? subBlockLength - subBlockFill : count;
            count = blockLength - blockFill < count ? blockLength - blockFill : count;
            count = count < 1 ? 1 : count;  // a sub-block without samples still takes one

            segment (i, count);
            i += count;
            subBlockFill += count;
            blockFill += count;

            if (subBlockFill >= subBlockLength)
                completeSubBlock();

            if (blockFill >= blockLength)
                completeBlock();
        }
    }

    // Where the running sums of the sub-block being filled go: element i
    // takes subBlockEnergy after its sample i. Not inline, so that the
    // loops of other instruction sets call this one.
    double* subBlockRunningSums() noexcept;

    // Out of line for the same reason.
    KernelView kernelView() noexcept;

    // Lets the maxima take the windows ending at the current sample; called
    // before reading them, so that they lag no audio already measured.
    void includeWindowsEndingNow() noexcept { maxima.addWindowsEndingWithin (subBlockEnergy, subBlockFill); }

    // Every value, in LUFS (the range in LU), and the audio measured since
    // the last clear in seconds (whole 100 ms blocks).
    struct Readings
    {
        double momentary = loudnessUnits::kNoValue, shortTerm = loudnessUnits::kNoValue, integrated = loudnessUnits::kNoValue;
        double range = loudnessUnits::kNoValue, momentaryMax = loudnessUnits::kNoValue, shortTermMax = loudnessUnits::kNoValue;
        double seconds = 0.0;
    };

    Readings readings() const noexcept
    {
        return { lufsMomentary, lufsShortTerm, lufsIntegrated, range.lu, maxima.momentaryMaxLufs(), maxima.shortTermMaxLufs(),
                 0.1 * (double) measuredBlocks };
    }

    // The values as the last block update left them.
    double momentary() const noexcept { return lufsMomentary; }
    double shortTerm() const noexcept { return lufsShortTerm; }
    double integrated() const noexcept { return lufsIntegrated; }

    // Block updates since the last clear: a new value each time it grows.
    std::int64_t blocksMeasured() const noexcept { return measuredBlocks; }

    // Samples still to come before the next block update (at least 1).
    int samplesToNextUpdate() const noexcept { return blockLength - blockFill; }

    const KWeightingFilters& filters() const noexcept { return weighting; }

private:
    // Tests reach the working state through this (tests/dsp/LoudnessMeterProbe.h).
    friend struct LoudnessMeterProbe;

    double lufsMomentary = loudnessUnits::kNoValue;
    double lufsShortTerm = loudnessUnits::kNoValue;
    double lufsIntegrated = loudnessUnits::kNoValue;
    KWeightingFilters weighting;
    FilterStates filterStates;
    std::array<ChannelFilterStates, kMaxWeightedChannels> weightedStates {};
    std::array<double, kRingBlocks> blockPower {};
    GatingHistogram gating;
    std::int64_t measuredBlocks = 0;
    int blockLength = 4800;
    int blockWrite = 0;
    int blockCount = 0;
    int blockFill = 0;
    double blockEnergy = 0.0;

    // Sub-block k of a block ends at sample k * blockLength / 40 of it.
    int subBlockIndex = 0;
    int subBlockLength = 120;
    int subBlockFill = 0;
    double subBlockEnergy = 0.0;
    LoudnessMaxima maxima;
    LoudnessRange range;

    template <bool withRight, typename Alongside>
    void runChannels (const float* left, const float* right, int n, Alongside& alongside) noexcept
    {
        runSegments (n, [&] (int first, int count) {
            auto z = filterStates;
            auto block = blockEnergy, subBlock = subBlockEnergy;
            auto* sums = maxima.runningSums();
            const auto sumAt = subBlockFill - first;  // sums[i + sumAt] follows sample i

            for (int i = first; i < first + count; ++i)
            {
                const auto yL = kWeighted (left[i], z.left);
                auto energy = yL * yL;

                if constexpr (withRight)
                {
                    const auto yR = kWeighted (right != nullptr ? (double) right[i] : 0.0, z.right);
                    energy += yR * yR;
                }

                block += energy;
                subBlock += energy;
                sums[i + sumAt] = subBlock;
                alongside (i);
            }

            filterStates = z;
            blockEnergy = block;
            subBlockEnergy = subBlock;
        });
    }

    // Stage 1, then stage 2, of one channel.
    double kWeighted (double x, ChannelFilterStates& z) const noexcept
    {
        const auto s = biquadStep<ScalarLanes> (weighting.shelf, x, z.shelf.z1, z.shelf.z2);
        return biquadStep<ScalarLanes> (weighting.highPass, s, z.highPass.z1, z.highPass.z2);
    }

    void completeSubBlock() noexcept;
    int lengthOfSubBlock (int index) const noexcept;
    void completeBlock() noexcept;
};
