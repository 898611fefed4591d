/*
 * Reads the three LUFS needle switches from the host parameters. It then turns the published
 * short-term, momentary and integrated loudness into dial needles, each placed at the loudness
 * scale's fraction and shown only when switched on and above the no-value threshold.
 */
#include "LoudnessNeedles.h"

#include "LoudnessDialMapping.h"
#include "ParameterReading.h"
#include "ReaderValues.h"
#include "shared/ParameterIds.h"

LoudnessNeedleSwitches loudnessNeedleSwitchesOf (const juce::AudioProcessorValueTreeState& parameters)
{
    // A switch counts as on only when its rounded choice is exactly 1.
    return { choiceOf (parameters, pid::kLufsS) == 1, choiceOf (parameters, pid::kLufsM) == 1, choiceOf (parameters, pid::kLufsI) == 1 };
}

DialNeedles loudnessNeedles (const LoudnessDialMapping& scale, const LoudnessNeedleSwitches& switches, double shortTerm,
                             double momentary, double integrated)
{
    const auto shown = [] (bool switchedOn, double lufs) { return switchedOn && lufs > kLoudnessShownAbove; };

    DialNeedles needles;
    needles.needle = scale.fraction (shortTerm);
    needles.momentary = scale.fraction (momentary);
    needles.integrated = scale.fraction (integrated);
    needles.showNeedle = shown (switches.shortTerm, shortTerm);
    needles.showMomentary = shown (switches.momentary, momentary);
    needles.showIntegrated = shown (switches.integrated, integrated);
    return needles;
}
