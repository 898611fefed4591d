/*
 * Exposes the shared delivery targets, all but the custom entry, as named targets, and judges a
 * measurement against one. namedTarget and targetNames walk the same table through isPreset, so
 * their names and lookups agree in table order. judge checks integrated loudness against the
 * target's band and the largest true peak, in decibels, against its ceiling, and gathers each
 * failure as a reason.
 */
#include "Target.h"

#include "shared/DeliveryTargets.h"

#include <cmath>
#include <cstdio>

namespace analyse
{
namespace
{
// The meter's delivery targets but its custom one: here own values are
// given with --integrated and the others.
bool isPreset (const delivery::Target& t)
{
    // The custom entry is told apart by its address in the table, not by its key.
    return &t != &delivery::kTargets[delivery::kCustom];
}

Target fromTable (const delivery::Target& t)
{
    return { t.key, t.integrated, t.tolerance, t.ceiling };
}

std::string oneDecimal (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.1f", value);
    return text;
}
}  // namespace

std::optional<Target> namedTarget (const std::string& name)
{
    for (const auto& t : delivery::kTargets)
        if (isPreset (t) && t.key == name)
            return fromTable (t);

    return std::nullopt;
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;

    for (const auto& t : delivery::kTargets)
        if (isPreset (t))
            names.push_back (t.key);

    return names;
}

std::vector<Target> namedTargets()
{
    std::vector<Target> targets;

    for (const auto& name : targetNames())
        targets.push_back (*namedTarget (name));

    return targets;
}

std::optional<double> toDecibels (double linear)
{
    // The negated comparison makes NaN, zero and negative levels all give no decibel value.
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

    // At most one loudness reason is given. For a target of -23 with tolerance 1, -21.9 LUFS fails
    // as above, while -24.0 still passes.
    if (m.integrated <= kNoValue)
        fail ("no measurable loudness");
    else if (m.integrated > target.integrated + target.tolerance)
        fail ("integrated " + oneDecimal (m.integrated) + " LUFS is above " + oneDecimal (target.integrated) + " +- " + oneDecimal (target.tolerance));
    else if (m.integrated < target.integrated - target.tolerance)
        fail ("integrated " + oneDecimal (m.integrated) + " LUFS is below " + oneDecimal (target.integrated) + " +- " + oneDecimal (target.tolerance));

    // A peak with no decibel value, such as silence, never fails.
    if (const auto peak = toDecibels (m.largestTruePeak()); peak && *peak > target.maxTruePeak)
        fail ("true peak " + oneDecimal (*peak) + " dBTP is above " + oneDecimal (target.maxTruePeak));

    return v;
}
}  // namespace analyse
