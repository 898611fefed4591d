/*
 * Formats seconds as "m:ss" with a fixed number of decimals, or "h:mm:ss" from an hour on.
 */
#include "DurationText.h"

#include <cmath>
#include <cstdio>

std::string durationText (double seconds, int decimals)
{
    const auto perSecond = (long long) std::llround (std::pow (10.0, decimals));
    // Rounding to whole units first carries into the seconds: 59.96 s at one decimal is 600 tenths
    // and reads "1:00.0", not "0:60.0".
    const auto units = (long long) std::llround (seconds * (double) perSecond);
    const auto wholeSeconds = units / perSecond, minutes = wholeSeconds / 60;
    char fraction[24];
    std::snprintf (fraction, sizeof (fraction), "%0*lld", decimals, units % perSecond);
    char text[64];

    if (minutes >= 60)
        std::snprintf (text, sizeof (text), "%lld:%02lld:%02lld.%s", minutes / 60, minutes % 60, wholeSeconds % 60, fraction);
    else
        std::snprintf (text, sizeof (text), "%lld:%02lld.%s", minutes, wholeSeconds % 60, fraction);

    return text;
}
