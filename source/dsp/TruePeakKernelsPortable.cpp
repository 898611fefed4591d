// The block kernel of kx::TruePeakDetector for any x86-64 (SSE2, four lanes); the
// instruction set comes from this file's compile options.
#include "TruePeakBlockKernel.h"

namespace kx
{
float maxOfBlockPortable (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<4> (d, samples, numSamples);
}
}  // namespace kx
