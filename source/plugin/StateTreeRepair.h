#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Repairs of the parameter tree where it meets saved state.

// Drops from a restored tree every element and attribute that XML cannot
// carry: a name that is no XML name, or text with a character outside XML's
// range. The framework's XML reader lets such names through from a damaged
// block and its writer passes them on, so every later save would be
// ill-formed.
void dropWhatXmlCannotCarry (juce::ValueTree& tree);

// Leaves one property per name everywhere in a restored tree, the first. The
// framework's XML reader keeps an attribute given twice (value="1" value="2",
// or value and base64:value) as two properties of one name: the parameter
// takes the first, but the XML writer keeps the last, so the next save would
// hold another value than the parameter has.
void keepFirstOfRepeatedProperties (juce::ValueTree& tree);

// Writes every parameter's current plain value into each child that names it.
// The framework writes a value into the tree only when the parameter changes,
// so after a restore the tree can still hold what the block said (a number
// out of range, text that is no number, the same id twice) instead of the
// value the parameter took.
void writeCurrentValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

// The number a restored "value" holds, read as the framework reads it, but
// safely: its reader counts exponent digits in an int, which a long run of
// them overflows (undefined behaviour). A run longer than any double needs is
// cut to six nines first, which reads the same (infinity or zero).
double readNumber (const juce::var& value);
