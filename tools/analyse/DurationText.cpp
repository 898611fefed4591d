/*
 * Formats seconds as m:ss.s, or as h:mm:ss.s once the rounded time reaches sixty minutes.
 */
#include "DurationText.h"

#include <cmath>
#include <cstdio>

namespace analyse
{
std::string durationText (double seconds)
{
    // Rounding to whole tenths before splitting lets carries ripple, so 59.96 s gives 600 tenths
    // and prints 1:00.0, not 0:60.0.
    const auto tenths = (long long) std::llround (seconds * 10.0);
    const auto minutes = tenths / 600;
    char text[48];

    if (minutes >= 60)
        std::snprintf (text, sizeof (text), "%lld:%02lld:%02lld.%lld", minutes / 60, minutes % 60, (tenths / 10) % 60, tenths % 10);
    else
        std::snprintf (text, sizeof (text), "%lld:%02lld.%lld", minutes, (tenths / 10) % 60, tenths % 10);

    return text;
}
}  // namespace analyse
