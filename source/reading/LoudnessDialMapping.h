#pragma once

// The LUFS dial's scale and delivery target as both readers (the editor, the
// miniature meter inside REAPER) read them from the parameters: where a
// loudness falls on the dial, where the target and its tolerance are drawn,
// and how the loudness numbers read.

#include "display/DialFace.h"
#include "shared/DeliveryTargets.h"
#include "shared/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace look
{
struct Palette;
}

struct LoudnessDialMapping
{
    int scale = kLufsReferenceAbsolute;  // a LufsReference ("lufs_scale")
    int unit = kLufsUnitLufs;            // a LufsUnit ("lufs_unit")
    int targetIndex = delivery::kEbuR128;
    delivery::Target target = delivery::kTargets[delivery::kEbuR128];

    /** The display::DialScale drawn. */
    int dialScale() const noexcept;

    /** The fraction of a loudness in LUFS: on the absolute scale as it is,
        on the relative ones its distance from the target in LU. */
    double fraction (double lufs) const noexcept;

    /** The target's mark and its tolerance band, as fractions. */
    double targetFraction() const noexcept;
    double bandFrom() const noexcept;
    double bandTo() const noexcept;

    /** The dial's face on this scale: its scale, the target's mark and
        band, and `scaleName` under the arc. */
    DialFace dialFace (const juce::String& scaleName = {}) const;
};

/** The scale, unit and target the parameters choose now; out-of-range
    choices read as the nearest valid one. */
LoudnessDialMapping loudnessDialMappingOf (const juce::AudioProcessorValueTreeState& parameters);

/** The target's name with its level ("EBU R128 −23", "Custom −20.5"). */
juce::String targetText (const LoudnessDialMapping&, bool english);

/** The name on the dial's face: the scale and the target ("LU +9 · EBU R128 −23"). */
juce::String loudnessScaleName (const LoudnessDialMapping&, bool english);

/** A loudness number in the chosen unit: LUFS as loudnessText gives it, LU
    relative to the target with its sign ("+1.2", "−0.4"); "—" without a value. */
juce::String loudnessReading (double lufs, const LoudnessDialMapping&);

/** The integrated loudness as loudnessReading gives it, judged against the
    target: outside the tolerance it never reads as the band's edge or inside
    it, in either unit (−22.46 against EBU R128 reads "−22.4" or "+0.6";
    delivery::shownValue). */
juce::String integratedReading (double lufs, const LoudnessDialMapping&);

/** The unit beside the loudness numbers: "LUFS" or "LU". */
juce::String loudnessUnitText (const LoudnessDialMapping&);

/** The colour of the integrated number: within the target's tolerance (its
    edges included) the on-target colour, above it the overload colour,
    below it the below-target colour; without a value the integrated
    needle's colour. */
juce::Colour integratedColour (double lufs, const delivery::Target&, const look::Palette&);

/** Whether two scales read every loudness the same and carry the same name. */
bool sameScaleAndTarget (const LoudnessDialMapping&, const LoudnessDialMapping&) noexcept;
