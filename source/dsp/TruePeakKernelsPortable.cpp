// The block kernel of dsp::TruePeakDetector for any x86-64 (SSE2, four lanes); the
// instruction set comes from this file's compile options.
#include "InstructionSets.h"
#include "TruePeakBlockKernel.h"

static_assert (instructionSets::compiledFor (instructionSets::kBaseline));

namespace dsp
{
float maxOfBlockPortable (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<4> (d, samples, numSamples);
}
}  // namespace dsp
