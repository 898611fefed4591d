/*
 * Reads everything one reader frame needs from the parameters in a single pass: the view key for
 * this channel count, the needle pair, the loudness mapping and the needle switches.
 */
#include "FrameSettings.h"

#include "ParameterReading.h"
#include "shared/ParameterIds.h"

FrameSettings frameSettingsOf (const juce::AudioProcessorValueTreeState& parameters, int channelCount)
{
    FrameSettings s;
    s.key = currentViewKey (parameters, channelCount);
    s.meterPair = choiceOf (parameters, pid::kMeterPair);
    s.loudness = loudnessDialMappingOf (parameters);
    s.needles = loudnessNeedleSwitchesOf (parameters);
    return s;
}
