/*
 * Chooses, from kTargets (narrowest first), the widest kernel set this CPU runs; the combined
 * loudness and true-peak kernel has only an AVX-512 form, so otherwise it is nullptr.
 */
#include "StereoFrameKernels.h"

#include <iterator>

namespace stereoFrame
{
const Target& widestTarget() noexcept
{
    // Scans widest first, so the first match is the widest the CPU runs.
    for (auto t = std::rbegin (kTargets); t != std::rend (kTargets); ++t)
        if (instructionSets::cpuRuns (t->instructionSet))
            return *t;

    // Otherwise the baseline entry, whose nullptr kernels mean the plain loop.
    return kTargets[0];
}

Kernel fastest() noexcept
{
    return widestTarget().step;
}

LoudnessKernel fastestLoudness() noexcept
{
    return widestTarget().loudness;
}

LoudnessAndTruePeakKernel fastestLoudnessAndTruePeak() noexcept
{
    return instructionSets::cpuRuns (instructionSets::kLoudnessAndTruePeakAvx512) ? loudnessAndTruePeakAvx512 : nullptr;
}
}  // namespace stereoFrame
