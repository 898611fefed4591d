#include "RedrawCheck.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRequestsPerSecond = 30.0;

// 0.05 dB as a ratio of linear levels, so that no logarithm is taken on the
// audio thread; levels under −100 dBFS all count as silence.
const float kLevelStep = (float) std::pow (10.0, 0.05 / 20.0);
constexpr float kSilence = 1.0e-5f;
constexpr float kLoudnessStep = 0.05f;  // LU

bool levelMoved (float before, float now) noexcept
{
    const auto a = std::max (before, kSilence), b = std::max (now, kSilence);
    return a > b * kLevelStep || b > a * kLevelStep;
}
}  // namespace

RedrawCheck::RedrawCheck (double sampleRate) noexcept
    : interval (sampleRate / kRequestsPerSecond), sinceRequest (interval)
{
}

bool RedrawCheck::movedSinceRequest (const Readings& now) const noexcept
{
    for (size_t i = 0; i < now.levels.size(); ++i)
        if (levelMoved (requested.levels[i], now.levels[i]))
            return true;

    for (size_t i = 0; i < now.loudness.size(); ++i)
        if (std::abs (requested.loudness[i] - now.loudness[i]) > kLoudnessStep)
            return true;

    return false;
}

bool RedrawCheck::afterBlock (const Readings& now, std::atomic<bool>& pictureChanged, std::uint32_t samples) noexcept
{
    sinceRequest += samples;
    if (sinceRequest < interval)
        return false;

    // Either way the host draws everything: a move also answers the flag.
    const auto flagged = pictureChanged.exchange (false);
    if (! flagged && ! movedSinceRequest (now))
        return false;

    // The samples past the interval count towards the next one, so that
    // blocks that do not divide it still allow 30 a second; at most half an
    // interval is carried, so that a pause earns no burst.
    requested = now;
    sinceRequest = std::min (sinceRequest - interval, 0.5 * interval);
    return true;
}
