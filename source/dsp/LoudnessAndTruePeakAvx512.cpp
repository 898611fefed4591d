// The loudness of a file's pair and both channels' true peak in one pass for
// AVX-512: the true-peak block kernel's half-sample sums are bound by the
// multiply-add units, the K-weighting by the latency of its recursion, so
// the filters step alongside those sums, two samples a stride, and the
// energies they give are added up afterwards. The instruction set comes from
// this file's compile options; products and sums round on their own (the
// kernel's filter sums fuse explicitly), so both parts give exactly what
// their own kernels give.
#include "InstructionSets.h"
#include "StereoFrameLanes.h"
#include "TruePeakBlockKernel.h"

static_assert (instructionSets::compiledFor (instructionSets::kLoudnessAndTruePeakAvx512));

namespace stereoFrame
{
namespace
{
constexpr int kChunk = dsp::TruePeakDetector::kBlockChunk;

// Steps the pair's filters through samples 1 .. n - 1 of a chunk (sample 0
// was taken by first()), a few at each stride of the half-sample stage,
// writing each sample's energy.
struct FiltersAlongside
{
    static constexpr int kSamplesPerStep = 2;  // the half-sample stage takes about n / 2 strides for a pair

    struct Run
    {
        PairFilterRun filters;
        int next = 1;
    };

    Run between;  // the run while the half-sample stage is not stepping it
    const float* left;
    const float* right;
    double* energies;
    int n;

    Run begin() const noexcept { return between; }
    void end (const Run& run) noexcept { between = run; }

    void step (Run& run) const noexcept
    {
        for (int j = 0; j < kSamplesPerStep; ++j)
            if (run.next < n)
                stepOne (run);
    }

    void stepOne (Run& run) const noexcept
    {
        energies[run.next - 1] = run.filters.next (pairAt (left, right, run.next));
        ++run.next;
    }

    // The samples the strides left, then stage 2 of the last.
    void finish() noexcept
    {
        auto run = begin();
        while (run.next < n)
            stepOne (run);

        energies[n - 1] = run.filters.last();
        end (run);
    }
};
}  // namespace

void loudnessAndTruePeakAvx512 (LoudnessMeter& loudness, dsp::TruePeakDetector& leftDetector, dsp::TruePeakDetector& rightDetector,
                                const float* left, const float* right, int n, float& leftPeak, float& rightPeak) noexcept
{
    constexpr auto avx512 = dsp::TruePeakDetector::Kernel::avx512;
    leftPeak = rightPeak = 0.0f;

    // Detectors told to use another kernel (tests) run on their own.
    if (leftDetector.currentKernel() != avx512 || rightDetector.currentKernel() != avx512)
    {
        leftPeak = leftDetector.processBlock (left, n);
        rightPeak = rightDetector.processBlock (right, n);
        loudnessAvx512 (loudness, left, right, n);
        return;
    }

    const auto meter = loudness.kernelView();
    KWeighting k (meter.filters);
    alignas (64) double energies[kChunk];

    for (int start = 0; start < n; start += kChunk)
    {
        const auto count = n - start < kChunk ? n - start : kChunk;
        const auto* l = left + start;
        const auto* r = right + start;

        k.load (meter.states);
        PairFilterRun filters { k };
        filters.first (pairAt (l, r, 0));
        FiltersAlongside alongside { { filters }, l, r, energies, count };

        const auto peakL = dsp::maxOfBlockAnyRate<16> (leftDetector.blockView(), l, count, alongside);
        const auto peakR = dsp::maxOfBlockAnyRate<16> (rightDetector.blockView(), r, count, alongside);
        leftPeak = peakL > leftPeak ? peakL : leftPeak;
        rightPeak = peakR > rightPeak ? peakR : rightPeak;

        alongside.finish();
        alongside.between.filters.k.save (meter.states);

        // The energies are added up by code built for any x86-64 (see stepLanes).
        _mm256_zeroupper();
        loudness.addEnergies (energies, count);
    }
}
}  // namespace stereoFrame
