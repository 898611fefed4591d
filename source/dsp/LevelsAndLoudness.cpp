/*
 * Steps the loudness filters and the three channels' level followers over one block. It uses the
 * pair's vector kernel when one is given, and otherwise a scalar loop.
 */
#include "LevelsAndLoudness.h"

#include "LevelFollowers.h"
#include "LoudnessMeter.h"

void stepLevelsAndLoudness (LoudnessMeter& loudness, LevelFollowers& levels, std::array<ChannelBlockStats, 3>& stats,
                            stereoFrame::Kernel stereoKernel, const float* left, const float* right, int n) noexcept
{
    // Only a pair goes to the vector kernel; a single channel always takes the scalar loop.
    if (right != nullptr && stereoKernel != nullptr)
    {
        stereoKernel (loudness, levels, stats, left, right, n);
        return;
    }

    // begin() and finish() must bracket the loop, so that the block's needle maxima carry in and
    // the levels and maxima are stored back.
    auto& run = levels.begin (stats);

    if (right != nullptr)
        loudness.run (left, right, n, [&] (int i) { levels.step (run, (double) left[i], (double) right[i]); });
    else
        loudness.run (left, nullptr, n, [&] (int i) { levels.stepLeftOnly (run, (double) left[i]); });

    levels.finish (stats);
}
