#pragma once

#include <juce_core/juce_core.h>

/** The minus sign U+2212, used for every negative number and scale label. */
extern const juce::String kMinus;

/** A readout number with one decimal: "−12.3", "0.0", and "+0.1" when plus is
    set. Anything that rounds to zero prints 0.0 without a sign. */
juce::String signedText (double value, bool plus);

/** `value` with `decimals` decimals, as every number is written (fixedDecimals):
    "-12.5", "0.0"; the same in any locale. */
juce::String decimalText (double value, int decimals);

/** The text with every ASCII hyphen-minus replaced by kMinus. */
juce::String withMinusSign (const juce::String& text);
