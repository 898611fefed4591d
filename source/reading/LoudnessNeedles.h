#pragma once

#include "display/DialNeedles.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The three needles of the LUFS mode as both readers show them, for the
    published loudness values in LUFS: the short-term loudness on the primary
    needle, each at the fraction of its loudness on the chosen loudness scale
    (LoudnessScale), and shown when its switch ("lufs_s", "lufs_m", "lufs_i")
    is on and it has a value (above −99 LUFS). No ghost. */
DialNeedles loudnessNeedles (const juce::AudioProcessorValueTreeState& parameters, double shortTerm,
                             double momentary, double integrated);
