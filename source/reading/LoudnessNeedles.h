#pragma once

#include "display/DialNeedles.h"

#include <juce_audio_processors/juce_audio_processors.h>

struct LoudnessDialMapping;

/** Which of the LUFS mode's needles are switched on ("lufs_s", "lufs_m",
    "lufs_i"). */
struct LoudnessNeedleSwitches
{
    bool shortTerm = true, momentary = false, integrated = false;
};

LoudnessNeedleSwitches loudnessNeedleSwitchesOf (const juce::AudioProcessorValueTreeState& parameters);

/** The three needles of the LUFS mode as both readers show them, for the
    published loudness values in LUFS: the short-term loudness on the primary
    needle, each at the fraction of its loudness on the loudness scale, and
    shown when its switch is on and it has a value (above −99 LUFS). No
    ghost. */
DialNeedles loudnessNeedles (const LoudnessDialMapping&, const LoudnessNeedleSwitches&, double shortTerm, double momentary,
                             double integrated);
