/*
 * Byte-level checks run on state text before an XML parser sees it. They give an upper bound on
 * element nesting, validate UTF-8 strictly, and find a processing instruction after the optional
 * declaration. Each one is a single scan over raw bytes, with no tree built.
 */
#include "XmlNesting.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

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
    // Whitespace does not update lastOutsideQuotes, so "<a / >" still counts as closing itself.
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

    // An unterminated tag counts as an opening one, and the caller's loop ends because i becomes
    // numBytes.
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
            // Closing tags are not matched by name; a stray one never drives the depth below zero.
            depth = std::max (0, depth - 1);
        }
        else if (next != '?' && next != '!')
        {
            // '<?' and '<!' open no element and are passed over one character at a time.
            const auto end = findTagEnd (text, numBytes, i + 1);

            if (! end.closesItself)
                deepest = std::max (deepest, ++depth);

            // Resumes after the tag's '>', so a '<' inside a quoted attribute value is never taken
            // as markup.
            i = end.position;
        }
    }

    return deepest;
}

bool isUtf8Text (const char* text, std::size_t numBytes)
{
    // Strict: continuation bytes are 10xxxxxx, no overlong forms, no
    // surrogates, nothing above U+10FFFF. (The framework's own check looks
    // at lead bytes only.)
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    // A zero byte ends the check early, as it would end a C string.
    for (std::size_t i = 0; i < numBytes && bytes[i] != 0;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        std::uint32_t codePoint = 0;

        // 0xc0 and 0xc1 are left out because they could only encode values below 0x80, which would
        // be overlong.
        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; codePoint = lead & 0x1fu; }
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; codePoint = lead & 0x0fu; }
        else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; codePoint = lead & 0x07u; }
        else return false;

        // Refuses a sequence whose continuation bytes would run past numBytes.
        if (numBytes - i <= (std::size_t) extra)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + (std::size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Two-byte forms need no check here, because a lead of 0xc2 or above already yields at
        // least 0x80.
        if ((extra == 2 && (codePoint < 0x800 || (codePoint >= 0xd800 && codePoint <= 0xdfff)))
            || (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10ffff)))
            return false;

        i += (std::size_t) extra + 1;
    }

    return true;
}

bool hasProcessingInstructionAfterDeclaration (const char* text, std::size_t numBytes)
{
    const std::string_view whole (text, ::strnlen (text, numBytes));
    std::size_t from = 0;
    const auto start = whole.find_first_not_of (" \t\r\n");

    // Example: with "  <?xml version='1.0'?><?pi?>" the search starts after the declaration's
    // "?>", finds "<?pi", and returns true.
    if (start != std::string_view::npos && whole.substr (start, 5) == "<?xml")
    {
        const auto end = whole.find ("?>", start);
        from = end == std::string_view::npos ? whole.size() : end + 2;
    }

    return whole.find ("<?", from) != std::string_view::npos;
}
