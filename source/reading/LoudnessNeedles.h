#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The three needles of the LUFS mode as both readers show them: each at the
    fraction of its loudness on the chosen loudness scale (LoudnessScale), and shown when its switch ("lufs_s",
    "lufs_m", "lufs_i") is on and it has a value (above −99 LUFS). */
struct LoudnessNeedles
{
    double shortTerm = 0, momentary = 0, integrated = 0;  // scale fractions
    bool showShortTerm = false, showMomentary = false, showIntegrated = false;
};

/** The needles for the published loudness values, in LUFS. */
LoudnessNeedles loudnessNeedles (const juce::AudioProcessorValueTreeState& parameters, double shortTerm,
                                 double momentary, double integrated);
