#pragma once

#include "ChannelBlockStats.h"
#include "InstructionSets.h"

#include <array>

class LevelFollowers;
class LoudnessMeter;

namespace dsp
{
class TruePeakDetector;
}

// The loudness filters of L and R and the level followers of L, R and M,
// stepped over n samples of a pair exactly as LoudnessMeter::run with
// LevelFollowers::step alongside steps them, to the bit, but with each
// recursion's channels in the lanes of one vector: one instruction steps
// all three needles, and the followers' states stay in registers. Both
// channels' samples are finite.
namespace stereoFrame
{
using Kernel = void (*) (LoudnessMeter&, LevelFollowers&, std::array<ChannelBlockStats, 3>&, const float* left, const float* right,
                         int n) noexcept;

// Lanes of four doubles, with AVX2's 16 registers or AVX-512's 32.
void stepAvx2 (LoudnessMeter&, LevelFollowers&, std::array<ChannelBlockStats, 3>&, const float* left, const float* right, int n) noexcept;
void stepAvx512 (LoudnessMeter&, LevelFollowers&, std::array<ChannelBlockStats, 3>&, const float* left, const float* right, int n) noexcept;

// The loudness filters of a pair alone, as LoudnessMeter::run steps them
// (to the bit), for measuring files.
using LoudnessKernel = void (*) (LoudnessMeter&, const float* left, const float* right, int n) noexcept;

void loudnessAvx2 (LoudnessMeter&, const float* left, const float* right, int n) noexcept;
void loudnessAvx512 (LoudnessMeter&, const float* left, const float* right, int n) noexcept;

// Each instruction set's pair of kernels, narrowest first (the plain loop's
// are nullptr), with the set they need (dsp/InstructionSets.h).
struct Target
{
    instructionSets::InstructionSet instructionSet;
    Kernel step;
    LoudnessKernel loudness;
};

inline constexpr Target kTargets[] {
    { instructionSets::kBaseline, nullptr, nullptr },
    { instructionSets::kStereoFrameAvx2, stepAvx2, loudnessAvx2 },
    { instructionSets::kStereoFrameAvx512, stepAvx512, loudnessAvx512 },
};

// The widest target this CPU runs.
const Target& widestTarget() noexcept;

// The fastest kernel this CPU runs, or nullptr where only the plain loop does.
Kernel fastest() noexcept;
LoudnessKernel fastestLoudness() noexcept;

// The loudness of a file's pair as the loudness kernel measures it, with the
// true peak of each channel as its detector's processBlock gives it (the
// largest estimate of the block in leftPeak, rightPeak), to the bit: the
// filters' recursions, bound by their latency, step in the gaps of the
// true-peak kernel's sums.
using LoudnessAndTruePeakKernel = void (*) (LoudnessMeter&, dsp::TruePeakDetector& leftDetector, dsp::TruePeakDetector& rightDetector,
                                            const float* left, const float* right, int n, float& leftPeak, float& rightPeak) noexcept;

void loudnessAndTruePeakAvx512 (LoudnessMeter&, dsp::TruePeakDetector& leftDetector, dsp::TruePeakDetector& rightDetector,
                                const float* left, const float* right, int n, float& leftPeak, float& rightPeak) noexcept;

// The kernel above where the CPU runs it, or nullptr.
LoudnessAndTruePeakKernel fastestLoudnessAndTruePeak() noexcept;
}  // namespace stereoFrame
