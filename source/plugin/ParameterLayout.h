#pragma once

#include "shared/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The twenty host parameters, in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
