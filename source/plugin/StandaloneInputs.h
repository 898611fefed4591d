#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The standalone program meters what the sound card gives: one input as
// mono, two as stereo, three to eight as that many discrete channels (each
// weighs 1.0 in the loudness, none is taken for an LFE: a card's inputs
// carry no loudspeaker roles), and of more than eight the first eight.
// Without inputs the processor keeps its stereo default.
juce::AudioChannelSet standaloneInputLayout (int deviceInputs);

// Lays the processor's input and output buses out for the device's active
// inputs (see standaloneInputLayout); false when the processor refuses the
// layout, which then stays as it was. Call it while the processor is not
// playing: it is prepared again for the new channels.
bool meterDeviceInputs (juce::AudioProcessor& processor, int deviceInputs);
