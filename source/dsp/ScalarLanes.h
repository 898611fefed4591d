#pragma once

#include <cmath>

// The engine's per-sample steps (NeedleModel::springStepFinite,
// PpmBallistics::levelStep, biquadStep) are written once over a lane type:
// Value, the type they compute in, and the helpers below for choosing
// between results lane by lane. These are a single channel's, in a double;
// the vector kernels give the same for the lanes of their vectors
// (StereoFrameLanes.h), so the plain loop and the kernels run the same
// operations in the same order.
//
// Each kernel file passes lanes of its own, with internal linkage, so that
// its copy of a step is its own and never one the plain code calls.
struct ScalarLanes
{
    using Value = double;

    static double magnitude (double v) noexcept { return std::abs (v); }
    static bool both (bool a, bool b) noexcept { return a && b; }
    static bool any (bool where) noexcept { return where; }
    static double select (bool where, double ifSet, double otherwise) noexcept { return where ? ifSet : otherwise; }
    static double zeroWhere (bool where, double v) noexcept { return where ? 0.0 : v; }

    // std::max (best, v): v where v > best, best otherwise (zeros of either sign included).
    static double larger (double best, double v) noexcept { return v > best ? v : best; }
};
