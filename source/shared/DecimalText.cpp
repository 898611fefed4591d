#include "DecimalText.h"

#include <array>
#include <charconv>

namespace
{
template <typename... Format>
std::string charsOf (double value, Format... format)
{
    // The longest fixed text of a double is 309 digits before the point.
    std::array<char, 400> text {};
    const auto [end, error] = std::to_chars (text.data(), text.data() + text.size(), value, format...);
    return error == std::errc() ? std::string (text.data(), end) : std::string();
}
}  // namespace

std::string fixedDecimals (double value, int decimals)
{
    return charsOf (value == 0.0 ? 0.0 : value, std::chars_format::fixed, decimals);  // no "-0.0"
}

std::string shortestDecimal (double value)
{
    return charsOf (value == 0.0 ? 0.0 : value, std::chars_format::general, 6);
}

std::optional<double> parseDecimal (std::string_view text)
{
    while (! text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix (1);

    // from_chars takes no plus sign, strtod does: "+3" is a number a user types.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix (1);

    double value = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);

    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;

    return value;
}
