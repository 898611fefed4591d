#pragma once

#include "ScalarLanes.h"

#include <cmath>

// A VU needle as a mass-spring-damper (natural frequency 13.512 rad/s,
// damping ratio 0.8127), driven by the rectified signal. A steady input x
// settles at x; a step reaches 99 % after 0.300 s with about 1.25 % overshoot.
struct NeedleModel
{
    static constexpr double kStiffness = 182.574144;  // 13.512^2
    static constexpr double kDamping = 21.9624048;    // 2 * 0.8127 * 13.512
    static constexpr double kFlushBelow = 1e-15;

    // One semi-implicit Euler step over dt,
    //   v' = v + ((x - p) kStiffness - v kDamping) dt,   p' = p + v' dt,
    // multiplied out so that each new state is two products of the old one
    // plus a term in x: the step's dependency chain is a multiply and two
    // adds rather than nine operations in a row, which at audio rates is what
    // bounds a needle's cost per sample.
    struct Step
    {
        double positionFromPosition, positionFromVelocity, positionFromInput;
        double velocityFromPosition, velocityFromVelocity, velocityFromInput;

        static Step over (double dt) noexcept
        {
            const auto stiffness = kStiffness * dt;
            const auto keptVelocity = 1.0 - kDamping * dt;
            return { 1.0 - dt * stiffness, dt * keptVelocity, dt * stiffness, -stiffness, keptVelocity, stiffness };
        }
    };

    double position = 0.0;
    double velocity = 0.0;

    // One step over dt seconds; returns the new position.
    double step (double x, double dt) noexcept
    {
        springStep (position, velocity, x, Step::over (dt));
        return position;
    }

    // The same step on a spring kept elsewhere (a reader's ghost needle moves
    // like the needle itself). A non-finite input counts as 0.
    static void springStep (double& position, double& velocity, double x, double dt) noexcept
    {
        springStep (position, velocity, x, Step::over (dt));
    }

    static void springStep (double& position, double& velocity, double x, const Step& s) noexcept
    {
        springStepFinite<ScalarLanes> (position, velocity, std::isfinite (x) ? x : 0.0, s);
    }

    // The step itself, for finite x, on springs in the lanes of Lanes
    // (ScalarLanes.h), with coefficients named as Step's in the same lanes.
    template <typename Lanes, typename Coefficients>
    static void springStepFinite (typename Lanes::Value& position, typename Lanes::Value& velocity, typename Lanes::Value x,
                                  const Coefficients& s) noexcept
    {
        const auto newPosition = (s.positionFromPosition * position + s.positionFromVelocity * velocity) + s.positionFromInput * x;
        const auto newVelocity = (s.velocityFromPosition * position + s.velocityFromVelocity * velocity) + s.velocityFromInput * x;
        position = newPosition;
        velocity = newVelocity;

        // Keeps a resting spring out of the denormal range. A needle comes to
        // rest only in long silence, so a branch (rarely mispredicted) keeps
        // the test off the needle's dependency chain.
        const auto resting = Lanes::both (Lanes::magnitude (newPosition) < kFlushBelow, Lanes::magnitude (newVelocity) < kFlushBelow);

        if (Lanes::any (resting)) [[unlikely]]
        {
            position = Lanes::zeroWhere (resting, newPosition);
            velocity = Lanes::zeroWhere (resting, newVelocity);
        }
    }
};
