#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Whether a reading meets a delivery target, and the number a text gives it.
// The verdict compares the exact value; a text rounds it, and a failing value
// rounded to the nearest could read as inside the band (−22.46 LUFS is above
// −23 ± 0.5 but reads "−22.5"). Every text of a judged reading, the meter's
// and velmora-analyse's, takes its number from shownValue, so that none
// contradicts its verdict.
namespace delivery
{
/** The values a target allows, its edges included; an open side is infinite. */
struct Band
{
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();

    /** An integrated level and its tolerance either side (LUFS, LU). */
    static constexpr Band around (double centre, double tolerance) noexcept { return { centre - tolerance, centre + tolerance }; }

    /** A ceiling (dBTP). */
    static constexpr Band atMost (double ceiling) noexcept { return { -std::numeric_limits<double>::infinity(), ceiling }; }

    /** The same band seen from `origin`: in LU relative to the target's level. */
    constexpr Band relativeTo (double origin) const noexcept { return { low - origin, high - origin }; }
};

enum class Verdict
{
    within,
    above,
    below
};

/** Where a value lies against the band; a value that is not a number is within. */
constexpr Verdict verdictOf (double value, const Band& band) noexcept
{
    if (value > band.high)
        return Verdict::above;

    return value < band.low ? Verdict::below : Verdict::within;
}

/** The first number of a text with `decimals` decimals strictly above `edge`. */
inline double firstNumberAbove (double edge, int decimals) noexcept
{
    const auto scale = std::pow (10.0, decimals);
    const auto steps = edge * scale;
    const auto nearest = std::nearbyint (steps);
    // An edge written with at most `decimals` decimals ("−22.5") is on a step, bar the binary's error.
    const auto next = std::abs (steps - nearest) < 1.0e-6 ? nearest + 1.0 : std::ceil (steps);
    return next / scale;
}

/** The value to write with `decimals` decimals for a reading judged against
    `band`: the reading itself, but a failing one that would round to the
    band's edge or inside it is moved to the first number beyond the edge
    (−22.46 against −23 ± 0.5 at one decimal: −22.4). Values within the band,
    and failing values that round beyond the edge anyway, are unchanged. Any
    rounding to the nearest (halves either way) then writes a text outside
    the band for every failing value. */
inline double shownValue (double value, const Band& band, int decimals) noexcept
{
    switch (verdictOf (value, band))
    {
        case Verdict::above: return std::max (value, firstNumberAbove (band.high, decimals));
        case Verdict::below: return std::min (value, -firstNumberAbove (-band.low, decimals));
        case Verdict::within: break;
    }

    return value;
}
}  // namespace delivery
