#pragma once

// The block form of TruePeakDetector, written once for any vector width and
// compiled once per instruction set: each TruePeakKernels*.cpp includes it
// with its own target flags. Each filter output is computed for W consecutive
// outputs at once (coefficients broadcast, no horizontal sums):
//   1. the half-sample values of the whole block (symmetric fold);
//   2. the phase stage's input, centres and half-sample values interleaved;
//   3. each phase's outputs, one array per phase, in push order, and the
//      largest magnitude among them while they are still in registers;
//   4. the parabola test around the oversampled values, read from the phase
//      arrays at the right offsets rather than reordered into time order,
//      only in groups of pushes where a vertex could exceed that magnitude.
// Everything here has internal linkage, and nothing from the standard
// library's templates is used, so that no function built for one
// instruction set can stand in for another's at link time.
#include "LargestFloat.h"
#include "TruePeakDetector.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace dsp
{
namespace
{
// Vectors of W floats, and of W 32-bit masks as their comparisons give them.
template <int W>
struct VectorTypes;

#define KX_VECTOR_TYPES(lanes)                                                            \
    template <>                                                                           \
    struct VectorTypes<lanes>                                                             \
    {                                                                                     \
        typedef float Float __attribute__ ((vector_size (lanes * sizeof (float))));       \
        typedef std::int32_t Mask __attribute__ ((vector_size (lanes * sizeof (float)))); \
    };

KX_VECTOR_TYPES (4)
KX_VECTOR_TYPES (8)
KX_VECTOR_TYPES (16)
#undef KX_VECTOR_TYPES

template <int W>
struct Lanes
{
    using Float = typename VectorTypes<W>::Float;
    using Mask = typename VectorTypes<W>::Mask;

    static Float load (const float* p) noexcept
    {
        Float v;
        std::memcpy (&v, p, sizeof v);
        return v;
    }

    static void store (float* p, Float v) noexcept { std::memcpy (p, &v, sizeof v); }

    // v, kept in a register: left to itself the compiler folds a load used
    // by several multiply-adds into each of them, and the loads of
    // unaligned vectors, not the arithmetic, then bound the loop.
    static Float inRegister (Float v) noexcept
    {
        if constexpr (W == 16)
            asm(""
                : "+v"(v));
        else
            asm(""
                : "+x"(v));

        return v;
    }

    // a * b + c, fused where the instruction set has it. The filters' sums
    // are the only products that fuse: each file that compiles this keeps
    // every other product and sum rounded on its own, whatever else it holds.
    static Float mulAdd (Float a, Float b, Float c) noexcept
    {
        if constexpr (W == 16)
            return (Float) _mm512_fmadd_ps ((__m512) a, (__m512) b, (__m512) c);
        else if constexpr (W == 8)
            return (Float) _mm256_fmadd_ps ((__m256) a, (__m256) b, (__m256) c);
        else
            return a * b + c;
    }

    // s - 0 is s exactly (unlike s + 0 for s = -0), so this folds to a broadcast.
    static Float splat (float s) noexcept { return s - Float {}; }
    static Float magnitude (Float v) noexcept { return (Float) ((Mask) v & 0x7fffffff); }
    static Float keepWhere (Mask m, Float v) noexcept { return (Float) (m & (Mask) v); }

    // The larger of the two, keeping best where v is not a number, as the
    // one-sample path's std::max (best, v) does: v > best ? v : best, which
    // is what the maximum instructions give with their operands in this
    // order. (The 16-lane one is asked for with every lane selected, as the
    // plain form leaves a lane source undefined that the compiler warns of.)
    static Float larger (Float best, Float v) noexcept
    {
        if constexpr (W == 16)
            return (Float) _mm512_mask_max_ps ((__m512) best, (__mmask16) 0xffff, (__m512) v, (__m512) best);
        else if constexpr (W == 8)
            return (Float) _mm256_max_ps ((__m256) v, (__m256) best);
        else
            return (Float) _mm_max_ps ((__m128) v, (__m128) best);
    }

    // The vertex magnitude of parabolaPeak (a, b, c) in every lane, 0 where
    // b is no local maximum, the parabola is flat or the vertex not finite.
    static Float parabolaPeaks (Float a, Float b, Float c) noexcept
    {
        const auto absB = magnitude (b);
        const Mask isMaximum = (absB >= magnitude (a)) & (absB >= magnitude (c));
        const auto curvature = (a - 2.0f * b) + c;
        const auto t = c - a;
        const auto vertex = magnitude (b - t * (t / (8.0f * curvature)));
        const Mask valid = isMaximum & (curvature != 0.0f) & (vertex < kLargestFloat);
        return keepWhere (valid, vertex);
    }

    // At least the vertex magnitude of parabolaPeaks (a, b, c) wherever it
    // is not 0: with b the largest magnitude of the three, the vertex
    // exceeds |b| by (p - q)^2 / 8 (p + q) <= |p - q| / 8 = |c - a| / 8,
    // where p = |b - a| and q = |b - c| (before rounding).
    static Float parabolaBound (Float a, Float b, Float c) noexcept { return magnitude (b) + 0.125f * magnitude (c - a); }

    static bool anyLane (Mask m) noexcept
    {
        if constexpr (W == 16)
            return _mm512_movepi32_mask ((__m512i) m) != 0;
        else if constexpr (W == 8)
            return _mm256_movemask_ps ((__m256) m) != 0;
        else
            return _mm_movemask_ps ((__m128) m) != 0;
    }

    static Mask laneIndices() noexcept
    {
        Mask m {};
        for (int i = 0; i < W; ++i)
            m[i] = i;
        return m;
    }

    // The largest lane of v, whose lanes are all numbers: halves folded onto
    // each other, so that the maxima do not wait on each other W times.
    static float largestLane (Float v) noexcept
    {
        if constexpr (W == 16)
            return Lanes<8>::largestLane (Lanes<8>::larger (__builtin_shufflevector (v, v, 0, 1, 2, 3, 4, 5, 6, 7),
                                                            __builtin_shufflevector (v, v, 8, 9, 10, 11, 12, 13, 14, 15)));
        else if constexpr (W == 8)
            return Lanes<4>::largestLane (Lanes<4>::larger (__builtin_shufflevector (v, v, 0, 1, 2, 3),
                                                            __builtin_shufflevector (v, v, 4, 5, 6, 7)));
        else
        {
            const auto pairs = larger (v, __builtin_shufflevector (v, v, 2, 3, 0, 1));
            const auto one = larger (pairs, __builtin_shufflevector (pairs, pairs, 1, 0, 3, 2));
            return one[0];
        }
    }
};

// Half-sample values for U * W consecutive outputs from n0; input[n + j] is
// tap j of output n, folded with tap halfTaps - 1 - j. The taps are taken in
// W strides of W (j = W q + r): output vector u at tap j reads the same input
// vector as output vector u + 1 at tap j - W, so each stride slides a window
// of U vectors along the input, one new load per step and side instead of U.
// Two accumulators per output vector (alternate steps) keep the
// multiply-adds from waiting on each other.
//
// Work of another kind (a recursion bound by its latency) runs in the gaps of
// these sums: alongside.step (run) once per stride, its state `run` a local
// from alongside.begin(), so that it stays in registers, handed back by
// alongside.end (run).
template <int W, int U, typename Alongside>
void halfSampleVectors (const float* input, const float* coeffs, int halfTaps, int n0, float* mids, Alongside& alongside) noexcept
{
    using L = Lanes<W>;
    typename L::Float even[U] {}, odd[U] {};
    const auto steps = halfTaps / 2 / W;
    const auto* x = input + n0;
    const auto mirror = halfTaps - 1;
    auto run = alongside.begin();

    for (int r = 0; r < W; ++r)
    {
        alongside.step (run);
        // forward[u] = x[j + W u ...], backward[u] = x[mirror - j + W u ...]
        typename L::Float forward[U], backward[U];
        for (int u = 0; u < U; ++u)
        {
            forward[u] = L::load (x + r + W * u);
            backward[u] = L::load (x + mirror - r + W * u);
        }

        const auto step = [&] (typename L::Float (&acc)[U], int q) {
            const auto c = L::splat (coeffs[W * q + r]);

            for (int u = 0; u < U; ++u)
                acc[u] = L::mulAdd (c, forward[u] + backward[u], acc[u]);

            for (int u = 0; u + 1 < U; ++u)
                forward[u] = forward[u + 1];

            for (int u = U - 1; u > 0; --u)
                backward[u] = backward[u - 1];

            forward[U - 1] = L::load (x + r + W * (q + U));
            backward[0] = L::load (x + mirror - r - W * (q + 1));
        };

        for (int q = 0; q < steps; q += 2)
        {
            step (even, q);
            step (odd, q + 1);
        }
    }

    for (int u = 0; u < U; ++u)
        L::store (mids + n0 + u * W, even[u] + odd[u]);

    alongside.end (run);
}

// All half-sample values of n inputs, rounded up to whole vectors (the input
// and output arrays have room for that).
template <int W, typename Alongside>
void halfSampleValues (const TruePeakDetector::BlockView& d, const float* input, float* mids, int n, Alongside& alongside) noexcept
{
    int n0 = 0;

    for (; n0 + 4 * W <= n; n0 += 4 * W)
        halfSampleVectors<W, 4> (input, d.halfCoeffs, d.halfTaps, n0, mids, alongside);

    for (; n0 + W < n; n0 += 2 * W)
        halfSampleVectors<W, 2> (input, d.halfCoeffs, d.halfTaps, n0, mids, alongside);

    if (n0 < n)
        halfSampleVectors<W, 1> (input, d.halfCoeffs, d.halfTaps, n0, mids, alongside);
}

// Phases 1 .. F - 1 of G * W consecutive pushes from m0: phaseInput[m + i] is
// tap i of push m; outputs go to phases[k][1 + m]. Raises largest[k] with the
// magnitudes of phase k (phase 0 is tap 7 itself) of the pushes before
// count, while they are in registers.
template <int W, int F, int G>
void phaseVectors (const TruePeakDetector::BlockView& d, const float* phaseInput, float (*phases)[1 + 2 * TruePeakDetector::kBlockChunk],
                   int m0, int count, typename Lanes<W>::Float (&largest)[F]) noexcept
{
    using L = Lanes<W>;
    typename L::Float acc[F - 1][G] {}, centre[G];

    for (int i = 0; i < TruePeakDetector::kPhaseTaps; ++i)
    {
        typename L::Float x[G];
        for (int g = 0; g < G; ++g)
            x[g] = L::inRegister (L::load (phaseInput + m0 + g * W + i));

        if (i == TruePeakDetector::kPhaseTaps / 2 - 1)
            for (int g = 0; g < G; ++g)
                centre[g] = x[g];

        for (int k = 1; k < F; ++k)
        {
            const auto c = L::splat (d.phaseCoeffs[k][i]);
            for (int g = 0; g < G; ++g)
                acc[k - 1][g] = L::mulAdd (c, x[g], acc[k - 1][g]);
        }
    }

    for (int k = 1; k < F; ++k)
        for (int g = 0; g < G; ++g)
            L::store (phases[k] + 1 + m0 + g * W, acc[k - 1][g]);

    // Lanes at or past count hold what earlier chunks left, and are left out.
    const auto lanes = L::laneIndices();
    for (int g = 0; g < G; ++g)
    {
        const auto first = m0 + g * W;
        if (first >= count)
            break;

        const typename L::Mask inBlock = lanes < count - first;
        largest[0] = L::larger (largest[0], L::keepWhere (inBlock, L::magnitude (centre[g])));
        for (int k = 1; k < F; ++k)
            largest[k] = L::larger (largest[k], L::keepWhere (inBlock, L::magnitude (acc[k - 1][g])));
    }
}

// Copies n floats a vector at a time while whole vectors last: a copy of a
// length unknown at compile time otherwise becomes a string instruction,
// whose start-up costs more than a short copy itself.
template <int W>
void copyFloats (float* to, const float* from, int n) noexcept
{
    int i = 0;

    for (; i + W <= n; i += W)
        Lanes<W>::store (to + i, Lanes<W>::load (from + i));

    for (; i < n; ++i)
        to[i] = from[i];
}

// pushes[2 i] = centres[i], pushes[2 i + 1] = mids[i]; the arrays do not
// overlap, which lets the compiler interleave whole vectors.
inline void interleave (const float* __restrict centres, const float* __restrict mids, float* __restrict pushes, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        pushes[2 * i] = centres[i];
        pushes[2 * i + 1] = mids[i];
    }
}

// The largest magnitude and parabola vertex among the oversampled values of
// pushes 0 .. count - 1, and the parabola around the previous push's last
// value, given the largest magnitude among those values in each lane.
// phase[k][1 + m] is phase k of push m, phase[k][0] that of the push before.
template <int W, int F>
float peakOfPushes (const float* const (&phase)[F], int count, typename Lanes<W>::Float (&largestOfPhase)[F]) noexcept
{
    using L = Lanes<W>;
    const auto lanes = L::laneIndices();

    // The magnitudes came first (phaseVectors). A vertex lies beyond its
    // centre's magnitude by at most an eighth of the difference of its
    // neighbours (parabolaBound), which 8 times oversampled audio keeps
    // small: the parabolas of a group of pushes whose bounds all lie below
    // the block's largest magnitude (with 1 % to spare for rounding) cannot
    // raise the result. That is nearly every group, so the branch is
    // foreseen and the divisions are seldom made.
    constexpr float margin = 1.01f;
    for (int k = 1; k < F; ++k)
        largestOfPhase[0] = L::larger (largestOfPhase[0], largestOfPhase[k]);

    const auto largest = L::largestLane (largestOfPhase[0]);
    const auto reach = L::splat (largest / margin);
    auto best = L::splat (0.0f);

    for (int m = 0; m < count; m += W)
    {
        typename L::Float now[F];
        for (int k = 0; k < F; ++k)
            now[k] = L::load (phase[k] + 1 + m);

        // The centres: the previous push's last value and each of this
        // push's values but its last, which waits for the next push.
        const auto lastBefore = L::load (phase[F - 1] + m);
        const auto secondLastBefore = L::load (phase[F - 2] + m);
        auto bound = L::parabolaBound (secondLastBefore, lastBefore, now[0]);
        bound = L::larger (bound, L::parabolaBound (lastBefore, now[0], now[1]));

        for (int k = 1; k < F - 1; ++k)
            bound = L::larger (bound, L::parabolaBound (now[k - 1], now[k], now[k + 1]));

        if (! L::anyLane (bound > reach))
            continue;

        auto vertex = L::parabolaPeaks (secondLastBefore, lastBefore, now[0]);
        vertex = L::larger (vertex, L::parabolaPeaks (lastBefore, now[0], now[1]));

        for (int k = 1; k < F - 1; ++k)
            vertex = L::larger (vertex, L::parabolaPeaks (now[k - 1], now[k], now[k + 1]));

        const typename L::Mask inBlock = (lanes + m) < count;
        best = L::larger (best, L::keepWhere (inBlock, vertex));
    }

    const auto vertexPeak = L::largestLane (best);
    return vertexPeak > largest ? vertexPeak : largest;
}

// The detector's histories are in its scratch arrays (the input history from
// scratch.inputStart on), and stay there.
template <int W, int F, typename Alongside>
float maxOfBlock (const TruePeakDetector::BlockView& d, const float* samples, int numSamples, Alongside& alongside) noexcept
{
    constexpr int phaseKeep = TruePeakDetector::kPhaseTaps - 1;
    // Pushes per phase-stage pass: enough independent sums to cover the
    // multiply-add latency, as far as the registers allow.
    constexpr int pushGroup = F == 2 || W == 16 ? 4 * W : 2 * W;
    auto& s = d.scratch;
    const auto keep = d.halfTaps - 1;
    const auto fold = d.halfTaps / 2;

    // Phase 0 is the phase stage's input itself, 8 pushes late.
    const float* phase[F];
    phase[0] = s.phaseInput + phaseKeep - 9;
    for (int k = 1; k < F; ++k)
        phase[k] = s.phases[k];

    auto result = 0.0f;

    for (int start = 0; start < numSamples; start += TruePeakDetector::kBlockChunk)
    {
        const auto n = numSamples - start < TruePeakDetector::kBlockChunk ? numSamples - start : TruePeakDetector::kBlockChunk;
        auto* pushes = s.phaseInput + phaseKeep;
        int count = n;

        if (d.twoStage)
        {
            // The history moves back to the front only when the new samples
            // would not fit after it.
            if (s.inputStart + n > TruePeakDetector::kInputSpan)
            {
                std::memmove (s.input, s.input + s.inputStart, (size_t) keep * sizeof (float));
                s.inputStart = 0;
            }

            const auto* input = s.input + s.inputStart;
            copyFloats<W> (s.input + s.inputStart + keep, samples + start, n);
            halfSampleValues<W> (d, input, s.mids, n, alongside);

            // Each input sample pushes the window's centre, then the value half a sample after it.
            interleave (input + fold - 1, s.mids, pushes, n);
            count = 2 * n;
            s.inputStart += n;
        }
        else
        {
            copyFloats<W> (pushes, samples + start, n);
        }

        typename Lanes<W>::Float largest[F] {};
        for (int m0 = 0; m0 < count; m0 += pushGroup)
            phaseVectors<W, F, pushGroup / W> (d, s.phaseInput, s.phases, m0, count, largest);

        const auto peak = peakOfPushes<W, F> (phase, count, largest);
        result = peak > result ? peak : result;

        for (int k = 1; k < F; ++k)
            s.phases[k][0] = s.phases[k][count];

        std::memmove (s.phaseInput, s.phaseInput + count, phaseKeep * sizeof (float));
    }

    return result;
}

// The block kernel, with work alongside the half-sample values (only at rates
// that have that stage; see halfSampleVectors).
template <int W, typename Alongside>
float maxOfBlockAnyRate (const TruePeakDetector::BlockView& d, const float* samples, int numSamples, Alongside& alongside) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    return d.factor == 2 ? maxOfBlock<W, 2> (d, samples, numSamples, alongside) : maxOfBlock<W, 4> (d, samples, numSamples, alongside);
}

struct NothingAlongside
{
    struct Run
    {
    };

    Run begin() const noexcept { return {}; }
    void step (Run&) const noexcept {}
    void end (const Run&) const noexcept {}
};

template <int W>
float maxOfBlockAnyRate (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    NothingAlongside nothing;
    return maxOfBlockAnyRate<W> (d, samples, numSamples, nothing);
}
}  // namespace
}  // namespace dsp
