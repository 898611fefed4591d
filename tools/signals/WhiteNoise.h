#pragma once

// Deterministic white noise for tests, benchmarks and the demo's tools: a
// 32-bit linear congruential generator (the Numerical Recipes constants),
// uniform in [-1, 1) from its top 24 bits. Fast, repeatable on every
// machine, and plenty for audio that only has to sound like noise.
namespace signals
{

class WhiteNoise
{
public:
    explicit constexpr WhiteNoise (unsigned seed) noexcept : state (seed) {}

    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / 8388608.0 - 1.0;
    }

private:
    unsigned state;
};

}  // namespace signals
