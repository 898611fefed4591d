#include "ParameterLayout.h"

#include "shared/DecimalText.h"
#include "shared/DeliveryTargets.h"
#include "shared/TypedNumber.h"

namespace
{
// The framework's integer parameter says it is continuous, and its VST3
// wrapper then announces no steps: a host's generic editor and automation
// lanes would glide through values the parameter rounds to whole numbers.
// Saying it is discrete lets hosts see every whole value as a step; values,
// ranges and texts are the integer parameter's own. The LV2 wrapper would
// turn a discrete parameter into a list of its 19 values in place of a
// knob, so LV2 hosts keep seeing the range they always saw.
//
// The custom target's level, a float in half-LU steps, is made discrete the
// same way for the same reasons.
template <typename Parameter>
class DiscreteExceptInLv2 : public Parameter
{
public:
    using Parameter::Parameter;

    bool isDiscrete() const override
    {
        return juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_LV2;
    }

    // The values of the range's steps: the float parameter would announce
    // the framework's default, too many for a host to step through.
    int getNumSteps() const override
    {
        const auto& steps = this->getNormalisableRange();
        return juce::roundToInt ((steps.end - steps.start) / steps.interval) + 1;
    }
};

using DiscreteIntParameter = DiscreteExceptInLv2<juce::AudioParameterInt>;

// The custom target's level reads text typed into the window's text box or a
// host's generic editor with typedNumber: a decimal comma as a point, and
// text that is no number as no change (the float parameter would read it as
// 0, limited to -5 LUFS).
class LevelParameter final : public DiscreteExceptInLv2<juce::AudioParameterFloat>
{
public:
    using DiscreteExceptInLv2::DiscreteExceptInLv2;

    // In half-LU steps, one decimal: "-23.0", written alike in any locale.
    juce::String getText (float normalised, int maximumLength) const override
    {
        const juce::String text (fixedDecimals (convertFrom0to1 (normalised), 1));
        return maximumLength > 0 ? text.substring (0, maximumLength) : text;
    }

    float getValueForText (const juce::String& text) const override
    {
        const auto typed = typedNumber (text, getLabel());
        if (! typed.has_value())
            return convertTo0to1 (get());

        const auto& limits = getNormalisableRange();
        return convertTo0to1 ((float) std::clamp (*typed, (double) limits.start, (double) limits.end));
    }
};

// The delivery targets as hosts and the window's menu show them: the name
// and, for the fixed ones, the level ("Streaming -14").
juce::StringArray targetChoices()
{
    juce::StringArray choices;

    for (const auto& t : delivery::kTargets)
        choices.add (&t == &delivery::kTargets[delivery::kCustom] ? juce::String (t.name)
                                                                  : juce::String (t.name) + " " + juce::String (juce::roundToInt (t.integrated)));

    return choices;
}

// The history graph's spans as hosts and the window show them ("5 min").
juce::StringArray spanChoices()
{
    juce::StringArray choices;

    for (const auto minutes : kHistorySpanMinutes)
        choices.add (juce::String (minutes) + " min");

    return choices;
}
}  // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    using namespace juce;

    const StringArray holdChoices { "OFF", "1 s", "2 s", "3 s" };
    const StringArray viewChoices { "STEREO", "MONO" };

    const auto id = [] (const char* name) { return ParameterID { name, 1 }; };

    // VU calibration and PPM alignment differ only in ID and name.
    const auto calibration = [&id] (const char* paramId, const char* name) {
        return std::make_unique<DiscreteIntParameter> (id (paramId), name, -24, -6, -18,
                                                       AudioParameterIntAttributes().withLabel ("dBFS"));
    };

    AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<AudioParameterChoice> (id (pid::kMeter), "Meter", StringArray { "VU", "PPM", "LUFS" }, 0),
                calibration (pid::kCal, "VU Calibration"),
                std::make_unique<AudioParameterChoice> (id (pid::kHold), "VU Hold", holdChoices, 1),
                std::make_unique<AudioParameterChoice> (id (pid::kMode), "VU Mode", viewChoices, 0),
                std::make_unique<AudioParameterChoice> (id (pid::kPpmType), "PPM Type", StringArray { "EBU", "BBC", "DIN" }, 0),
                calibration (pid::kPpmCal, "PPM Alignment"),
                std::make_unique<AudioParameterChoice> (id (pid::kPpmHold), "PPM Hold", holdChoices, 1),
                std::make_unique<AudioParameterChoice> (id (pid::kPpmMode), "PPM Mode", viewChoices, 0),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsHold), "LUFS TP Hold", holdChoices, 1),
                std::make_unique<AudioParameterBool> (id (pid::kLufsM), "LUFS Momentary", false),
                std::make_unique<AudioParameterBool> (id (pid::kLufsS), "LUFS Short-Term", true),
                std::make_unique<AudioParameterBool> (id (pid::kLufsI), "LUFS Integrated", false),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsAutoReset), "LUFS Reset On Play", StringArray { "OFF", "ON" }, 0),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsTarget), "LUFS Target", targetChoices(), delivery::kEbuR128),
                std::make_unique<LevelParameter> (id (pid::kLufsCustom), "LUFS Custom Target",
                                                  NormalisableRange<float> ((float) delivery::kCustomLowest, (float) delivery::kCustomHighest, (float) delivery::kCustomStep),
                                                  (float) delivery::kCustomDefault, AudioParameterFloatAttributes().withLabel ("LUFS")),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsScale), "LUFS Scale", StringArray { "LUFS", "EBU +9", "EBU +18" }, kLufsReferenceAbsolute),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsUnit), "LUFS Unit", StringArray { "LUFS", "LU" }, kLufsUnitLufs),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsView), "LUFS View", StringArray { "DIAL", "HISTORY" }, kLufsViewDial),
                std::make_unique<AudioParameterChoice> (id (pid::kLufsSpan), "LUFS History Span", spanChoices(), kDefaultHistorySpan),
                std::make_unique<AudioParameterChoice> (id (pid::kMeterPair), "Needle Pair", StringArray { "L/R", "C/LFE", "Ls/Rs", "Lb/Rb" }, kPairFront));
    return layout;
}
