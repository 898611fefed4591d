#pragma once

// How both readers (the editor, the miniature meter inside REAPER) read the
// host parameters: the same rules, so that both show the same thing.

#include "ViewState.h"
#include "shared/DeliveryTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A parameter's plain value rounded to the nearest integer: how every
    reader sees a choice, a switch or a whole-dB knob. */
int choiceOf (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId);

/** The custom delivery target's level in LUFS, unrounded (it moves in half
    LU). */
double customTargetOf (const juce::AudioProcessorValueTreeState& parameters);

/** The chosen delivery target, with the custom level for the custom one. */
delivery::Target deliveryTargetOf (const juce::AudioProcessorValueTreeState& parameters);

/** The texts of a choice parameter's choices, in index order: what its
    buttons say. Empty for any other parameter. */
juce::StringArray choiceTexts (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId);

/** The text of one choice of a choice parameter (empty out of range). */
juce::String choiceText (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId, int index);

/** A parameter's default, as a plain value (a knob's double-click returns to it). */
float defaultPlainValue (const juce::AudioProcessorValueTreeState& parameters, const char* parameterId);

/** True when a single dial is shown: in LUFS mode, with a mono input, or
    with the current mode's view set to mono on a stereo input (a surround
    input always shows its needle pair in VU and PPM modes). */
bool monoViewOf (const juce::AudioProcessorValueTreeState& parameters, int channelCount);

/** The settings a reader's ghosts and holds were made for, as the
    parameters and the metered channel count stand now; the needle pair
    counts on a surround bus only. */
ViewKey currentViewKey (const juce::AudioProcessorValueTreeState& parameters, int channelCount);

/** The dial scale (a display::DialScale) that a meter mode shows with its PPM
    type or, in LUFS mode, the loudness scale's (LoudnessDialMapping::dialScale). */
int dialScaleOf (int meter, int ppmType, int loudnessDialScale) noexcept;
