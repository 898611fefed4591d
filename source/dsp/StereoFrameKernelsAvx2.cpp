// The stereoFrame kernel for AVX2; the instruction set comes from this
// file's compile options.
#include "StereoFrameLanes.h"

namespace stereoFrame
{
void stepAvx2 (LoudnessMeter& loudness, LevelFollowers& levels, std::array<ChannelBlockStats, 3>& stats, const float* left,
               const float* right, int n) noexcept
{
    stepLanes (loudness, levels, stats, left, right, n);
}
}  // namespace stereoFrame
