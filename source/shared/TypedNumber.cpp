/*
 * Reads a typed number: the trimmed text loses its trailing unit, and each character is copied
 * into ASCII with a decimal point for juce::String to parse. Any other character gives nothing.
 */
#include "TypedNumber.h"

namespace
{
constexpr juce::juce_wchar kMinusSign = 0x2212;

// The text without the unit at its end, if it ends with it.
juce::String withoutUnit (const juce::String& text, const juce::String& unit)
{
    if (unit.isEmpty() || ! text.endsWithIgnoreCase (unit))
        return text;

    return text.dropLastCharacters (unit.length()).trimEnd();
}
}  // namespace

std::optional<double> typedNumber (const juce::String& text, const juce::String& unit)
{
    const auto number = withoutUnit (text.trim(), unit);
    juce::String plain;  // ASCII, with a decimal point
    auto digits = 0, points = 0;

    for (int i = 0; i < number.length(); ++i)
    {
        const auto c = number[i];

        if (i == 0 && (c == '+' || c == '-' || c == kMinusSign))
            plain << (c == '+' ? "" : "-");
        else if (c >= '0' && c <= '9')
        {
            plain << juce::String::charToString (c);
            ++digits;
        }
        else if ((c == '.' || c == ',') && points++ == 0)
            plain << ".";
        else
            return std::nullopt;
    }

    // A lone sign or point, such as "-" or ".", has no digits and gives nothing.
    if (digits == 0)
        return std::nullopt;

    return plain.getDoubleValue();
}
