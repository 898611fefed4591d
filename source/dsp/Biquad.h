#pragma once

// A biquad section's coefficients (a0 = 1), in a double or, in a vector
// kernel, in the lanes of a vector that holds several filters.
template <typename Value>
struct BiquadCoefficients
{
    Value b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
};

// One sample through the section in transposed direct form II, with its
// states z1 and z2, over the lane type Lanes (ScalarLanes.h).
template <typename Lanes>
typename Lanes::Value biquadStep (const BiquadCoefficients<typename Lanes::Value>& c, typename Lanes::Value x,
                                  typename Lanes::Value& z1, typename Lanes::Value& z2) noexcept
{
    const auto y = c.b0 * x + z1;
    z1 = c.b1 * x - c.a1 * y + z2;
    z2 = c.b2 * x - c.a2 * y;
    return y;
}
