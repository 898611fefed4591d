#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace plain_host
{
// 60 bytes found by a host-side fuzz: no state of the processor's own, then a
// wrapper trailer whose 64-bit length (0x8c000000001d) points far outside the
// block. An unguarded VST3 wrapper subtracts that length from the block size
// and reads wild memory.
inline constexpr std::string_view kDamagedTrailerLengthHex = "0000009a000000004a554345507269766174654461fd610001014279709073730001"
                                                             "a603001d000000008c00004a5543455072697661746544617461";

inline std::vector<std::uint8_t> bytesFromHex (std::string_view hex)
{
    const auto nibble = [] (char c) { return (std::uint8_t) (c <= '9' ? c - '0' : c - 'a' + 10); };
    std::vector<std::uint8_t> bytes;

    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back ((std::uint8_t) (nibble (hex[i]) << 4 | nibble (hex[i + 1])));

    return bytes;
}
}  // namespace plain_host
