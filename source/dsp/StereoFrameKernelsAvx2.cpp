// The stereoFrame kernel for AVX2; the instruction set comes from this
// file's compile options.
#include "InstructionSets.h"
#include "StereoFrameLanes.h"

static_assert (instructionSets::compiledFor (instructionSets::kStereoFrameAvx2));

namespace stereoFrame
{
void stepAvx2 (LoudnessMeter& loudness, LevelFollowers& levels, std::array<ChannelBlockStats, 3>& stats, const float* left,
               const float* right, int n) noexcept
{
    stepLanes<true> (loudness, &levels, &stats, left, right, n);
}

void loudnessAvx2 (LoudnessMeter& loudness, const float* left, const float* right, int n) noexcept
{
    stepLanes<false> (loudness, nullptr, nullptr, left, right, n);
}
}  // namespace stereoFrame
