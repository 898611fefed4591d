#pragma once

#include "Measurement.h"

#include <string>
#include <vector>

namespace report
{
// The top of the meter's range. The engine's loudness histograms end at
// +10 LUFS: a 400 ms block at or above it is counted at the top. A peak a
// thousand times full scale (+60 dB) comes from a damaged file, not from
// audio (a 1e30 sample reads +600).
constexpr double kLoudnessTop = 10.0;  // LUFS
constexpr double kPeakTop = 60.0;      // dBFS, dBTP

bool loudnessBeyondRange (double lufs) noexcept;
bool peakBeyondRange (double linear) noexcept;

// Once a momentary loudness reached the top, blocks beyond it were counted
// at the top, and the integrated value is only a lower bound of the true one.
bool integratedBeyondRange (const Measurement& m) noexcept;

// Whether any loudness of m (the integrated value or a maximum) is beyond the range.
bool anyLoudnessBeyondRange (const Measurement& m) noexcept;

// A loudness beyond the range as the table writes it: "> +10", or, for an
// integrated value that is only a lower bound below the top, ">= -20.7".
std::string loudnessBeyondRangeText (double lufs);

// A peak beyond the range as the table writes it: "> +60".
std::string peakBeyondRangeText();

// The readings of m beyond the range, by the names of their JSON fields
// ("integrated_lufs", "true_peak_dbtp", ...), in the order of the report.
std::vector<std::string> readingsBeyondRange (const Measurement& m);
}  // namespace report
