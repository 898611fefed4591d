/*
 * Judges a measured file against a delivery target, and looks up the targets the command line may
 * name in the shared delivery table, leaving out its custom entry. judge runs three checks in a
 * fixed order: non-finite samples, then integrated loudness, then true peak. Each check that fails
 * clears pass and appends an English reason and its Spanish counterpart, so one file can fail for
 * several reasons at once. Values written into reasons go through delivery::shownValue, so a
 * failing value never reads as the band's edge or inside it.
 */
#include "Target.h"

#include "NonFiniteSamples.h"
#include "ReadingRange.h"

#include "shared/DecimalText.h"
#include "shared/DeliveryTargets.h"
#include "shared/DurationText.h"
#include "shared/TargetVerdict.h"

#include <cmath>

namespace report
{
namespace
{
// The meter's delivery targets but its custom one: here own values are
// given with --integrated and the others.
bool isPreset (const delivery::Target& t)
{
    // Compares addresses, not keys: only the table's own custom entry is left out.
    return &t != &delivery::kTargets[delivery::kCustom];
}

// The table's ceiling becomes the Target's maxTruePeak.
Target fromTable (const delivery::Target& t)
{
    return { t.key, t.integrated, t.tolerance, t.ceiling };
}

delivery::Band integratedBand (const Target& t)
{
    return delivery::Band::around (t.integrated, t.tolerance);
}

delivery::Band truePeakBand (const Target& t)
{
    return delivery::Band::atMost (t.maxTruePeak);
}

std::string oneDecimal (double value)
{
    return fixedDecimals (value, 1);
}

// Appending to both lists at once keeps them parallel: each index names the same reason in either
// language.
void fail (Verdict& v, std::string reason, std::string spanish)
{
    v.pass = false;
    v.reasons.push_back (std::move (reason));
    v.reasonsSpanish.push_back (std::move (spanish));
}

void judgeSamples (const Measurement& m, Verdict& v)
{
    // The position is the first bad frame over the sample rate, to the millisecond: frame 96000 at
    // 48000 Hz reads "0:02.000".
    if (m.nonFiniteSamples > 0)
        fail (v, nonFiniteText (m),
              std::to_string (m.nonFiniteSamples) + " muestras no finitas (NaN o infinitas), la primera en "
                  + durationText ((double) m.firstNonFiniteFrame / m.sampleRate, 3));
}

void judgeLoudness (const Measurement& m, const Target& target, Verdict& v)
{
    // This reason does not end the check: the next test still decides whether the integrated value
    // is compared.
    if (anyLoudnessBeyondRange (m))
        fail (v, "loudness beyond the meter's range of +" + std::to_string ((int) kLoudnessTop) + " LUFS",
              "sonoridad fuera del rango del medidor, +" + std::to_string ((int) kLoudnessTop) + " LUFS");

    // Beyond the range, the integrated value is only a lower bound: it is
    // not compared with the target.
    if (integratedBeyondRange (m))
        return;

    // For the EBU R128 target this reads "-23.0 +- 0.5".
    const auto band = oneDecimal (target.integrated) + " +- " + oneDecimal (target.tolerance);

    // Tested after the range check, so a value at or below kNoValue that is not beyond range fails
    // as unmeasurable rather than as too quiet.
    if (m.integrated <= kNoValue)
    {
        fail (v, "no measurable loudness", "sin sonoridad medible");
        return;
    }

    const auto shown = oneDecimal (shownIntegrated (m, target, 1));
    const auto integrated = "integrated " + shown + " LUFS is ", integrada = "integrada " + shown + " LUFS, ";

    // Every verdict is handled; within adds no reason.
    switch (delivery::verdictOf (m.integrated, integratedBand (target)))
    {
        case delivery::Verdict::above: fail (v, integrated + "above " + band, integrada + "por encima de " + band); break;
        case delivery::Verdict::below: fail (v, integrated + "below " + band, integrada + "por debajo de " + band); break;
        case delivery::Verdict::within: break;
    }
}

void judgeTruePeak (const Measurement& m, const Target& target, Verdict& v)
{
    // A peak beyond range gives only that reason; otherwise a largest peak of zero or below has no
    // decibel value and cannot fail.
    if (peakBeyondRange (m.largestTruePeak()))
        fail (v, "true peak beyond the meter's range of +" + std::to_string ((int) kPeakTop) + " dBTP",
              "true peak fuera del rango del medidor, +" + std::to_string ((int) kPeakTop) + " dBTP");
    else if (const auto peak = toDecibels (m.largestTruePeak());
             peak && delivery::verdictOf (*peak, truePeakBand (target)) == delivery::Verdict::above)
    {
        const auto shown = "true peak " + oneDecimal (shownTruePeak (*peak, target, 1)) + " dBTP";
        fail (v, shown + " is above " + oneDecimal (target.maxTruePeak), shown + ", por encima de " + oneDecimal (target.maxTruePeak));
    }
}
}  // namespace

// Matched by key, so "custom" shows as "Custom" or "Propio"; a name not in the table comes back
// unchanged.
std::string shownTargetName (const Target& target, bool english)
{
    for (const auto& t : delivery::kTargets)
        if (t.key == target.name)
            return delivery::shownName (t, english);

    return target.name;
}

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

    // Each name comes from targetNames, so namedTarget finds it and the dereference has a value.
    for (const auto& name : targetNames())
        targets.push_back (*namedTarget (name));

    return targets;
}

std::optional<double> toDecibels (double linear)
{
    // Written as a negated comparison so NaN, zero and negatives all give nothing; 0.5 gives about
    // -6.02.
    if (! (linear > 0.0))
        return std::nullopt;

    return 20.0 * std::log10 (linear);
}

double shownIntegrated (const Measurement& m, const Target& target, int decimals)
{
    if (integratedBeyondRange (m) || m.integrated <= kNoValue)
        return m.integrated;

    return delivery::shownValue (m.integrated, integratedBand (target), decimals);
}

double shownTruePeak (double dbtp, const Target& target, int decimals)
{
    return delivery::shownValue (dbtp, truePeakBand (target), decimals);
}

// The order of the three checks sets the order of the reasons.
Verdict judge (const Measurement& m, const Target& target)
{
    Verdict v;
    judgeSamples (m, v);
    judgeLoudness (m, target, v);
    judgeTruePeak (m, target, v);
    return v;
}
}  // namespace report
