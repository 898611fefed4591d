#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Hold times in seconds, indexed by the choice index of "hold", "ppm_hold"
// and "lufs_hold"; 0 means no hold. Readers clamp the index to 0..3.
inline constexpr std::array<double, 4> kHoldSecs { 0.0, 1.0, 2.0, 3.0 };

// The twelve host parameters, in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
