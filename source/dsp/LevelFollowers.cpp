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

void LevelFollowers::begin (Run& run, const std::array<ChannelBlockStats, 3>& stats) const noexcept
{
    run = state;

    // Levels start the run at 0, below anything the block has seen.
    for (int c = 0; c < 3; ++c)
    {
        run.needleMax[c] = stats[(size_t) c].needleMax;
        run.ppmTypeIMax[c] = run.ppmTypeIIMax[c] = 0.0;
    }
}

// A positive scale keeps the order of its operands, even rounded, so the
// largest scaled level is the largest level scaled.
void LevelFollowers::finish (const Run& run, std::array<ChannelBlockStats, 3>& stats) noexcept
{
    state = run;

    for (int c = 0; c < 3; ++c)
    {
        auto& s = stats[(size_t) c];
        s.needle = run.position[c];
        s.ppmTypeI = run.ppmTypeI[c] * coeffs.typeI.outputScale;
        s.ppmTypeII = run.ppmTypeII[c] * coeffs.typeII.outputScale;
        s.needleMax = run.needleMax[c];
        s.ppmTypeIMax = std::max (s.ppmTypeIMax, run.ppmTypeIMax[c] * coeffs.typeI.outputScale);
        s.ppmTypeIIMax = std::max (s.ppmTypeIIMax, run.ppmTypeIIMax[c] * coeffs.typeII.outputScale);
    }
}
