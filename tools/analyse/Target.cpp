#include "Target.h"

#include <cmath>
#include <cstdio>

namespace analyse
{
namespace
{
const Target kTargets[] {
    { "ebu-r128", -23.0, 0.5, -1.0 },
    { "atsc-a85", -24.0, 2.0, -2.0 },
    { "streaming", -14.0, 1.0, -1.0 },
};

std::string oneDecimal (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.1f", value);
    return text;
}
}  // namespace

std::optional<Target> namedTarget (const std::string& name)
{
    for (const auto& t : kTargets)
        if (t.name == name)
            return t;

    return std::nullopt;
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;

    for (const auto& t : kTargets)
        names.push_back (t.name);

    return names;
}

std::optional<double> toDecibels (double linear)
{
    if (! (linear > 0.0))
        return std::nullopt;

    return 20.0 * std::log10 (linear);
}

Verdict judge (const Measurement& m, const Target& target)
{
    Verdict v;
    const auto fail = [&v] (std::string reason) {
        v.pass = false;
        v.reasons.push_back (std::move (reason));
    };

    if (m.integrated <= kNoValue)
        fail ("no measurable loudness");
    else if (m.integrated > target.integrated + target.tolerance)
        fail ("integrated " + oneDecimal (m.integrated) + " LUFS is above " + oneDecimal (target.integrated) + " +- " + oneDecimal (target.tolerance));
    else if (m.integrated < target.integrated - target.tolerance)
        fail ("integrated " + oneDecimal (m.integrated) + " LUFS is below " + oneDecimal (target.integrated) + " +- " + oneDecimal (target.tolerance));

    if (const auto peak = toDecibels (m.largestTruePeak()); peak && *peak > target.maxTruePeak)
        fail ("true peak " + oneDecimal (*peak) + " dBTP is above " + oneDecimal (target.maxTruePeak));

    return v;
}
}  // namespace analyse
