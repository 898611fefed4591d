#pragma once

#include "InstructionSets.h"
#include "LargestFloat.h"

namespace dsp
{

// Estimates the true (inter-sample) peak of one channel: windowed-sinc
// oversampling, 8 times up to 100 kHz (a half-sample stage, then a 4-phase
// stage) and twice above, with every local maximum of the oversampled
// magnitude refined by a parabola through its neighbours. Single precision,
// linear magnitudes.
class TruePeakDetector
{
public:
    // Implementations of processBlock. All give the same result within float
    // rounding; the block ones only differ in summation order.
    enum class Kernel
    {
        reference,  // one sample at a time through process()
        portable,   // whole blocks, 4 lanes, any x86-64
        avx2,       // whole blocks, 8 lanes, AVX2 and FMA
        avx512      // whole blocks, 16 lanes, AVX-512
    };

    // The block kernels, narrowest first, with the instruction set each
    // needs (dsp/InstructionSets.h): prepare() takes the widest the CPU
    // runs.
    struct BlockKernel
    {
        Kernel kernel;
        instructionSets::InstructionSet instructionSet;
    };

    static constexpr BlockKernel kBlockKernels[] {
        { Kernel::portable, instructionSets::kBaseline },
        { Kernel::avx2, instructionSets::kTruePeakAvx2 },
        { Kernel::avx512, instructionSets::kTruePeakAvx512 },
    };

    // Designs the filters for the rate, picks the fastest kernel the CPU
    // supports and resets the histories.
    void prepare (double sampleRate) noexcept;

    // Clears histories, positions and the last oversampled values.
    void reset() noexcept;

    // True-peak estimate around one (finite) sample, linear, >= 0.
    float process (float sample) noexcept;

    // Feeds a block of (finite) samples and returns the largest estimate
    // among them, as the largest of process() over the block would.
    float processBlock (const float* samples, int numSamples) noexcept;

    // The largest estimate of a block, and the largest of those that lie at
    // or after a chosen input sample: an estimate lies where its oversampled
    // value does, a parabola's vertex where its centre value does.
    struct BlockPeaks
    {
        float all = 0.0f;
        float fromSample = 0.0f;
    };

    // Feeds a block like processBlock. from is the chosen sample's index in
    // the block: negative when it came in an earlier block, at or past the
    // block's end when it is still to come (then nothing counts). The
    // estimates after it are interpolated with the audio before it as their
    // context, as always; only estimates before it are left out.
    BlockPeaks processBlockFrom (const float* samples, int numSamples, int from) noexcept;

    // The detector's delay in input samples: the half-sample stage's centre
    // (N) and the phase stage's (8 of its inputs). process() for input
    // sample i gives the oversampled values from input sample
    // i - delaySamples() on, 1/8 (at twice the rate, 1/2) sample apart, up
    // to the next; its first parabola is centred on the value before them.
    int delaySamples() const noexcept { return twoStage ? halfTaps / 2 + kPhaseTaps / 4 : kPhaseTaps / 2; }

    // Chooses the kernel for processBlock (tests and benchmarks). Returns
    // false, changing nothing, when the CPU cannot run it.
    bool useKernel (Kernel) noexcept;
    Kernel currentKernel() const noexcept { return kernel; }

    // Input samples that one estimate depends on, at most: the half-sample
    // stage's length and (more than) the phase stage's. Estimates made this
    // many samples after a point owe nothing to the audio before it.
    int historySamples() const noexcept { return halfTaps + kPhaseTaps; }

    // The rate's design: the half-sample stage is in use (rates up to
    // 100 kHz), the phase stage's interpolation factor (4, or 2 above
    // 100 kHz) and the half-sample filter's taps (256 up to 50 kHz, else 64).
    bool usesTwoStages() const noexcept { return twoStage; }
    int interpolationFactor() const noexcept { return factor; }
    int halfSampleTaps() const noexcept { return halfTaps; }

    static constexpr int kMaxHalfTaps = 256;
    static constexpr int kPhaseTaps = 16;
    static constexpr int kPhaseRing = 32;
    static constexpr int kBlockChunk = 256;  // input samples the block kernels take at a time

    // Input samples the block kernels' input scratch takes after the
    // half-sample stage's history before that history moves back to its
    // front: small host blocks then move it once every many calls.
    static constexpr int kInputSpan = 4 * kBlockChunk;
    static constexpr int kWidestVector = 16;  // floats; the half-sample stage may read one vector past its input

    // Working space of the block kernels, so that they never allocate: the
    // input with the half-sample stage's history in front, from inputStart
    // on, the half-sample values, the
    // phase stage's input with its history in front, and each phase's
    // outputs in push order, element 0 holding the previous push's.
    struct BlockScratch
    {
        int inputStart = 0;
        alignas (64) float input[kMaxHalfTaps - 1 + kInputSpan + kWidestVector] {};
        alignas (64) float mids[kBlockChunk] {};
        alignas (64) float phaseInput[kPhaseTaps - 1 + 2 * kBlockChunk] {};
        alignas (64) float phases[4][1 + 2 * kBlockChunk] {};
    };

    // What the block kernels read (the design) and update (the scratch, with
    // the histories at its front).
    struct BlockView
    {
        bool twoStage;
        int factor;
        int halfTaps;
        const float (&halfCoeffs)[kMaxHalfTaps];
        const float (&phaseCoeffs)[4][kPhaseTaps];
        BlockScratch& scratch;
    };

    // The block kernels' view of the design and working space, with the
    // histories moved there: for a kernel that runs the block kernel itself,
    // with other work alongside, where processBlock would run it.
    BlockView blockView() noexcept;

private:
    bool twoStage = true;
    int factor = 4;
    int halfTaps = kMaxHalfTaps;
    int halfPos = 0;
    int phasePos = 0;
    alignas (64) float halfCoeffs[kMaxHalfTaps] {};
    alignas (64) float phaseCoeffs[4][kPhaseTaps] {};
    alignas (32) float halfHistory[2 * kMaxHalfTaps] {};  // doubled ring, oldest first
    alignas (32) float phaseHistory[2 * kPhaseRing] {};   // doubled ring, oldest first
    float last = 0.0f;
    float beforeLast = 0.0f;

    BlockScratch scratch;

    // The histories (inputs, phase-stage inputs, last two oversampled values)
    // live either in the rings and last / beforeLast, for process(), or at
    // the front of the scratch arrays, for the block kernels; whichever runs
    // next moves them over when they are on the other side.
    bool historyInScratch = false;
    void moveHistoryToScratch() noexcept;
    void moveHistoryToRings() noexcept;

    // Ring steps of process(): writeHalf stores one input sample; pushPhase
    // stores one phase-stage input and returns its 16-value window, oldest
    // first.
    void writeHalf (float sample) noexcept;
    const float* pushPhase (float value) noexcept;

    float push (float value, bool first, float runningMax) noexcept;
    float processReference (const float* samples, int numSamples) noexcept;
    float processFirstCounted (float sample, float& counted) noexcept;

    bool prepared = false;
    Kernel kernel = Kernel::reference;
};

// The parabola through three consecutive oversampled values (a, b, c) when b
// is a local maximum of the magnitude: returns the magnitude of its vertex,
// or 0 when there is none (flat, not a maximum, or not finite). The square is
// formed as t * (t / 8d) so that large finite inputs cannot overflow it.
inline float parabolaPeak (float a, float b, float c) noexcept
{
    const auto absB = b < 0.0f ? -b : b;

    if (! (absB >= (a < 0.0f ? -a : a) && absB >= (c < 0.0f ? -c : c)))
        return 0.0f;

    const auto d = (a - 2.0f * b) + c;

    if (d == 0.0f)
        return 0.0f;

    const auto t = c - a;
    const auto vertex = b - t * (t / (8.0f * d));
    const auto magnitude = vertex < 0.0f ? -vertex : vertex;
    return magnitude < kLargestFloat ? magnitude : 0.0f;
}

// The block kernels, one per instruction set (TruePeakKernels*.cpp).
float maxOfBlockPortable (const TruePeakDetector::BlockView&, const float*, int) noexcept;
float maxOfBlockAvx2 (const TruePeakDetector::BlockView&, const float*, int) noexcept;
float maxOfBlockAvx512 (const TruePeakDetector::BlockView&, const float*, int) noexcept;

}  // namespace dsp
