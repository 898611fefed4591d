#pragma once

#include "LoudnessMaxima.h"
#include "LoudnessRange.h"

#include <array>
#include <cstddef>
#include <cstdint>

// K-weighted loudness of a stereo pair (both channels weighted 1.0), updated
// every 100 ms of audio: momentary (400 ms), short-term (3 s) and integrated
// (absolute gate -70 LUFS, relative gate -10 LU) since the last clear.
// Gating blocks are counted in a histogram of 0.1 LU bins, so memory and cost
// stay fixed however long the measurement runs. Since the last clear it also
// keeps the loudness range of the 3 s values and the largest momentary and
// short-term loudness (LoudnessMaxima). -100 stands for "no value".
class LoudnessMeter
{
public:
    static constexpr double kNoValue = -100.0;
    static constexpr int kRingBlocks = 30;      // 3 s of 100 ms blocks
    static constexpr int kHistogramBins = 800;  // -70 ... +10 LUFS in 0.1 LU

    struct Biquad
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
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
        const auto yL = filter (l, 0);
        const auto yR = filter (r, 4);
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
        if (right == nullptr && kState[4] == 0.0 && kState[5] == 0.0 && kState[6] == 0.0 && kState[7] == 0.0)
            runChannels<false> (left, nullptr, n, alongside);
        else
            runChannels<true> (left, right, n, alongside);
    }

    // Splits n samples at the 2.5 ms and 100 ms boundaries. segment (first,
    // count) steps the filters over samples first .. first + count - 1,
    // updating kState, blockEnergy, subBlockEnergy and the running sums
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

    // Lets the maxima take the windows ending at the current sample; called
    // before reading them, so that they lag no audio already measured.
    void includeWindowsEndingNow() noexcept { maxima.addWindowsEndingWithin (subBlockEnergy, subBlockFill); }

    // Every value, in LUFS (the range in LU), and the audio measured since
    // the last clear in seconds (whole 100 ms blocks).
    struct Readings
    {
        double momentary = kNoValue, shortTerm = kNoValue, integrated = kNoValue;
        double range = kNoValue, momentaryMax = kNoValue, shortTermMax = kNoValue;
        double seconds = 0.0;
    };

    Readings readings() const noexcept
    {
        return { lufsMomentary, lufsShortTerm, lufsIntegrated, range.lu, maxima.momentaryMaxLufs(), maxima.shortTermMaxLufs(),
                 0.1 * (double) blocksMeasured };
    }

    double lufsMomentary = kNoValue;
    double lufsShortTerm = kNoValue;
    double lufsIntegrated = kNoValue;
    Biquad shelf, highPass;
    std::array<double, 8> kState {};  // z1, z2 of L stage 1, L stage 2, R stage 1, R stage 2
    std::array<double, kRingBlocks> blockPower {};
    std::array<std::int64_t, kHistogramBins> gateHistogram {};
    std::int64_t blocksMeasured = 0;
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

private:
    template <bool withRight, typename Alongside>
    void runChannels (const float* left, const float* right, int n, Alongside& alongside) noexcept
    {
        runSegments (n, [&] (int first, int count) {
            auto z = kState;
            auto block = blockEnergy, subBlock = subBlockEnergy;
            auto* sums = maxima.runningSums();
            const auto sumAt = subBlockFill - first;  // sums[i + sumAt] follows sample i

            for (int i = first; i < first + count; ++i)
            {
                const auto yL = kWeighted (left[i], z, 0);
                auto energy = yL * yL;

                if constexpr (withRight)
                {
                    const auto yR = kWeighted (right != nullptr ? (double) right[i] : 0.0, z, 4);
                    energy += yR * yR;
                }

                block += energy;
                subBlock += energy;
                sums[i + sumAt] = subBlock;
                alongside (i);
            }

            kState = z;
            blockEnergy = block;
            subBlockEnergy = subBlock;
        });
    }

    // Transposed direct form II, stage 1 then stage 2, for the channel whose
    // states start at kState[first].
    double filter (double x, int first) noexcept { return kWeighted (x, kState, first); }

    double kWeighted (double x, std::array<double, 8>& z, int first) const noexcept
    {
        const auto s = biquad (shelf, x, z[(std::size_t) first], z[(std::size_t) first + 1]);
        return biquad (highPass, s, z[(std::size_t) first + 2], z[(std::size_t) first + 3]);
    }

    static double biquad (const Biquad& c, double x, double& z1, double& z2) noexcept
    {
        const auto y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void completeSubBlock() noexcept;
    int lengthOfSubBlock (int index) const noexcept;
    void completeBlock() noexcept;
    void countGatingBlock (double loudness) noexcept;
    void updateIntegrated() noexcept;
};
