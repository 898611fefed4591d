// Blocked two-stage kernels of kx::TruePeakDetector. Per input sample:
// the half-sample filter as a symmetric fold (halfTaps / 2 multiply-adds),
// then both phase-stage pushes as one 17 x 8 matrix product giving the eight
// oversampled values in time order, then the parabola test on all eight.
#include "TruePeakDetector.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

namespace kx
{

// Runs the blocked two-stage pipeline one input sample at a time without intrinsics. Each sample
// updates the half-sample ring and folds it into one mid value. The centre and the mid go into the
// phase ring, and the result is the largest magnitude or parabola vertex among the kStageOutputs
// oversampled values. beforeLast and last carry the last two values between samples and between
// calls.
float maxOfBlockPortable (TruePeakDetector& d, const float* samples, int numSamples) noexcept
{
    constexpr int outputs = TruePeakDetector::kStageOutputs;
    // The symmetric fold pairs each tap with its mirror, so only half the coefficients are
    // multiplied. With 256 taps that is 128 multiply-adds, with 64 it is 32, both multiples of the
    // 8 lanes stepped below.
    const auto fold = d.halfTaps / 2;
    auto result = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        d.writeHalf (samples[n]);
        const auto* forward = d.halfHistory + d.halfPos;
        // backward starts at the mirrored offset, so forward[j] + backward[j] pairs the two
        // samples that share coefficient j. With 64 taps and halfPos 10 it starts at 54; at
        // halfPos 0 the modulo keeps it at 0 rather than 64.
        const auto* backward = d.halfReversed + (d.halfTaps - d.halfPos) % d.halfTaps;

        // Eight partial sums, added together only after the loop, so each lane's chain of
        // additions is independent.
        float partial[8] {};
        for (int j = 0; j < fold; j += 8)
            for (int lane = 0; lane < 8; ++lane)
                partial[lane] += d.halfCoeffs[j + lane] * (forward[j + lane] + backward[j + lane]);

        auto mid = 0.0f;
        for (auto p : partial)
            mid += p;

        // The centre input goes in first and then the half-sample value, so the phase ring
        // alternates whole and half-sample points. Stepping back one from the returned window
        // gives 17 inputs, one per matrix row, still inside the doubled ring.
        d.pushPhase (forward[fold - 1]);
        const auto* v = d.pushPhase (mid) - 1;

        // y[k] sums stageMatrix[i][k] * v[i] over all 17 inputs, giving the oversampled values in
        // time order.
        float y[outputs] {};
        for (int i = 0; i <= TruePeakDetector::kPhaseTaps; ++i)
            for (int k = 0; k < outputs; ++k)
                y[k] += d.stageMatrix[i][k] * v[i];

        // Each value is tested against its two predecessors; the first reaches back to the
        // previous sample's last two.
        auto a = d.beforeLast, b = d.last;
        for (auto c : y)
        {
            result = std::max (result, std::max (std::abs (c), parabolaPeak (a, b, c)));
            a = b;
            b = c;
        }

        // Stored back so the next sample, the next call or process() continues the sequence.
        d.beforeLast = a;
        d.last = b;
    }

    return result;
}

namespace
{
__attribute__ ((target ("avx2,fma"))) inline float horizontalSum (__m256 v) noexcept
{
    // Folds the eight lanes: the upper 128-bit half onto the lower, then the high pair onto the
    // low, then lane 1 onto lane 0.
    const auto quad = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const auto pair = _mm_add_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

__attribute__ ((target ("avx2,fma"))) inline float horizontalMax (__m256 v) noexcept
{
    const auto quad = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const auto pair = _mm_max_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_max_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

__attribute__ ((target ("avx2,fma"))) inline __m256 magnitude (__m256 v) noexcept
{
    // -0.0f has only the sign bit set, so andnot clears each lane's sign.
    return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), v);
}
}  // namespace

// Two passes per stretch of samples: first every half-sample value (the long
// dot products, independent of each other), then the phase stage and the
// parabola test. Splitting them keeps each pass free of the other's latency.
__attribute__ ((target ("avx2,fma"))) static void halfSampleValuesAvx2 (TruePeakDetector& d, const float* samples, int numSamples,
                                                                        float* centres, float* mids) noexcept
{
    const auto fold = d.halfTaps / 2;
    const auto zero = _mm256_setzero_ps();

    for (int n = 0; n < numSamples; ++n)
    {
        d.writeHalf (samples[n]);
        const auto* forward = d.halfHistory + d.halfPos;
        const auto* backward = d.halfReversed + (d.halfTaps - d.halfPos) % d.halfTaps;

        // Four accumulators of eight lanes take 32 taps per pass, so fold must be a multiple of
        // 32: 128 gives four passes, 32 gives one.
        __m256 acc[4] = { zero, zero, zero, zero };
        for (int j = 0; j < fold; j += 32)
            for (int u = 0; u < 4; ++u)
            {
                const auto k = j + 8 * u;
                const auto pair = _mm256_add_ps (_mm256_loadu_ps (forward + k), _mm256_loadu_ps (backward + k));
                // The coefficient loads are aligned because k is a multiple of 8; the history
                // loads are unaligned because halfPos moves.
                acc[u] = _mm256_fmadd_ps (_mm256_load_ps (d.halfCoeffs + k), pair, acc[u]);
            }

        mids[n] = horizontalSum (_mm256_add_ps (_mm256_add_ps (acc[0], acc[1]), _mm256_add_ps (acc[2], acc[3])));
        centres[n] = forward[fold - 1];
    }
}

// Works in stretches of 256 samples. A first pass fills centres and mids, then each sample's eight
// oversampled values go through the parabola test together as one vector.
__attribute__ ((target ("avx2,fma"))) float maxOfBlockAvx2 (TruePeakDetector& d, const float* samples, int numSamples) noexcept
{
    constexpr int stretch = 256;
    // Lane k receives lane k - 1 (or k - 2); the lanes that wrap around are replaced by the blends
    // below with previous' top lanes.
    const auto rotateOne = _mm256_setr_epi32 (7, 0, 1, 2, 3, 4, 5, 6);
    const auto rotateTwo = _mm256_setr_epi32 (6, 7, 0, 1, 2, 3, 4, 5);
    const auto infinity = _mm256_set1_ps (INFINITY);
    const auto zero = _mm256_setzero_ps();

    // Previous eight oversampled values; only the last two matter.
    auto previous = _mm256_setr_ps (0, 0, 0, 0, 0, 0, d.beforeLast, d.last);
    auto best = zero;
    alignas (32) float centres[stretch];
    alignas (32) float mids[stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        // The last stretch may be shorter: 600 samples give 256, 256 and 88.
        const auto count = std::min (stretch, numSamples - start);
        halfSampleValuesAvx2 (d, samples + start, count, centres, mids);

        for (int n = 0; n < count; ++n)
        {
            d.pushPhase (centres[n]);
            const auto* v = d.pushPhase (mids[n]) - 1;

            __m256 y[4];
            // The 17 rows spread over four accumulators: rows 0 to 3 start them, rows 4 to 15 add
            // in groups of four, and row 16 joins y[0]. The aligned loads need each row on a
            // 32-byte boundary.
            for (int i = 0; i < 4; ++i)
                y[i] = _mm256_mul_ps (_mm256_load_ps (d.stageMatrix[i]), _mm256_broadcast_ss (v + i));

            for (int i = 4; i < 16; i += 4)
                for (int u = 0; u < 4; ++u)
                    y[u] = _mm256_fmadd_ps (_mm256_load_ps (d.stageMatrix[i + u]), _mm256_broadcast_ss (v + i + u), y[u]);

            y[0] = _mm256_fmadd_ps (_mm256_load_ps (d.stageMatrix[16]), _mm256_broadcast_ss (v + 16), y[0]);
            const auto c = _mm256_add_ps (_mm256_add_ps (y[0], y[1]), _mm256_add_ps (y[2], y[3]));

            // Neighbours in time: b[k] = c[k - 1], a[k] = c[k - 2], reaching
            // back into the previous sample's values.
            const auto b = _mm256_blend_ps (_mm256_permutevar8x32_ps (c, rotateOne),
                                            _mm256_permutevar8x32_ps (previous, rotateOne), 0x01);
            // Mask 0x03 takes lanes 0 and 1 from previous rotated by two, which are its lanes 6
            // and 7 (beforeLast and last at the start).
            const auto a = _mm256_blend_ps (_mm256_permutevar8x32_ps (c, rotateTwo),
                                            _mm256_permutevar8x32_ps (previous, rotateTwo), 0x03);

            const auto absB = magnitude (b);
            const auto isMaximum = _mm256_and_ps (_mm256_cmp_ps (absB, magnitude (a), _CMP_GE_OQ),
                                                  _mm256_cmp_ps (absB, magnitude (c), _CMP_GE_OQ));
            const auto curvature = _mm256_add_ps (_mm256_sub_ps (a, _mm256_add_ps (b, b)), c);
            const auto t = _mm256_sub_ps (c, a);
            // A zero curvature makes this infinite or NaN; the curvature test below masks such
            // lanes.
            const auto ratio = _mm256_div_ps (t, _mm256_mul_ps (_mm256_set1_ps (8.0f), curvature));
            const auto vertex = magnitude (_mm256_sub_ps (b, _mm256_mul_ps (t, ratio)));
            // These are parabolaPeak's three zero cases (not a maximum, flat, vertex not finite),
            // with the vertex bounded here by infinity.
            const auto valid = _mm256_and_ps (_mm256_and_ps (isMaximum, _mm256_cmp_ps (curvature, zero, _CMP_NEQ_OQ)),
                                              _mm256_cmp_ps (vertex, infinity, _CMP_LT_OQ));

            // A not-a-number magnitude loses against the running maximum.
            const auto candidate = _mm256_max_ps (magnitude (c), _mm256_and_ps (valid, vertex));
            best = _mm256_max_ps (candidate, best);
            previous = c;
        }
    }

    alignas (32) float tail[8];
    // Lanes 6 and 7 become beforeLast and last. With no samples, previous is unchanged, so both
    // are written back as they were and 0 is returned.
    _mm256_store_ps (tail, previous);
    d.beforeLast = tail[6];
    d.last = tail[7];
    return horizontalMax (best);
}

}  // namespace kx
