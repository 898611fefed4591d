/*
 * Reads the host parameters one way for every reader: choices as rounded integers, the delivery
 * target with its custom level, choice texts and defaults. From these, currentViewKey builds the
 * settings that a reader's ghosts and holds are keyed to, using monoViewOf and the current mode's
 * hold and calibration parameters.
 */
#include "ParameterReading.h"

#include "display/MeterScales.h"
#include "shared/ParameterIds.h"

int choiceOf (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId)
{
    return juce::roundToInt (parameters.getRawParameterValue (parameterId)->load());
}

double customTargetOf (const juce::AudioProcessorValueTreeState& parameters)
{
    return parameters.getRawParameterValue (pid::kLufsCustom)->load();
}

delivery::Target deliveryTargetOf (const juce::AudioProcessorValueTreeState& parameters)
{
    return delivery::targetAt (choiceOf (parameters, pid::kLufsTarget), customTargetOf (parameters));
}

juce::StringArray choiceTexts (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId)
{
    // The cast yields null for any parameter that is not a choice, which then gets an empty array.
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameters.getParameter (parameterId)))
        return choice->choices;

    return {};
}

juce::String choiceText (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId, int index)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameters.getParameter (parameterId)))
        return choice->choices[index];

    return {};
}

float defaultPlainValue (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId)
{
    const auto* parameter = parameters.getParameter (parameterId);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

bool monoViewOf (const juce::AudioProcessorValueTreeState& parameters, int channelCount)
{
    const auto meter = choiceOf (parameters, pid::kMeter);

    // LUFS mode, or a bus of one channel or none, always shows a single dial.
    if (meter == kLufsMode || channelCount <= 1)
        return true;

    // A surround bus shows its needle pair: there is no one programme channel for a single needle.
    if (channelCount > 2)
        return false;

    // On a stereo bus, VU mode asks its own mode parameter and any other mode asks the PPM one;
    // choice 1 is the mono view.
    return choiceOf (parameters, meter == kVuMode ? pid::kMode : pid::kPpmMode) == 1;
}

ViewKey currentViewKey (const juce::AudioProcessorValueTreeState& parameters, int channelCount)
{
    ViewKey key;
    key.meter = choiceOf (parameters, pid::kMeter);
    key.channelCount = channelCount;
    key.mono = monoViewOf (parameters, channelCount) ? 1 : 0;
    // Any meter value other than VU or PPM takes the LUFS hold.
    key.hold = choiceOf (parameters, key.meter == kVuMode ? pid::kHold : key.meter == kPpmMode ? pid::kPpmHold
                                                                                               : pid::kLufsHold);
    key.cal = choiceOf (parameters, key.meter == kVuMode ? pid::kCal : pid::kPpmCal);
    key.ppmType = choiceOf (parameters, pid::kPpmType);
    // A mono or stereo bus always keys to the front pair, so moving the pair parameter there
    // restarts nothing.
    key.pair = channelCount > 2 ? choiceOf (parameters, pid::kMeterPair) : kPairFront;
    return key;
}

int dialScaleOf (int meter, int ppmType, int loudnessDialScale) noexcept
{
    if (meter == kVuMode)
        return display::kScaleVu;

    // PPM scales are indexed from kScalePpmEbu by the PPM type; any other mode takes the loudness
    // scale.
    return meter == kPpmMode ? display::kScalePpmEbu + ppmType : loudnessDialScale;
}
