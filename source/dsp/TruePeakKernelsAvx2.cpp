// The block kernel of dsp::TruePeakDetector for AVX2 and FMA, eight lanes; the
// instruction set comes from this file's compile options.
#include "InstructionSets.h"
#include "TruePeakBlockKernel.h"

static_assert (instructionSets::compiledFor (instructionSets::kTruePeakAvx2));

namespace dsp
{
float maxOfBlockAvx2 (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<8> (d, samples, numSamples);
}
}  // namespace dsp
