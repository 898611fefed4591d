#pragma once

#include "ChannelBlockStats.h"

#include <array>

class LevelFollowers;
class LoudnessMeter;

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

// The fastest kernel this CPU runs, or nullptr where only the plain loop does.
Kernel fastest() noexcept;

// The loudness filters of a pair alone, as LoudnessMeter::run steps them
// (to the bit), for measuring files.
using LoudnessKernel = void (*) (LoudnessMeter&, const float* left, const float* right, int n) noexcept;

void loudnessAvx2 (LoudnessMeter&, const float* left, const float* right, int n) noexcept;
void loudnessAvx512 (LoudnessMeter&, const float* left, const float* right, int n) noexcept;

LoudnessKernel fastestLoudness() noexcept;
}  // namespace stereoFrame
