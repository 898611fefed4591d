/*
 * Decides whether a measurement's loudness or peaks reached the top of the meter's range, and
 * words such readings for the table and for the lists of JSON and CSV field names. The peak test
 * turns the dB top into a linear factor once. The integrated value is judged by the momentary
 * maximum, because blocks past the top were counted at the top.
 */
#include "ReadingRange.h"

#include "shared/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace report
{
namespace
{
std::string wholeNumber (double value)
{
    // Truncates toward zero, so the top of +10 LUFS prints as "10" and +60 dB as "60".
    return std::to_string ((int) value);
}
}  // namespace

bool loudnessBeyondRange (double lufs) noexcept
{
    return lufs >= kLoudnessTop;
}

bool peakBeyondRange (double linear) noexcept
{
    // 10^(60/20) = 1000, worked out on the first call only; a peak of exactly 1000 times full
    // scale already counts as beyond.
    static const auto top = std::pow (10.0, kPeakTop / 20.0);
    return linear >= top;
}

bool integratedBeyondRange (const Measurement& m) noexcept
{
    // The integrated value itself is not compared: once any momentary block reached the top, the
    // integrated value is no longer exact.
    return loudnessBeyondRange (m.momentaryMax);
}

bool anyLoudnessBeyondRange (const Measurement& m) noexcept
{
    return integratedBeyondRange (m) || loudnessBeyondRange (m.shortTermMax);
}

std::string loudnessBeyondRangeText (double lufs)
{
    // The histograms' top bin, 0.1 LU wide, holds everything from there up.
    if (lufs >= kLoudnessTop - 0.1)
        return "> +" + wholeNumber (kLoudnessTop);

    return ">= " + fixedDecimals (lufs, 1);
}

std::string peakBeyondRangeText()
{
    return "> +" + wholeNumber (kPeakTop);
}

std::vector<std::string> readingsBeyondRange (const Measurement& m)
{
    const auto anyPeak = [] (const std::vector<double>& peaks) { return std::any_of (peaks.begin(), peaks.end(), peakBeyondRange); };
    std::vector<std::string> names;

    // The order of these pairs is the order of the names returned; a momentary maximum at the top
    // puts both "integrated_lufs" and "momentary_max_lufs" in the list.
    for (const auto& [beyond, name] : { std::pair { integratedBeyondRange (m), "integrated_lufs" },
                                        std::pair { loudnessBeyondRange (m.momentaryMax), "momentary_max_lufs" },
                                        std::pair { loudnessBeyondRange (m.shortTermMax), "short_term_max_lufs" },
                                        std::pair { anyPeak (m.truePeak), "true_peak_dbtp" },
                                        std::pair { anyPeak (m.samplePeak), "sample_peak_dbfs" } })
        if (beyond)
            names.push_back (name);

    return names;
}
}  // namespace report
