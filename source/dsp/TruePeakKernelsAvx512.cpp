// The block kernel of kx::TruePeakDetector for AVX-512, sixteen lanes; the
// instruction set comes from this file's compile options.
#include "TruePeakBlockKernel.h"

namespace kx
{
float maxOfBlockAvx512 (const TruePeakDetector::BlockView& d, const float* samples, int numSamples) noexcept
{
    return maxOfBlockAnyRate<16> (d, samples, numSamples);
}
}  // namespace kx
