/*
 * Steps a reader's ghost needle and held values once per refresh, and bounds the time step they
 * use.
 */
#include "ViewState.h"

#include "dsp/NeedleModel.h"

#include <algorithm>

void GhostState::step (double target, double needle, double now, double dt, double holdSecs) noexcept
{
    // A target at or above the drawn peak restarts the hold and stops the spring there.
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

    // The ghost falls back to the needle as the needle itself moves.
    NeedleModel::springStep (position, velocity, needle, dt);
    // The drawn peak follows the falling ghost but never drops below the needle.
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

double refreshStep (double lastTime, double now, double firstStep, double maxStep) noexcept
{
    if (lastTime < 0)
        return firstStep;

    return std::clamp (now - lastTime, 0.0, maxStep);
}
