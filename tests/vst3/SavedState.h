#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plain_host
{
// A state block as the plug-in saves it through the VST3 interface: the
// processor's part (magic "VC2!", 32-bit text length, XML text, a zero byte)
// followed by the wrapper's trailer (8 zero bytes, its private data, the
// 64-bit length of that data and the text "JUCEPrivateData").
struct SavedState
{
    std::string problem;  // empty when the block is well formed
    std::vector<std::uint8_t> processorPart;
    std::vector<std::uint8_t> trailer;
    std::string rootTag;
    // Children of the root that carry an "id" ("PARAM" when the plug-in
    // wrote them; readers match by id alone): id, value.
    std::vector<std::pair<std::string, std::string>> params;

    bool wellFormed() const { return problem.empty(); }
    std::string valueOf (const std::string& id) const;  // of the first child with that id
};

SavedState readSavedState (const std::vector<std::uint8_t>& block);

inline constexpr char kTrailerIdentifier[] = "JUCEPrivateData";
inline constexpr std::size_t kTrailerIdentifierSize = sizeof (kTrailerIdentifier) - 1;

std::uint64_t readLittleEndian (const std::uint8_t* bytes, int numBytes);
void writeLittleEndian (std::uint8_t* bytes, std::uint64_t value, int numBytes);
}  // namespace plain_host
