#pragma once

#include "ChannelBlockStats.h"
#include "NeedleModel.h"
#include "PpmBallistics.h"

#include <algorithm>
#include <array>
#include <cmath>

// The VU needle and both PPM followers of L, R and M (the mean of L and R),
// stepped together over a run of samples with their states in registers, so
// that the latencies of the three channels' recursions overlap (and overlap
// whatever else runs in the same loop). Each channel runs the needle's and
// the followers' own steps (NeedleModel::springStepFinite,
// PpmBallistics::levelStep), as the vector kernels do in their lanes.
class LevelFollowers
{
public:
    // Everything carried from one sample to the next, per channel L, R, M;
    // the PPM maxima are of the levels before their output scale.
    struct Run
    {
        double position[3], velocity[3], ppmTypeI[3], ppmTypeII[3];
        double needleMax[3], ppmTypeIMax[3], ppmTypeIIMax[3];
    };

    // Coefficients for the rate; every follower at rest.
    void prepare (double sampleRate) noexcept;

    // The followers' state, ready for a run that continues the maxima
    // gathered so far in the block; finish() stores the levels and maxima.
    // The run is the state itself, so nothing is copied in and stored back
    // for every chunk.
    Run& begin (const std::array<ChannelBlockStats, 3>&) noexcept;
    void finish (std::array<ChannelBlockStats, 3>&) noexcept;

    // One sample of L and R (finite).
    void step (Run& run, double left, double right) const noexcept
    {
        stepChannel (run, 0, std::abs (left));
        stepChannel (run, 1, std::abs (right));
        stepChannel (run, 2, std::abs (left + right) * 0.5);
    }

    // One sample of a single channel (finite), as L; R and M rest untouched.
    void stepLeftOnly (Run& run, double left) const noexcept { stepChannel (run, 0, std::abs (left)); }

    struct PpmCoefficients
    {
        double attackCoeff = 0.0, releaseFactor = 1.0, outputScale = 1.0;
    };

    struct Coefficients
    {
        NeedleModel::Step spring = NeedleModel::Step::over (1.0 / 48000.0);
        PpmCoefficients typeI, typeII;
    };

    // For loops that step the followers their own way (out of line, so that
    // such loops built for other instruction sets share no inline code).
    const Coefficients& coefficients() const noexcept;

private:
    void stepChannel (Run& run, int c, double x) const noexcept
    {
        stepNeedle (run.position[c], run.velocity[c], x);
        stepPpm (run.ppmTypeI[c], x, coeffs.typeI);
        stepPpm (run.ppmTypeII[c], x, coeffs.typeII);
        run.needleMax[c] = ScalarLanes::larger (run.needleMax[c], run.position[c]);
        run.ppmTypeIMax[c] = ScalarLanes::larger (run.ppmTypeIMax[c], run.ppmTypeI[c]);
        run.ppmTypeIIMax[c] = ScalarLanes::larger (run.ppmTypeIIMax[c], run.ppmTypeII[c]);
    }

    void stepNeedle (double& position, double& velocity, double x) const noexcept
    {
        NeedleModel::springStepFinite<ScalarLanes> (position, velocity, x, coeffs.spring);
    }

    static void stepPpm (double& level, double x, const PpmCoefficients& c) noexcept
    {
        level = PpmBallistics::levelStep<ScalarLanes> (level, x, c.attackCoeff, c.releaseFactor);
    }

    Coefficients coeffs;
    Run state {};
};
