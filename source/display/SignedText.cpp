/*
 * Writes readout numbers with fixed decimals through fixedDecimals, and negative ones with the
 * U+2212 minus sign.
 */
#include "SignedText.h"

#include "shared/DecimalText.h"

#include <cmath>

const juce::String kMinus = juce::String::fromUTF8 ("\xe2\x88\x92");

juce::String signedText (double value, bool plus)
{
    const auto rounded = std::round (value * 10.0) / 10.0;  // halves away from zero

    juce::String prefix;

    // The sign follows the rounded value: −0.04 rounds to −0.0, which is not below zero, so it
    // prints 0.0.
    if (rounded < 0.0)
        prefix = kMinus;
    else if (plus && rounded > 0.0)
        prefix = "+";

    return prefix + juce::String (fixedDecimals (std::abs (rounded), 1));
}

juce::String withMinusSign (const juce::String& text)
{
    return text.replace ("-", kMinus);
}

juce::String decimalText (double value, int decimals)
{
    return fixedDecimals (value, decimals);
}
