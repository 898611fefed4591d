#pragma once

#include <cmath>

// A VU needle as a mass-spring-damper (natural frequency 13.512 rad/s,
// damping ratio 0.8127), driven by the rectified signal. A steady input x
// settles at x; a step reaches 99 % after 0.300 s with about 1.25 % overshoot.
struct NeedleModel
{
    static constexpr double kStiffness = 182.574144;  // 13.512^2
    static constexpr double kDamping = 21.9624048;    // 2 * 0.8127 * 13.512
    static constexpr double kFlushBelow = 1e-15;

    double position = 0.0;
    double velocity = 0.0;

    // One semi-implicit Euler step over dt seconds; returns the new position.
    double step (double x, double dt) noexcept
    {
        springStep (position, velocity, x, dt);
        return position;
    }

    // The same step on a spring kept elsewhere (a reader's ghost needle moves
    // like the needle itself). A non-finite input counts as 0.
    static void springStep (double& position, double& velocity, double x, double dt) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        velocity += ((x - position) * kStiffness - velocity * kDamping) * dt;
        position += dt * velocity;

        // Keeps a resting spring out of the denormal range.
        const auto resting = std::abs (position) < kFlushBelow && std::abs (velocity) < kFlushBelow;
        position = resting ? 0.0 : position;
        velocity = resting ? 0.0 : velocity;
    }
};
