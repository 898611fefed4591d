#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one way the project writes and reads numbers with decimals, for files,
// pictures, tables and the window alike. It reads no locale: a host that set
// its process to a decimal-comma locale (as Qt and GTK applications do at
// start) or grouped digits with std::locale::global changes nothing here.

// `value` with `decimals` decimals, as printf's "%.*f" writes it in the "C"
// locale: "-23.00", "48000", "inf". A zero, either sign, reads as "0.00".
std::string fixedDecimals (double value, int decimals);

// `value` as printf's "%g" writes it in the "C" locale: "-23", "0.5", "1e+06".
std::string shortestDecimal (double value);

// A text that is a number in the "C" form ("-23", "+0.5", "1e-3", "inf"),
// after any leading spaces, as strtod reads it in the "C" locale; nothing
// when anything else follows it or there is none.
std::optional<double> parseDecimal (std::string_view text);
