#pragma once

#include "LoudnessNeedles.h"
#include "LoudnessDialMapping.h"
#include "ViewState.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameters one frame of a reader shows, read once at its start and
    handed down to everything the frame derives from them, so that a frame
    never mixes two settings of a parameter that moves meanwhile. */
struct FrameSettings
{
    ViewKey key;                     // what the ghosts and holds are for (currentViewKey)
    int meterPair = kPairFront;      // the needle pair chosen ("meter_pair"), whatever the bus
    LoudnessDialMapping loudness;    // the loudness scale, unit and target
    LoudnessNeedleSwitches needles;  // which loudness needles are on
};

/** The settings as the parameters and the metered channel count stand now. */
FrameSettings frameSettingsOf (const juce::AudioProcessorValueTreeState& parameters, int channelCount);
