/*
 * Test helpers over a value tree state: kParameterIds names twenty parameters, plainValues
 * snapshots each one's current plain value into a map keyed by ID, and setPlain sets one parameter
 * from a plain value through the path that notifies the host.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>

namespace testing_support
{
inline const char* const kParameterIds[] { "meter", "cal", "hold", "mode", "ppm_type", "ppm_cal",
                                           "ppm_hold", "ppm_mode", "lufs_hold", "lufs_m", "lufs_s", "lufs_i",
                                           "lufs_autoreset", "lufs_target", "lufs_custom", "lufs_scale", "lufs_unit",
                                           "lufs_view", "lufs_span", "meter_pair" };

// Every parameter's plain value, keyed by ID, as consumers read them.
inline std::map<std::string, float> plainValues (juce::AudioProcessorValueTreeState& state)
{
    std::map<std::string, float> values;

    // getRawParameterValue gives the parameter's atomic plain value, read once for each ID.
    for (const auto* id : kParameterIds)
        values[id] = state.getRawParameterValue (id)->load();

    return values;
}

inline void setPlain (juce::AudioProcessorValueTreeState& state, const char* id, float plain)
{
    auto* p = state.getParameter (id);
    // setValueNotifyingHost takes a normalised value, so the plain one is first mapped to 0..1
    // through the parameter's own range.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}
}  // namespace testing_support
