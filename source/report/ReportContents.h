#pragma once

#include "Measurement.h"
#include "Target.h"

#include "dsp/LoudnessCurve.h"

#include <string>
#include <vector>

namespace report
{
// Everything a loudness report of a programme says: what was measured (with
// the curve its plot draws), the target and verdict, and what the picture
// adds beside the figures.
struct ReportContents
{
    Measurement measurement;
    Target target;
    Verdict verdict;

    // The programme a point per second, oldest first, for the curve's CSV.
    std::vector<LoudnessCurve::Point> seconds;
    // The programme ran longer than the points held: the curve stops at the
    // last of them, the figures cover the whole programme.
    bool curveCut = false;

    std::string takenAt;        // local date and time, "2026-12-14 17:05:32"
    std::string channelLayout;  // "2 channels: L R"
    std::string version;        // Velmora's
    bool english = true;        // the language of the picture and of its errors
};

// "1 channel: M", "6 channels: L R C LFE Ls Rs" (Spanish: "canal", "canales").
std::string channelLayoutText (const std::vector<std::string>& labels, bool english);
}  // namespace report
