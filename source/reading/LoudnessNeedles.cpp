#include "LoudnessNeedles.h"

#include "LoudnessScale.h"
#include "ParameterReading.h"
#include "ReaderValues.h"
#include "shared/ParameterIds.h"

DialNeedles loudnessNeedles (const juce::AudioProcessorValueTreeState& parameters, double shortTerm,
                             double momentary, double integrated)
{
    const auto shown = [&parameters] (const char* switchId, double lufs) {
        return choiceOf (parameters, switchId) == 1 && lufs > kLoudnessShownAbove;
    };

    const auto scale = loudnessScaleOf (parameters);
    DialNeedles needles;
    needles.needle = scale.fraction (shortTerm);
    needles.momentary = scale.fraction (momentary);
    needles.integrated = scale.fraction (integrated);
    needles.showNeedle = shown (pid::kLufsS, shortTerm);
    needles.showMomentary = shown (pid::kLufsM, momentary);
    needles.showIntegrated = shown (pid::kLufsI, integrated);
    return needles;
}
