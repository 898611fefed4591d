#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>

namespace testing_support
{
// A saved-state block around the given XML text: magic, length (the real one
// unless overridden), text and the closing zero byte.
inline juce::MemoryBlock stateBlock (const juce::String& xmlText,
                                     std::optional<std::uint32_t> lengthField = {},
                                     std::uint32_t magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    const auto text = xmlText.toRawUTF8();
    const auto length = (std::uint32_t) std::strlen (text);
    out.writeInt ((int) lengthField.value_or (length));
    out.write (text, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::String stateXml (const juce::String& root, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + children + "</" + root + ">";
}

inline juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}
}  // namespace testing_support
