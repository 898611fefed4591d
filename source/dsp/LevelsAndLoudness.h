#pragma once

#include "ChannelBlockStats.h"
#include "StereoFrameKernels.h"

#include <array>

class LevelFollowers;
class LoudnessMeter;

// Steps the loudness filters and the level followers over n samples (right
// == nullptr: a single channel, as L): through the vector kernel for a pair
// where one is given, otherwise with the followers riding in the loudness
// filters' loop, so that all of their recursions overlap. Without a right
// channel only L's followers step.
void stepLevelsAndLoudness (LoudnessMeter&, LevelFollowers&, std::array<ChannelBlockStats, 3>&, stereoFrame::Kernel stereoKernel,
                            const float* left, const float* right, int n) noexcept;
