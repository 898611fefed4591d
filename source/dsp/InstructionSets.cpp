/*
 * Checks, at run time, that the processor has every feature an instruction set names. It does this
 * by testing the set's feature bits one at a time.
 */
#include "InstructionSets.h"

namespace instructionSets
{
namespace
{
// __builtin_cpu_supports takes its feature's name as a literal only.
bool cpuHas (Feature feature) noexcept
{
    // Each enumerator maps to its own literal, so adding a feature needs a case here.
    switch (feature)
    {
        case avx2: return __builtin_cpu_supports ("avx2");
        case fma: return __builtin_cpu_supports ("fma");
        case avx512f: return __builtin_cpu_supports ("avx512f");
        case avx512dq: return __builtin_cpu_supports ("avx512dq");
        case avx512vl: return __builtin_cpu_supports ("avx512vl");
        case avx512bw: return __builtin_cpu_supports ("avx512bw");
    }

    return false;
}
}  // namespace

bool cpuRuns (const InstructionSet& set) noexcept
{
    // A set with no bits, such as the baseline, passes.
    for (const auto& [feature, name] : kFeatureNames)
        if ((set.features & feature) != 0 && ! cpuHas (feature))
            return false;

    return true;
}
}  // namespace instructionSets
