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
}  // namespace stereoFrame
