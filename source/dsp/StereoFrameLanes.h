#pragma once

// The body of the stereoFrame kernels, compiled once per instruction set:
// each StereoFrameKernels*.cpp includes it with its own target flags (and
// without fused multiply-adds, which would round differently from the plain
// loop). Everything here has internal linkage, and nothing from the standard
// library's templates is used, so that no function built for one instruction
// set can stand in for another's at link time.
#include "Biquad.h"
#include "LevelFollowers.h"
#include "LoudnessMeter.h"
#include "StereoFrameKernels.h"

#include <cstdint>
#include <immintrin.h>

namespace stereoFrame
{
namespace
{
typedef double Double2 __attribute__ ((vector_size (2 * sizeof (double))));
typedef double Double4 __attribute__ ((vector_size (4 * sizeof (double))));
typedef std::int64_t Mask4 __attribute__ ((vector_size (4 * sizeof (double))));

// s - 0 is s exactly (unlike s + 0 for s = -0).
Double4 splat4 (double s) noexcept { return s - Double4 {}; }

// The kernels' lane type for the engine's steps (ScalarLanes.h), with the
// helpers written with the instructions meant: the compiler's own choices for
// the generic forms lengthen the followers' dependency chains. The followers
// use lanes 0 to 2; lane 3 follows silence, always rests and is left out of
// any().
struct Lanes4
{
    using Value = Double4;

    static Double4 magnitude (Double4 v) noexcept { return (Double4) ((Mask4) v & 0x7fffffffffffffff); }
    static Mask4 both (Mask4 a, Mask4 b) noexcept { return a & b; }
    static bool any (Mask4 m) noexcept { return (_mm256_movemask_pd ((__m256d) m) & 0b0111) != 0; }
    static Double4 zeroWhere (Mask4 m, Double4 v) noexcept { return (Double4) _mm256_andnot_pd ((__m256d) m, (__m256d) v); }

    static Double4 select (Mask4 m, Double4 ifSet, Double4 otherwise) noexcept
    {
        return (Double4) _mm256_blendv_pd ((__m256d) otherwise, (__m256d) ifSet, (__m256d) m);
    }

    // std::max (best, v), lane by lane: maxpd (v, best) is v where v > best
    // and best otherwise, zeros of either sign included.
    static Double4 larger (Double4 best, Double4 v) noexcept { return (Double4) _mm256_max_pd ((__m256d) v, (__m256d) best); }
};

[[maybe_unused]] Double4 lanesOf (const double (&v)[3]) noexcept { return Double4 { v[0], v[1], v[2], 0.0 }; }

[[maybe_unused]] void store (Double4 v, double (&to)[3]) noexcept
{
    to[0] = v[0];
    to[1] = v[1];
    to[2] = v[2];
}

// Both stages of the K-weighting of L and R in one vector: stage 1 of L and
// R in lanes 0 and 1, stage 2 in lanes 2 and 3, one sample behind, so that
// one step runs all four filters.
struct KWeighting
{
    BiquadCoefficients<Double4> c;
    Double4 z1, z2;  // z1, z2 of each lane's filter

    explicit KWeighting (const LoudnessMeter::KWeightingFilters& f) noexcept
        : c { { f.shelf.b0, f.shelf.b0, f.highPass.b0, f.highPass.b0 },
              { f.shelf.b1, f.shelf.b1, f.highPass.b1, f.highPass.b1 },
              { f.shelf.b2, f.shelf.b2, f.highPass.b2, f.highPass.b2 },
              { f.shelf.a1, f.shelf.a1, f.highPass.a1, f.highPass.a1 },
              { f.shelf.a2, f.shelf.a2, f.highPass.a2, f.highPass.a2 } }
    {
    }

    void load (const LoudnessMeter::FilterStates& s) noexcept
    {
        z1 = Double4 { s.left.shelf.z1, s.right.shelf.z1, s.left.highPass.z1, s.right.highPass.z1 };
        z2 = Double4 { s.left.shelf.z2, s.right.shelf.z2, s.left.highPass.z2, s.right.highPass.z2 };
    }

    void save (LoudnessMeter::FilterStates& s) const noexcept
    {
        s.left.shelf = { z1[0], z2[0] };
        s.right.shelf = { z1[1], z2[1] };
        s.left.highPass = { z1[2], z2[2] };
        s.right.highPass = { z1[3], z2[3] };
    }

    Double4 step (Double4 x) noexcept { return biquadStep<Lanes4> (c, x, z1, z2); }

    // A step that moves only the filters of the lanes marked 1; the others
    // keep their state (their outputs are not used).
    template <int lane0, int lane1, int lane2, int lane3>
    Double4 stepOnly (Double4 x) noexcept
    {
        const auto before1 = z1, before2 = z2;
        const auto y = step (x);
        z1 = __builtin_shufflevector (before1, z1, lane0 ? 4 : 0, lane1 ? 5 : 1, lane2 ? 6 : 2, lane3 ? 7 : 3);
        z2 = __builtin_shufflevector (before2, z2, lane0 ? 4 : 0, lane1 ? 5 : 1, lane2 ? 6 : 2, lane3 ? 7 : 3);
        return y;
    }
};

Double2 lowHalf (Double4 v) noexcept { return __builtin_shufflevector (v, v, 0, 1); }
Double4 joined (Double2 low, Double2 high) noexcept { return __builtin_shufflevector (low, high, 0, 1, 2, 3); }

// The energy of the stage-2 outputs, as LoudnessMeter sums it: yL^2 + yR^2.
double stageTwoEnergy (Double4 y) noexcept
{
    const auto squares = y * y;
    return squares[2] + squares[3];
}

// Both stages of the K-weighting of a pair over consecutive samples: each
// sample's stage 1 runs with the one before's stage 2, so the first sample
// takes stage 1 alone and the last stage 2 alone. Stepping in runs of any
// length gives the same outputs, as LoudnessMeter's filters give them.
struct PairFilterRun
{
    KWeighting k;
    Double2 stageOne {};

    // Stage 1 of a run's first sample.
    void first (Double2 input) noexcept { stageOne = lowHalf (k.stepOnly<1, 1, 0, 0> (joined (input, Double2 {}))); }

    // Stage 1 of the next sample; returns the energy of the sample before.
    double next (Double2 input) noexcept
    {
        const auto y = k.step (joined (input, stageOne));
        stageOne = lowHalf (y);
        return stageTwoEnergy (y);
    }

    // Stage 2 of the run's last sample; returns its energy.
    double last() noexcept { return stageTwoEnergy (k.stepOnly<0, 0, 1, 1> (joined (Double2 {}, stageOne))); }
};

Double2 pairAt (const float* left, const float* right, int i) noexcept { return Double2 { (double) left[i], (double) right[i] }; }

// L, R and M in lanes 0 to 2; lane 3 follows silence.
struct Followers
{
    Double4 position, velocity, ppmTypeI, ppmTypeII, needleMax, ppmTypeIMax, ppmTypeIIMax;
};

struct FollowerCoefficients
{
    Double4 positionFromPosition, positionFromVelocity, positionFromInput;
    Double4 velocityFromPosition, velocityFromVelocity, velocityFromInput;
    Double4 attackI, releaseI, attackII, releaseII;

    explicit FollowerCoefficients (const LevelFollowers::Coefficients& c) noexcept
        : positionFromPosition (splat4 (c.spring.positionFromPosition)),
          positionFromVelocity (splat4 (c.spring.positionFromVelocity)),
          positionFromInput (splat4 (c.spring.positionFromInput)),
          velocityFromPosition (splat4 (c.spring.velocityFromPosition)),
          velocityFromVelocity (splat4 (c.spring.velocityFromVelocity)),
          velocityFromInput (splat4 (c.spring.velocityFromInput)),
          attackI (splat4 (c.typeI.attackCoeff)),
          releaseI (splat4 (c.typeI.releaseFactor)),
          attackII (splat4 (c.typeII.attackCoeff)),
          releaseII (splat4 (c.typeII.releaseFactor))
    {
    }
};

// LevelFollowers::step, lane by lane (unused where only the loudness is stepped).
[[maybe_unused]] void stepFollowers (Followers& f, const FollowerCoefficients& c, double left, double right) noexcept
{
    const auto x = Lanes4::magnitude (Double4 { left, right, left + right, 0.0 }) * Double4 { 1.0, 1.0, 0.5, 0.0 };
    NeedleModel::springStepFinite<Lanes4> (f.position, f.velocity, x, c);
    f.ppmTypeI = PpmBallistics::levelStep<Lanes4> (f.ppmTypeI, x, c.attackI, c.releaseI);
    f.ppmTypeII = PpmBallistics::levelStep<Lanes4> (f.ppmTypeII, x, c.attackII, c.releaseII);
    f.needleMax = Lanes4::larger (f.needleMax, f.position);
    f.ppmTypeIMax = Lanes4::larger (f.ppmTypeIMax, f.ppmTypeI);
    f.ppmTypeIIMax = Lanes4::larger (f.ppmTypeIIMax, f.ppmTypeII);
}

// The loudness filters of a pair, and the followers alongside if there are
// any (levels != nullptr).
template <bool withFollowers>
void stepLanes (LoudnessMeter& loudness, LevelFollowers* levels, std::array<ChannelBlockStats, 3>* stats, const float* left,
                const float* right, int n) noexcept
{
    const auto meter = loudness.kernelView();
    KWeighting k (meter.filters);
    Followers f {};
    LevelFollowers::Run* run = nullptr;

    [[maybe_unused]] const auto coefficients = [&] {
        if constexpr (withFollowers)
        {
            run = &levels->begin (*stats);
            f = { lanesOf (run->position), lanesOf (run->velocity), lanesOf (run->ppmTypeI), lanesOf (run->ppmTypeII),
                  lanesOf (run->needleMax), lanesOf (run->ppmTypeIMax), lanesOf (run->ppmTypeIIMax) };
            return FollowerCoefficients (levels->coefficients());
        }
        else
            return 0;
    }();

    const auto stepFollowersIfAny = [&] ([[maybe_unused]] Double2 input) {
        if constexpr (withFollowers)
            stepFollowers (f, coefficients, input[0], input[1]);
    };

    loudness.runSegments (n, [&] (int first, int count) {
        auto* sums = loudness.subBlockRunningSums();
        const auto sumAt = meter.subBlockFill - first;  // sums[i + sumAt] follows sample i
        k.load (meter.states);
        auto block = meter.blockEnergy, subBlock = meter.subBlockEnergy;
        const auto add = [&] (double energy, int i) {
            block += energy;
            subBlock += energy;
            sums[i + sumAt] = subBlock;
        };

        PairFilterRun filters { k };
        filters.first (pairAt (left, right, first));
        stepFollowersIfAny (pairAt (left, right, first));

        for (int i = first + 1; i < first + count; ++i)
        {
            add (filters.next (pairAt (left, right, i)), i - 1);
            stepFollowersIfAny (pairAt (left, right, i));
        }

        add (filters.last(), first + count - 1);
        filters.k.save (meter.states);
        meter.blockEnergy = block;
        meter.subBlockEnergy = subBlock;

        // The boundary updates are built for any x86-64: on some CPUs, their
        // SSE instructions run much slower while the upper halves of the
        // vector registers hold anything.
        _mm256_zeroupper();
    });

    if constexpr (withFollowers)
    {
        store (f.position, run->position);
        store (f.velocity, run->velocity);
        store (f.ppmTypeI, run->ppmTypeI);
        store (f.ppmTypeII, run->ppmTypeII);
        store (f.needleMax, run->needleMax);
        store (f.ppmTypeIMax, run->ppmTypeIMax);
        store (f.ppmTypeIIMax, run->ppmTypeIIMax);
        _mm256_zeroupper();
        levels->finish (*stats);
    }
    else
        _mm256_zeroupper();
}
}  // namespace
}  // namespace stereoFrame
