#include "StereoFrameKernels.h"

namespace stereoFrame
{
// The features each kernel's file is compiled for (see source/CMakeLists.txt).
Kernel fastest() noexcept
{
    if (! __builtin_cpu_supports ("avx2"))
        return nullptr;

    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq"))
        return stepAvx512;

    return stepAvx2;
}

LoudnessKernel fastestLoudness() noexcept
{
    const auto steps = fastest();
    return steps == stepAvx512 ? loudnessAvx512 : steps == stepAvx2 ? loudnessAvx2
                                                                    : nullptr;
}

LoudnessAndTruePeakKernel fastestLoudnessAndTruePeak() noexcept
{
    const auto hasAll = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx512f")
        && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512bw");
    return hasAll ? loudnessAndTruePeakAvx512 : nullptr;
}
}  // namespace stereoFrame
