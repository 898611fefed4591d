/*
 * Splits a saved state block into the processor's part and the wrapper's trailer, and checks each
 * one. The XML text is parsed with expat to collect the root tag and the root's children that
 * carry an id. Checks run in order, and problem keeps only the first failure. The trailer is
 * checked only when the text parsed, but both parts are kept once the framing is valid.
 */
#include "SavedState.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace plain_host
{
// Byte 0 is the least significant. Bytes 01 02 read with numBytes 2 give 0x0201.
std::uint64_t readLittleEndian (const std::uint8_t* bytes, int numBytes)
{
    std::uint64_t value = 0;

    for (auto i = numBytes; --i >= 0;)
        value = (value << 8) | bytes[i];

    return value;
}

void writeLittleEndian (std::uint8_t* bytes, std::uint64_t value, int numBytes)
{
    for (auto i = 0; i < numBytes; ++i, value >>= 8)
        bytes[i] = (std::uint8_t) (value & 0xff);
}

// The first match wins. An absent id gives an empty string.
std::string SavedState::valueOf (const std::string& id) const
{
    for (const auto& [childId, value] : params)
        if (childId == id)
            return value;

    return {};
}

namespace
{
struct XmlCollector
{
    SavedState& state;
    int depth = 0;
};

// Depth 0 is the root and depth 1 its children. Deeper elements only change the depth. A child
// with an id but no value is stored with an empty value.
void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& collector = *static_cast<XmlCollector*> (userData);

    if (collector.depth == 0)
        collector.state.rootTag = name;
    else if (collector.depth == 1)
    {
        std::optional<std::string> id;
        std::string value;

        for (auto* a = attributes; *a != nullptr; a += 2)
        {
            if (std::strcmp (a[0], "id") == 0)
                id = a[1];
            else if (std::strcmp (a[0], "value") == 0)
                value = a[1];
        }

        if (id.has_value())
            collector.state.params.emplace_back (*id, value);
    }

    ++collector.depth;
}

void XMLCALL endElement (void* userData, const XML_Char*)
{
    --static_cast<XmlCollector*> (userData)->depth;
}

std::string parseXml (const std::string& text, SavedState& state)
{
    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"), XML_ParserFree);
    XmlCollector collector { state };

    XML_SetUserData (parser.get(), &collector);
    XML_SetElementHandler (parser.get(), startElement, endElement);

    // The whole text is parsed in one final call.
    if (XML_Parse (parser.get(), text.data(), (int) text.size(), XML_TRUE) != XML_STATUS_OK)
    {
        // The byte index can be negative, so it is clamped to 0. The snippet holds up to 40 bytes,
        // starting 20 before the error.
        const auto at = (std::size_t) std::max (0L, (long) XML_GetCurrentByteIndex (parser.get()));
        return std::string ("XML error: ") + XML_ErrorString (XML_GetErrorCode (parser.get())) + " at \""
            + text.substr (at > 20 ? at - 20 : 0, 40) + "\"";
    }

    return {};
}

std::string checkTrailer (const std::vector<std::uint8_t>& trailer)
{
    // 8 + 8 + 15 = 31 bytes. A 40-byte trailer therefore holds 9 bytes of private data, and its
    // length field must read 9.
    constexpr auto fixedSize = 8 + 8 + kTrailerIdentifierSize;

    if (trailer.size() < fixedSize)
        return "trailer too short";

    if (readLittleEndian (trailer.data(), 8) != 0)
        return "trailer does not start with its zero marker";

    const auto* end = trailer.data() + trailer.size();

    if (std::memcmp (end - kTrailerIdentifierSize, kTrailerIdentifier, kTrailerIdentifierSize) != 0)
        return "trailer lacks its identifier";

    // The length field sits directly before the identifier.
    if (readLittleEndian (end - kTrailerIdentifierSize - 8, 8) != trailer.size() - fixedSize)
        return "trailer length does not match its private data";

    return {};
}
}  // namespace

SavedState readSavedState (const std::vector<std::uint8_t>& block)
{
    SavedState state;

    // 9 bytes is the least that can hold the magic, the length and the zero byte.
    if (block.size() < 9 || readLittleEndian (block.data(), 4) != 0x21324356)
    {
        state.problem = "no state magic";
        return state;
    }

    const auto textLength = readLittleEndian (block.data() + 4, 4);

    // For a textLength of 100, the zero must be at index 108, and the processor part is 109 bytes
    // long.
    if (textLength < 1 || 8 + textLength + 1 > block.size() || block[8 + textLength] != 0)
    {
        state.problem = "text length does not frame a zero-terminated text";
        return state;
    }

    const auto processorSize = (std::size_t) (8 + textLength + 1);
    state.processorPart.assign (block.begin(), block.begin() + (std::ptrdiff_t) processorSize);
    state.trailer.assign (block.begin() + (std::ptrdiff_t) processorSize, block.end());

    const std::string text (block.begin() + 8, block.begin() + 8 + (std::ptrdiff_t) textLength);

    if (text.find ('\0') != std::string::npos)
        state.problem = "text holds a zero byte";
    else if (auto problem = parseXml (text, state); ! problem.empty())
        state.problem = problem;
    else
        state.problem = checkTrailer (state.trailer);

    return state;
}
}  // namespace plain_host
