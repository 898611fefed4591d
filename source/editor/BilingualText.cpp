/*
 * Packs a Spanish and an English text into one string around a control character and splits it
 * back; inCurrentLanguage instead picks one language when called.
 */
#include "BilingualText.h"

#include "look/LanguageChoice.h"

namespace editor
{
namespace
{
constexpr juce::juce_wchar kSeparator = 0x1f;
}

juce::String tip (const char* spanish, const char* english)
{
    return juce::String::fromUTF8 (spanish) + juce::String::charToString (kSeparator) + juce::String::fromUTF8 (english);
}

juce::String tip (const juce::String& spanish, const juce::String& english)
{
    return spanish + juce::String::charToString (kSeparator) + english;
}

juce::String tipInLanguage (const juce::String& bilingual, bool english)
{
    const auto split = bilingual.indexOfChar (kSeparator);

    if (split < 0)
        return bilingual;

    // With the separator at index 4, English starts at index 5 and Spanish is the first four
    // characters.
    return english ? bilingual.substring (split + 1) : bilingual.substring (0, split);
}

juce::String inCurrentLanguage (const char* spanish, const char* english)
{
    return juce::String::fromUTF8 (look::langEn() ? english : spanish);
}
}  // namespace editor
