// The block kernel of dsp::TruePeakDetector for AVX-512, sixteen lanes; the
// instruction set comes from this file's compile options.
#include "InstructionSets.h"
#include "TruePeakBlockKernel.h"

static_assert (instructionSets::compiledFor (instructionSets::kTruePeakAvx512));

namespace dsp
{
float maxOfBlockAvx512 (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<16> (d, samples, numSamples);
}
}  // namespace dsp
