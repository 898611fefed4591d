#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A number as a user types it into a text box or a host's generic editor:
    an optional sign (+, - or the minus sign U+2212), digits with at most one
    decimal point or decimal comma ("−20,5" as "-20.5"), and optionally the
    unit after it ("-20.5 LUFS", in any case); spaces around are ignored.
    Nothing for anything else, so that the caller keeps the value it had. */
std::optional<double> typedNumber (const juce::String& text, const juce::String& unit);
