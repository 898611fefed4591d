// The bus's level kernel for x86-64; the instruction set comes from this
// file's compile options.
#include "BusLevelLanes.h"
#include "InstructionSets.h"

static_assert (instructionSets::compiledFor (instructionSets::kBaseline));

namespace busLevels
{
void stepPortable (const LevelFollowers::Coefficients& k, BusLevelFollowers::Run& run, const float* const* channels, int n) noexcept
{
    stepLanes (k, run, channels, n);
}
}  // namespace busLevels
