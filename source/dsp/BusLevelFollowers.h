#pragma once

#include "ChannelBlockStats.h"
#include "InstructionSets.h"
#include "LevelFollowers.h"

#include <array>

// The VU needle and both PPM followers of every channel of a bus of up to
// eight, stepped together with the channels in the lanes of one vector
// (eight doubles fill one AVX-512 register, two AVX2 ones). Each lane runs
// the needle's and the followers' own steps (NeedleModel::springStepFinite,
// PpmBallistics::levelStep) as LevelFollowers runs them for a single
// channel, so a bus channel reads to the bit what that channel alone would.
class BusLevelFollowers
{
public:
    static constexpr int kLanes = 8;

    // Everything carried from one sample to the next, per channel; the PPM
    // maxima are of the levels before their output scale.
    struct alignas (64) Run
    {
        double position[kLanes], velocity[kLanes], ppmTypeI[kLanes], ppmTypeII[kLanes];
        double needleMax[kLanes], ppmTypeIMax[kLanes], ppmTypeIIMax[kLanes];
    };

    using Stats = std::array<ChannelBlockStats, kLanes>;

    // Steps n samples of kLanes channels (finite samples; a lane without a
    // channel is given silence) with the followers' coefficients.
    using Kernel = void (*) (const LevelFollowers::Coefficients&, Run&, const float* const* channels, int n) noexcept;

    // Coefficients for the rate, the fastest kernel this CPU runs; every
    // follower at rest.
    void prepare (double sampleRate) noexcept;

    // Another kernel of busLevels::kTargets (for tests of each), until the
    // next prepare.
    void useKernel (Kernel k) noexcept { kernel = k; }

    // Steps n samples of kLanes channels, continuing the maxima gathered so
    // far in stats, and stores the levels and maxima there.
    void step (Stats& stats, const float* const* channels, int n) noexcept;

private:
    Run state {};
    LevelFollowers::Coefficients coeffs;
    Kernel kernel = nullptr;
};

// The kernels, one per instruction set, narrowest first with the set each
// needs (dsp/InstructionSets.h), and the widest this CPU runs.
namespace busLevels
{
void stepPortable (const LevelFollowers::Coefficients&, BusLevelFollowers::Run&, const float* const* channels, int n) noexcept;
void stepAvx2 (const LevelFollowers::Coefficients&, BusLevelFollowers::Run&, const float* const* channels, int n) noexcept;
void stepAvx512 (const LevelFollowers::Coefficients&, BusLevelFollowers::Run&, const float* const* channels, int n) noexcept;

struct Target
{
    instructionSets::InstructionSet instructionSet;
    BusLevelFollowers::Kernel step;
};

inline constexpr Target kTargets[] {
    { instructionSets::kBaseline, stepPortable },
    { instructionSets::kStereoFrameAvx2, stepAvx2 },
    { instructionSets::kStereoFrameAvx512, stepAvx512 },
};

BusLevelFollowers::Kernel fastest() noexcept;
}  // namespace busLevels
