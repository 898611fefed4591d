/*
 * Advances one channel's ghost needle and a held value once per refresh. A target at or above the
 * drawn peak snaps the ghost to it and restarts the hold. Once the hold runs out, a spring
 * integrated over `dt` pulls the ghost toward the needle.
 */
#include "ViewState.h"

#include <cmath>

namespace
{
// A critically-damped-ish spring: omega = 13.512 rad/s, zeta = 0.8127.
constexpr double kOmegaSquared = 182.574144;
constexpr double kTwoZetaOmega = 21.9624048;
} // namespace

void GhostState::step (double target, double needle, double now, double dt, double holdSecs) noexcept
{
    if (target >= peak)
    {
        position = target;
        velocity = 0;
        peak = target;
        holdUntil = now + holdSecs;
        return;
    }

    if (now < holdUntil)
        return;

    // A needle that is not a finite number lets the spring settle at 0 instead.
    const auto rest = std::isfinite (needle) ? needle : 0.0;
    const auto acceleration = (rest - position) * kOmegaSquared - velocity * kTwoZetaOmega;
    position += (acceleration * dt + velocity) * dt;
    velocity += acceleration * dt;

    // Let the spring come to rest instead of crawling through denormals.
    if (std::abs (position) < 1.0e-15 && std::abs (velocity) < 1.0e-15)
        position = velocity = 0;

    // The drawn peak never falls below the needle, and the next refresh's target is compared
    // against it.
    peak = std::max (position, needle);
}

void HoldState::update (double candidate, double now, double holdSecs) noexcept
{
    if (now >= until || candidate > value)
    {
        value = candidate;
        until = now + holdSecs;
    }
}
