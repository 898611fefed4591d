#pragma once

#include "Measurement.h"
#include "Target.h"

#include <string>

namespace report
{
// Writes a PNG of the file's momentary and short-term loudness over time,
// with the integrated value, the target band and marks where the true peak
// goes over the target's ceiling, in the meter's light (or dark) colours.
// Returns an error text, or nothing.
std::string writeLoudnessPlot (const Measurement& m, const Target& target, bool dark, const std::string& pngPath);
}  // namespace report
