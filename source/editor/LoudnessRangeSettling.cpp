/*
 * Reports the loudness range as provisional until 60 s after the measurement's start, which is
 * found from the published maximum momentary loudness.
 */
#include "LoudnessRangeSettling.h"

#include "reading/ReaderValues.h"

void LoudnessRangeSettling::update (double momentaryMax, double now) noexcept
{
    if (momentaryMax <= kLoudnessShownAbove)
        restart();
    else if (startedAt < 0 || momentaryMax < lastMaximum)
        startedAt = now;

    lastMaximum = momentaryMax;
}

void LoudnessRangeSettling::restart() noexcept
{
    startedAt = -1;
}

bool LoudnessRangeSettling::provisional (double now) const noexcept
{
    return startedAt < 0 || now - startedAt < kSettlingSecs;
}
