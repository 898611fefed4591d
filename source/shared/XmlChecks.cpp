/*
 * Screens XML text from outside before the lenient framework reader sees it. isSafeXmlText cuts
 * the text at its first zero byte. It then needs strict UTF-8, no processing instruction after the
 * declaration, and an expat parse that finds no document type and nests no deeper than the limit.
 * strictXmlDepth shares a DepthCount with expat's callbacks, which track the current and deepest
 * element level. xmlTextOfStateBlock picks the XML bytes out of a saved-state block, so that they
 * can be checked first.
 */
#include "XmlChecks.h"

#include <juce_core/juce_core.h>

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

bool isUtf8Text (const char* text, std::size_t numBytes)
{
    // Strict: continuation bytes are 10xxxxxx, no overlong forms, no
    // surrogates, nothing above U+10FFFF. (The framework's own check looks
    // at lead bytes only.)
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    // The loop stops at a zero byte, where the framework's reader stops too.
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

        // 0x80–0xbf are continuation bytes and 0xc0–0xc1 only begin overlong forms, so both are
        // left out. Leads above 0xf4 would pass U+10FFFF.
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            codePoint = lead & 0x07u;
        }
        else
            return false;

        // The lead and its extra bytes must all fit. With numBytes 3, a three-byte lead at i = 1
        // leaves 2 bytes, 2 <= 2, so the text is rejected.
        if (numBytes - i <= (std::size_t) extra)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + (std::size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Two-byte forms need no check, since lead 0xc2 already gives 0x80. Three-byte values
        // below 0x800 are overlong, and 0xd800–0xdfff are surrogates.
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

    // Only a declaration at the start, after whitespace, is skipped. If its "?>" is missing, the
    // search starts at the end and finds nothing.
    if (start != std::string_view::npos && whole.substr (start, 5) == "<?xml")
    {
        const auto end = whole.find ("?>", start);
        from = end == std::string_view::npos ? whole.size() : end + 2;
    }

    return whole.find ("<?", from) != std::string_view::npos;
}

namespace
{
struct DepthCount
{
    XML_Parser parser;
    int depth = 0, deepest = 0;
    bool hasDocumentType = false;
};

void XMLCALL onStart (void* data, const XML_Char*, const XML_Char**)
{
    auto& count = *static_cast<DepthCount*> (data);
    // The depth is counted up before it is compared, so a single root element gives a deepest
    // level of 1.
    count.deepest = std::max (count.deepest, ++count.depth);
}

void XMLCALL onEnd (void* data, const XML_Char*)
{
    --static_cast<DepthCount*> (data)->depth;
}

void XMLCALL onDocumentType (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto& count = *static_cast<DepthCount*> (data);
    count.hasDocumentType = true;
    // The parse ends at the document type, and the flag turns the result into -1 whatever the
    // status.
    XML_StopParser (count.parser, XML_FALSE);
}
}  // namespace

int strictXmlDepth (std::string_view text)
{
    // XML_Parse takes its length as an int.
    if (text.size() > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    // The encoding is fixed: the framework reads every text as UTF-8,
    // whatever its declaration says.
    const auto parser = XML_ParserCreate ("UTF-8");

    if (parser == nullptr)
        return -1;

    DepthCount count { parser };
    XML_SetUserData (parser, &count);
    XML_SetElementHandler (parser, onStart, onEnd);
    XML_SetStartDoctypeDeclHandler (parser, onDocumentType);

    const auto status = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE);
    XML_ParserFree (parser);

    return status == XML_STATUS_OK && ! count.hasDocumentType ? count.deepest : -1;
}

bool isSafeXmlText (std::string_view text, int maxDepth)
{
    if (text.empty())
        return false;

    // Only the bytes before the first zero byte are checked, since those are all the framework
    // reads.
    const auto untilZero = text.substr (0, ::strnlen (text.data(), text.size()));

    if (! isUtf8Text (untilZero.data(), untilZero.size())
        || hasProcessingInstructionAfterDeclaration (untilZero.data(), untilZero.size()))
        return false;

    const auto depth = strictXmlDepth (untilZero);
    return depth >= 0 && depth <= maxDepth;
}

std::string_view xmlTextOfStateBlock (const void* data, int sizeInBytes)
{
    // A block needs its 8-byte header and at least one byte of text.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    std::uint32_t magic = 0, length = 0;
    std::memcpy (&magic, bytes, 4);
    std::memcpy (&length, bytes + 4, 4);

    // The framework's magic number for XML in a binary block.
    if (juce::ByteOrder::swapIfBigEndian (magic) != 0x21324356u)
        return {};

    // The field is read as a signed count: zero or "negative" means no text.
    const auto signedLength = (std::int32_t) juce::ByteOrder::swapIfBigEndian (length);

    if (signedLength <= 0)
        return {};

    // The length is capped by what the block holds: a 100-byte block whose field says 500 gives 92
    // bytes.
    return { bytes + 8, (std::size_t) std::min (signedLength, sizeInBytes - 8) };
}
