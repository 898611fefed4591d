#include "XmlNesting.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>

namespace
{
struct TagEnd
{
    std::size_t position;   // of the closing '>', or the end of the text
    bool closesItself;      // the tag ends in "/>"
};

// Scans an opening tag from the character after its '<'; quoted attribute
// values may hold '>' and '/'.
TagEnd findTagEnd (const char* text, std::size_t numBytes, std::size_t i)
{
    char quote = 0, lastOutsideQuotes = 0;

    for (; i < numBytes; ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return { i, lastOutsideQuotes == '/' };
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            lastOutsideQuotes = c;
    }

    return { numBytes, false };
}
} // namespace

int xmlNestingBound (const char* text, std::size_t numBytes)
{
    int depth = 0, deepest = 0;

    for (std::size_t i = 0; i < numBytes; ++i)
    {
        if (text[i] != '<' || i + 1 >= numBytes)
            continue;

        const auto next = text[i + 1];

        if (next == '/')
        {
            depth = std::max (0, depth - 1);
        }
        else if (next != '?' && next != '!')
        {
            const auto end = findTagEnd (text, numBytes, i + 1);

            if (! end.closesItself)
                deepest = std::max (deepest, ++depth);

            i = end.position;
        }
    }

    return deepest;
}

bool isUtf8Text (const char* text, std::size_t numBytes)
{
    return juce::CharPointer_UTF8::isValidString (text, (int) std::min<std::size_t> (numBytes, std::numeric_limits<int>::max()));
}
