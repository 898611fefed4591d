#include "NonFiniteSamples.h"

#include "DurationText.h"

#include <bit>

namespace analyse
{
namespace
{
// A float is not finite exactly when its exponent bits are all set; the
// integer test runs in vector registers, so clean audio costs one pass.
constexpr std::uint32_t kExponentBits = 0x7f800000;

bool notFinite (float x) noexcept
{
    return (std::bit_cast<std::uint32_t> (x) & kExponentBits) == kExponentBits;
}
}  // namespace

void countNonFinite (const float* interleaved, std::int64_t frames, int channels, std::int64_t firstFrame, Measurement& m) noexcept
{
    const auto samples = frames * channels;
    std::int64_t found = 0;

    for (std::int64_t i = 0; i < samples; ++i)
        found += notFinite (interleaved[i]) ? 1 : 0;

    if (found == 0)
        return;

    if (m.firstNonFiniteFrame < 0)
        for (std::int64_t i = 0; i < samples; ++i)
            if (notFinite (interleaved[i]))
            {
                m.firstNonFiniteFrame = firstFrame + i / channels;
                break;
            }

    m.nonFiniteSamples += found;
}

std::string nonFiniteText (const Measurement& m)
{
    return std::to_string (m.nonFiniteSamples) + " non-finite sample" + (m.nonFiniteSamples > 1 ? "s" : "") + " (NaN or infinite), the first at "
        + durationText ((double) m.firstNonFiniteFrame / m.sampleRate, 3);
}
}  // namespace analyse
