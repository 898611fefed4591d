/*
 * Maps the loudness parameters onto the LUFS dial and its text. A mapping picks the dial scale and
 * places a loudness, the target's mark and its tolerance band as fractions through
 * display::loudnessPos. The free functions turn a loudness into text in the chosen unit and give
 * the integrated number's colour. loudnessDialMappingOf reads and clamps the parameters once, and
 * everything else works from a mapping already taken.
 */
#include "LoudnessDialMapping.h"

#include "ParameterReading.h"
#include "ReaderValues.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "shared/TargetVerdict.h"

#include <algorithm>
#include <cmath>

namespace
{
// A level with one decimal where it has one: "−23", "−20.5".
juce::String targetLevelText (double lufs)
{
    return withMinusSign (lufs == std::round (lufs) ? juce::String (juce::roundToInt (lufs)) : decimalText (lufs, 1));
}
}  // namespace

int LoudnessDialMapping::dialScale() const noexcept
{
    // Any other value, including the absolute reference, falls back to the absolute LUFS scale.
    switch (scale)
    {
        case kLufsReferenceEbuPlus9: return display::kScaleEbuPlus9;
        case kLufsReferenceEbuPlus18: return display::kScaleEbuPlus18;
        default: return display::kScaleLufs;
    }
}

double LoudnessDialMapping::fraction (double lufs) const noexcept
{
    // The target's integrated level is always passed, so the relative scales can measure from it,
    // while the absolute scale places the value as it is.
    return display::loudnessPos (dialScale(), lufs, target.integrated);
}

double LoudnessDialMapping::targetFraction() const noexcept { return fraction (target.integrated); }

// With a target of −23 and a tolerance of 1, the band runs from fraction (−24) to fraction (−22).
double LoudnessDialMapping::bandFrom() const noexcept { return fraction (target.integrated - target.tolerance); }

double LoudnessDialMapping::bandTo() const noexcept { return fraction (target.integrated + target.tolerance); }

DialFace LoudnessDialMapping::dialFace (const juce::String& scaleName) const
{
    return { dialScale(), targetFraction(), bandFrom(), bandTo(), scaleName };
}

LoudnessDialMapping loudnessDialMappingOf (const juce::AudioProcessorValueTreeState& parameters)
{
    LoudnessDialMapping s;
    // Each choice is clamped to its valid span, so a choice beyond EBU +18 reads as EBU +18 and
    // one below absolute reads as absolute.
    s.scale = std::clamp (choiceOf (parameters, pid::kLufsScale), (int) kLufsReferenceAbsolute, (int) kLufsReferenceEbuPlus18);
    s.unit = std::clamp (choiceOf (parameters, pid::kLufsUnit), (int) kLufsUnitLufs, (int) kLufsUnitLu);
    s.targetIndex = std::clamp (choiceOf (parameters, pid::kLufsTarget), 0, (int) delivery::kTargets.size() - 1);
    // The custom target from the parameters is passed along, so targetAt can use it when the index
    // chooses it.
    s.target = delivery::targetAt (s.targetIndex, customTargetOf (parameters));
    return s;
}

juce::String targetText (const LoudnessDialMapping& s, bool english)
{
    return juce::String (delivery::shownName (s.target, english)) + " " + targetLevelText (s.target.integrated);
}

juce::String loudnessScaleName (const LoudnessDialMapping& s, bool english)
{
    const auto scaleText = s.scale == kLufsReferenceEbuPlus9 ? "LU +9" : s.scale == kLufsReferenceEbuPlus18 ? "LU +18"
                                                                                                            : "LUFS";
    return juce::String (scaleText) + juce::String::fromUTF8 (" \xc2\xb7 ") + targetText (s, english);
}

juce::String loudnessReading (double lufs, const LoudnessDialMapping& s)
{
    if (s.unit != kLufsUnitLu)
        return loudnessText (lufs);

    // At or below kLoudnessShownAbove there is no value; otherwise the signed distance from the
    // target, so −21.8 against −23 reads "+1.2".
    return lufs <= kLoudnessShownAbove ? noValueText() : signedText (lufs - s.target.integrated, true);
}

juce::String integratedReading (double lufs, const LoudnessDialMapping& s)
{
    // Checked before any band is built, so a missing value is never judged against the target.
    if (lufs <= kLoudnessShownAbove)
        return noValueText();

    const auto band = delivery::Band::around (s.target.integrated, s.target.tolerance);

    // In LUFS, the value is judged against the absolute band; in LU, the band is shifted by the
    // target so that it is judged as a distance.
    if (s.unit != kLufsUnitLu)
        return signedText (delivery::shownValue (lufs, band, 1), false);

    const auto relative = lufs - s.target.integrated;
    return signedText (delivery::shownValue (relative, band.relativeTo (s.target.integrated), 1), true);
}

juce::String loudnessUnitText (const LoudnessDialMapping& s) { return s.unit == kLufsUnitLu ? "LU" : "LUFS"; }

juce::Colour integratedColour (double lufs, const delivery::Target& target, const look::Palette& p)
{
    // With no value, the number keeps the integrated needle's colour rather than a verdict colour.
    if (lufs <= kLoudnessShownAbove)
        return p.integrated;

    switch (delivery::verdictOf (lufs, delivery::Band::around (target.integrated, target.tolerance)))
    {
        case delivery::Verdict::above: return p.overload;
        case delivery::Verdict::below: return p.belowTarget;
        case delivery::Verdict::within: break;
    }

    // Only the within case reaches here, since above and below both return.
    return p.onTarget;
}

bool sameScaleAndTarget (const LoudnessDialMapping& a, const LoudnessDialMapping& b) noexcept
{
    // The target's levels are compared as well as its index, since a custom target can change
    // while its index stays the same.
    return a.scale == b.scale && a.unit == b.unit && a.targetIndex == b.targetIndex
        && a.target.integrated == b.target.integrated && a.target.tolerance == b.target.tolerance
        && a.target.ceiling == b.target.ceiling;
}
