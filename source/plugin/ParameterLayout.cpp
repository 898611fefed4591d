#include "ParameterLayout.h"

namespace
{
// The framework's integer parameter says it is continuous, and its VST3
// wrapper then announces no steps: a host's generic editor and automation
// lanes would glide through values the parameter rounds to whole numbers.
// Saying it is discrete lets hosts see every whole value as a step; values,
// ranges and texts are the integer parameter's own. The LV2 wrapper would
// turn a discrete parameter into a list of its 19 values in place of a
// knob, so LV2 hosts keep seeing the range they always saw.
class DiscreteIntParameter final : public juce::AudioParameterInt
{
public:
    using AudioParameterInt::AudioParameterInt;

    bool isDiscrete() const override
    {
        return juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_LV2;
    }
};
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
                std::make_unique<AudioParameterChoice> (id (pid::kLufsAutoReset), "LUFS Reset On Play", StringArray { "OFF", "ON" }, 0));
    return layout;
}
