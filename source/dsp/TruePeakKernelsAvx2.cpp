// The block kernel of kx::TruePeakDetector for AVX2 and FMA, eight lanes; the
// instruction set comes from this file's compile options.
#include "TruePeakBlockKernel.h"

namespace kx
{
float maxOfBlockAvx2 (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<8> (d, samples, numSamples);
}
}  // namespace kx
