#include "LevelFollowers.h"

#include <utility>

void LevelFollowers::prepare (double sampleRate) noexcept
{
    coeffs.spring = NeedleModel::Step::over (1.0 / sampleRate);

    // The coefficients exactly as each follower computes them.
    for (auto [type, ppm] : { std::pair { PpmBallistics::Type::typeI, &coeffs.typeI }, std::pair { PpmBallistics::Type::typeII, &coeffs.typeII } })
    {
        PpmBallistics follower;
        follower.prepare (sampleRate, type);
        *ppm = { follower.attackCoeff, follower.releaseFactor, follower.outputScale };
    }

    state = Run {};
}

const LevelFollowers::Coefficients& LevelFollowers::coefficients() const noexcept
{
    return coeffs;
}

LevelFollowers::Run& LevelFollowers::begin (const std::array<ChannelBlockStats, 3>& stats) noexcept
{
    // Levels start the run at 0, below anything the block has seen.
    for (int c = 0; c < 3; ++c)
    {
        state.needleMax[c] = stats[(size_t) c].needleMax;
        state.ppmTypeIMax[c] = state.ppmTypeIIMax[c] = 0.0;
    }

    return state;
}

// A positive scale keeps the order of its operands, even rounded, so the
// largest scaled level is the largest level scaled.
void LevelFollowers::finish (std::array<ChannelBlockStats, 3>& stats) noexcept
{
    for (int c = 0; c < 3; ++c)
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
