#include "NonFiniteSamples.h"

#include "shared/DurationText.h"

namespace report
{
std::string nonFiniteText (const Measurement& m)
{
    // Gives the count, with a plural "s" only above one sample, and the first one's time as its
    // frame divided by the sample rate, shown to milliseconds.
    return std::to_string (m.nonFiniteSamples) + " non-finite sample" + (m.nonFiniteSamples > 1 ? "s" : "") + " (NaN or infinite), the first at "
        + durationText ((double) m.firstNonFiniteFrame / m.sampleRate, 3);
}
}  // namespace report
