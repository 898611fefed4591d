#include "BusLevelFollowers.h"

#include <algorithm>
#include <iterator>

void BusLevelFollowers::prepare (double sampleRate) noexcept
{
    // The coefficients exactly as the single channels' followers take them.
    LevelFollowers single;
    single.prepare (sampleRate);
    coeffs = single.coefficients();
    kernel = busLevels::fastest();
    state = Run {};
}

void BusLevelFollowers::step (Stats& stats, const float* const* channels, int n) noexcept
{
    // As LevelFollowers::begin: the PPM maxima start the run at 0, below
    // anything the block has seen.
    for (int c = 0; c < kLanes; ++c)
    {
        state.needleMax[c] = stats[(size_t) c].needleMax;
        state.ppmTypeIMax[c] = state.ppmTypeIIMax[c] = 0.0;
    }

    kernel (coeffs, state, channels, n);

    // As LevelFollowers::finish: a positive scale keeps the order of its
    // operands, so the largest scaled level is the largest level scaled.
    for (int c = 0; c < kLanes; ++c)
    {
        auto& s = stats[(size_t) c];
        s.needle = state.position[c];
        s.ppmTypeI = state.ppmTypeI[c] * coeffs.typeI.outputScale;
        s.ppmTypeII = state.ppmTypeII[c] * coeffs.typeII.outputScale;
        s.needleMax = state.needleMax[c];
        s.ppmTypeIMax = std::max (s.ppmTypeIMax, state.ppmTypeIMax[c] * coeffs.typeI.outputScale);
        s.ppmTypeIIMax = std::max (s.ppmTypeIIMax, state.ppmTypeIIMax[c] * coeffs.typeII.outputScale);
    }
}

namespace busLevels
{
BusLevelFollowers::Kernel fastest() noexcept
{
    for (auto t = std::rbegin (kTargets); t != std::rend (kTargets); ++t)
        if (instructionSets::cpuRuns (t->instructionSet))
            return t->step;

    return stepPortable;
}
}  // namespace busLevels
