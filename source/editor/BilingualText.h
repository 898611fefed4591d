#pragma once

#include <juce_core/juce_core.h>

namespace editor
{
/** A tooltip in both languages: the Spanish text, U+001F, the English text.
    The tooltip window shows the half of the current language. */
juce::String tip (const char* spanish, const char* english);

/** The same, from texts already decoded (with a value in them). */
juce::String tip (const juce::String& spanish, const juce::String& english);

/** The half of a bilingual text for the given language; a text without the
    separator is the same in both. */
juce::String tipInLanguage (const juce::String& bilingual, bool english);

/** The current language's text of the two (UTF-8), for what holds one
    language at a time: the controls' titles, which screen readers read. */
juce::String inCurrentLanguage (const char* spanish, const char* english);
}  // namespace editor
