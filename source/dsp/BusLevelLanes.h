#pragma once

// The body of the bus's level kernels, compiled once per instruction set:
// each BusLevelKernels*.cpp includes it with its own target flags (and
// without fused multiply-adds, which would round differently from the
// single channel's loop). Everything here has internal linkage, and nothing
// from the standard library's templates is used, so that no function built
// for one instruction set can stand in for another's at link time.
#include "BusLevelFollowers.h"
#include "NeedleModel.h"
#include "PpmBallistics.h"

#include <cstdint>

namespace busLevels
{
namespace
{
typedef double Double8 __attribute__ ((vector_size (8 * sizeof (double))));
typedef std::int64_t Mask8 __attribute__ ((vector_size (8 * sizeof (double))));

static_assert (BusLevelFollowers::kLanes == 8);

// s - 0 is s exactly (unlike s + 0 for s = -0).
Double8 splat (double s) noexcept { return s - Double8 {}; }

// The lane type of the engine's steps (ScalarLanes.h) for eight channels:
// each lane computes what ScalarLanes computes for its channel.
struct Lanes8
{
    using Value = Double8;

    static Double8 magnitude (Double8 v) noexcept { return (Double8) ((Mask8) v & 0x7fffffffffffffff); }
    static Mask8 both (Mask8 a, Mask8 b) noexcept { return a & b; }
    static Double8 zeroWhere (Mask8 m, Double8 v) noexcept { return (Double8) (~m & (Mask8) v); }
    static Double8 select (Mask8 m, Double8 ifSet, Double8 otherwise) noexcept { return m ? ifSet : otherwise; }
    static Double8 larger (Double8 best, Double8 v) noexcept { return v > best ? v : best; }

    static bool any (Mask8 m) noexcept
    {
        const auto half = (m | __builtin_shufflevector (m, m, 4, 5, 6, 7, 0, 1, 2, 3));
        const auto quarter = half | __builtin_shufflevector (half, half, 2, 3, 0, 1, 2, 3, 0, 1);
        return (quarter[0] | quarter[1]) != 0;
    }
};

Double8 load (const double (&v)[BusLevelFollowers::kLanes]) noexcept
{
    Double8 x;
    __builtin_memcpy (&x, v, sizeof x);
    return x;
}

void store (Double8 x, double (&v)[BusLevelFollowers::kLanes]) noexcept { __builtin_memcpy (v, &x, sizeof x); }

// The magnitudes of sample i of the eight channels, as doubles.
Double8 magnitudesAt (const float* const* c, int i) noexcept
{
    const Double8 x { (double) c[0][i], (double) c[1][i], (double) c[2][i], (double) c[3][i],
                      (double) c[4][i], (double) c[5][i], (double) c[6][i], (double) c[7][i] };
    return Lanes8::magnitude (x);
}

void stepLanes (const LevelFollowers::Coefficients& k, BusLevelFollowers::Run& run, const float* const* channels, int n) noexcept
{
    auto position = load (run.position), velocity = load (run.velocity);
    auto typeI = load (run.ppmTypeI), typeII = load (run.ppmTypeII);
    auto needleMax = load (run.needleMax), typeIMax = load (run.ppmTypeIMax), typeIIMax = load (run.ppmTypeIIMax);
    const auto attackI = splat (k.typeI.attackCoeff), releaseI = splat (k.typeI.releaseFactor);
    const auto attackII = splat (k.typeII.attackCoeff), releaseII = splat (k.typeII.releaseFactor);

    for (int i = 0; i < n; ++i)
    {
        const auto x = magnitudesAt (channels, i);
        NeedleModel::springStepFinite<Lanes8> (position, velocity, x, k.spring);
        typeI = PpmBallistics::levelStep<Lanes8> (typeI, x, attackI, releaseI);
        typeII = PpmBallistics::levelStep<Lanes8> (typeII, x, attackII, releaseII);
        needleMax = Lanes8::larger (needleMax, position);
        typeIMax = Lanes8::larger (typeIMax, typeI);
        typeIIMax = Lanes8::larger (typeIIMax, typeII);
    }

    store (position, run.position);
    store (velocity, run.velocity);
    store (typeI, run.ppmTypeI);
    store (typeII, run.ppmTypeII);
    store (needleMax, run.needleMax);
    store (typeIMax, run.ppmTypeIMax);
    store (typeIIMax, run.ppmTypeIIMax);
}
}  // namespace
}  // namespace busLevels
