#pragma once

// The instruction sets the vector kernels are compiled for, each written
// once: the processor features it needs, named as /proc/cpuinfo and
// __builtin_cpu_supports name them. source/CMakeLists.txt gives each
// kernel's file one -m option per feature of its set, and the file checks
// at compile time that it got exactly those (compiledFor). The dispatchers
// send work to a kernel only where cpuRuns says the processor has its set;
// the kernel tests run each kernel where the processor lists its set.
namespace instructionSets
{
enum Feature : unsigned
{
    avx2 = 1u << 0,
    fma = 1u << 1,
    avx512f = 1u << 2,
    avx512dq = 1u << 3,
    avx512vl = 1u << 4,
    avx512bw = 1u << 5
};

struct FeatureName
{
    Feature feature;
    const char* name;
};

inline constexpr FeatureName kFeatureNames[] {
    { avx2, "avx2" },
    { fma, "fma" },
    { avx512f, "avx512f" },
    { avx512dq, "avx512dq" },
    { avx512vl, "avx512vl" },
    { avx512bw, "avx512bw" },
};

struct InstructionSet
{
    const char* name;
    unsigned features;  // Feature bits
};

// Any x86-64: the plain code and the portable true-peak kernel.
inline constexpr InstructionSet kBaseline { "x86-64", 0u };

// The stereo frame's lanes of four doubles (stereoFrame::step*,
// loudness*). Every product and sum rounds on its own, as in the plain loop
// they match to the bit: no FMA.
inline constexpr InstructionSet kStereoFrameAvx2 { "AVX2", avx2 };
// The same lanes with AVX-512's 32 registers: VL for 256-bit instructions on
// the upper 16, DQ for the bitwise ones on doubles there. Still no FMA.
inline constexpr InstructionSet kStereoFrameAvx512 { "AVX-512", avx2 | avx512f | avx512dq | avx512vl };

// The true-peak block kernel in eight float lanes: its filter sums fuse
// their multiply-adds (explicitly, in the kernel).
inline constexpr InstructionSet kTruePeakAvx2 { "AVX2 and FMA", avx2 | fma };
// In sixteen lanes: FMA as above, DQ for the lanes' comparison masks; BW
// has been required of it from the start, though its code has no BW
// instruction.
inline constexpr InstructionSet kTruePeakAvx512 { "AVX-512 and FMA", avx2 | fma | avx512f | avx512dq | avx512vl | avx512bw };

// A file's pair: the stereo frame's loudness lanes and the true-peak
// kernel in one pass (stereoFrame::loudnessAndTruePeakAvx512), so both sets.
inline constexpr InstructionSet kLoudnessAndTruePeakAvx512 { "AVX-512 and FMA",
                                                             kStereoFrameAvx512.features | kTruePeakAvx512.features };

// Whether this processor has every feature of the set.
bool cpuRuns (const InstructionSet&) noexcept;

// The features of the list above that the including file's compile options
// enable.
constexpr unsigned compiledFeatures() noexcept
{
    auto features = 0u;
#ifdef __AVX2__
    features |= avx2;
#endif
#ifdef __FMA__
    features |= fma;
#endif
#ifdef __AVX512F__
    features |= avx512f;
#endif
#ifdef __AVX512DQ__
    features |= avx512dq;
#endif
#ifdef __AVX512VL__
    features |= avx512vl;
#endif
#ifdef __AVX512BW__
    features |= avx512bw;
#endif
    return features;
}

// Whether the including file is compiled for exactly the set: options that
// enable a feature the set does not name would let the compiler use it on a
// processor that lacks it. Clang's AVX-512F brings FMA along; a set without
// FMA leaves it unused, as its files contract nothing.
constexpr bool compiledFor (const InstructionSet& set) noexcept
{
    auto features = compiledFeatures();
#ifdef __clang__
    if ((set.features & avx512f) != 0 && (set.features & fma) == 0)
        features &= ~(unsigned) fma;
#endif
    return features == set.features;
}
}  // namespace instructionSets
