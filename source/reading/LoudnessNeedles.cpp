#include "LoudnessNeedles.h"

#include "ParameterReading.h"
#include "ReaderValues.h"
#include "display/MeterScales.h"
#include "shared/ParameterIds.h"

LoudnessNeedles loudnessNeedles (const juce::AudioProcessorValueTreeState& parameters, double shortTerm,
                                 double momentary, double integrated)
{
    const auto shown = [&parameters] (const char* switchId, double lufs) {
        return choiceOf (parameters, switchId) == 1 && lufs > kLoudnessShownAbove;
    };

    LoudnessNeedles needles;
    needles.shortTerm = vm::lufsPos (shortTerm);
    needles.momentary = vm::lufsPos (momentary);
    needles.integrated = vm::lufsPos (integrated);
    needles.showShortTerm = shown (pid::kLufsS, shortTerm);
    needles.showMomentary = shown (pid::kLufsM, momentary);
    needles.showIntegrated = shown (pid::kLufsI, integrated);
    return needles;
}
