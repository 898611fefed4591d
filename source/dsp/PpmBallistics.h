#pragma once

#include "ScalarLanes.h"

// Quasi-peak programme-meter follower: exponential attack while the input is
// above the level, constant fall in dB per second otherwise. The output scale
// makes a steady sine read its peak.
struct PpmBallistics
{
    enum class Type
    {
        typeI,  // 1.4 ms attack, 20 dB fall in 1.5 s
        typeII  // 5.2 ms attack, 24 dB fall in 2.8 s
    };

    static constexpr double kFloorLevel = 1e-10;

    double level = 0.0;
    double attackCoeff = 0.0;
    double releaseFactor = 1.0;
    double outputScale = 1.0;

    // Coefficients for the sample rate; the level restarts at 0.
    void prepare (double sampleRate, Type type) noexcept;

    // One sample of rectified input x (>= 0); returns the scaled level.
    double step (double x) noexcept
    {
        level = levelStep<ScalarLanes> (level, x, attackCoeff, releaseFactor);
        return level * outputScale;
    }

    // The follower's level after one sample of x, before the output scale,
    // for followers in the lanes of Lanes (ScalarLanes.h).
    template <typename Lanes>
    static typename Lanes::Value levelStep (typename Lanes::Value from, typename Lanes::Value x, typename Lanes::Value attack,
                                            typename Lanes::Value release) noexcept
    {
        // Both branches are computed and one is selected: audio alternates
        // between attack and release unpredictably.
        // level + (x - level) a, with one multiply and one add after level.
        const auto attacked = from * (1.0 - attack) + x * attack;
        const auto released = from * release;
        const auto releasedFloored = Lanes::zeroWhere (released < kFloorLevel, released);
        return Lanes::select (x > from, attacked, releasedFloored);
    }
};
