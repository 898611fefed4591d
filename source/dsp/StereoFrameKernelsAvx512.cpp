// The stereoFrame kernel for AVX-512: the same lanes as AVX2's, with twice
// the registers. The instruction set comes from this file's compile options.
#include "InstructionSets.h"
#include "StereoFrameLanes.h"

static_assert (instructionSets::compiledFor (instructionSets::kStereoFrameAvx512));

namespace stereoFrame
{
void stepAvx512 (LoudnessMeter& loudness, LevelFollowers& levels, std::array<ChannelBlockStats, 3>& stats, const float* left,
                 const float* right, int n) noexcept
{
    stepLanes<true> (loudness, &levels, &stats, left, right, n);
}

void loudnessAvx512 (LoudnessMeter& loudness, const float* left, const float* right, int n) noexcept
{
    stepLanes<false> (loudness, nullptr, nullptr, left, right, n);
}
}  // namespace stereoFrame
