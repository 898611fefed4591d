/*
 * Repairs a restored parameter tree. Names or text that XML cannot hold are removed at every
 * depth, and repeated properties shrink to one. Current parameter values are written back into the
 * children, and overlong exponents are cut before a number is parsed.
 */
#include "StateTreeRepair.h"

#include <limits>
#include <set>

namespace
{
// The characters XML 1.0 allows in text; a writer escapes markup characters,
// but no escape makes the others legal.
bool isXmlCharacter (juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd
        || (c >= 0x20 && c <= 0xd7ff)
        || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

bool isXmlText (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! isXmlCharacter (p.getAndAdvance()))
            return false;

    return true;
}

// A name is written out byte for byte, so it must also be valid UTF-8: a
// stray byte would otherwise decode as some other, permitted character.
bool isXmlName (const juce::String& name)
{
    return juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), std::numeric_limits<int>::max())
        && juce::XmlElement::isValidXmlName (name);
}
}  // namespace

void dropWhatXmlCannotCarry (juce::ValueTree& tree)
{
    // Counts down so that removing property i leaves the indices still to visit unchanged.
    for (auto i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);

        if (! isXmlName (name.toString()) || ! isXmlText (tree.getProperty (name).toString()))
            tree.removeProperty (name, nullptr);
    }

    // A child with a valid type is cleaned in turn; one with an invalid type is removed together
    // with its subtree.
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);

        if (isXmlName (child.getType().toString()))
            dropWhatXmlCannotCarry (child);
        else
            tree.removeChild (i, nullptr);
    }
}

void keepFirstOfRepeatedProperties (juce::ValueTree& tree)
{
    std::set<juce::String> seen, repeated;

    for (auto i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i).toString();

        // A name seen before is recorded once in repeated, however often it recurs.
        if (! seen.insert (name).second)
            repeated.insert (name);
    }

    for (const auto& name : repeated)
    {
        const juce::Identifier key (name);
        // Read before the loop removes every copy of the name; setProperty then adds back a single
        // one holding this value.
        const auto first = tree.getProperty (key);

        while (tree.hasProperty (key))
            tree.removeProperty (key, nullptr);

        tree.setProperty (key, first, nullptr);
    }

    for (auto child : tree)
        keepFirstOfRepeatedProperties (child);
}

void writeCurrentValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    // Only direct children are visited; a child whose id names no parameter is left as it is.
    for (auto child : tree)
        if (const auto* value = parameters.getRawParameterValue (child.getProperty (idKey).toString()))
            child.setProperty (valueKey, value->load(), nullptr);
}

double readNumber (const juce::var& value)
{
    // Numbers and other non-string values convert directly; only text can carry an overlong
    // exponent.
    if (! value.isString())
        return (double) value;

    auto text = value.toString();
    const auto isDigit = [&text] (int i) { return i < text.length() && juce::CharacterFunctions::isDigit (text[i]); };

    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;

        auto start = i + 1;
        if (start < text.length() && (text[start] == '+' || text[start] == '-'))
            ++start;

        auto firstSignificant = start;
        // Leading zeros are skipped, so "1e0000001" is left alone: only significant digits count
        // toward the limit.
        while (isDigit (firstSignificant) && text[firstSignificant] == '0')
            ++firstSignificant;

        auto end = firstSignificant;
        while (isDigit (end))
            ++end;

        // Example: "1e-1234567" has seven significant exponent digits, so the digits after the
        // sign become "999999", giving "1e-999999", which reads as zero.
        if (end - firstSignificant > 6)
            text = text.replaceSection (start, end - start, "999999");
    }

    return text.getDoubleValue();
}
