// The bus's level kernel for AVX2; the instruction set comes from this
// file's compile options.
#include "BusLevelLanes.h"
#include "InstructionSets.h"

static_assert (instructionSets::compiledFor (instructionSets::kStereoFrameAvx2));

namespace busLevels
{
void stepAvx2 (const LevelFollowers::Coefficients& k, BusLevelFollowers::Run& run, const float* const* channels, int n) noexcept
{
    stepLanes (k, run, channels, n);
}
}  // namespace busLevels
