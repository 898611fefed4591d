#pragma once

#include "PlotLayout.h"
#include "ReportContents.h"

#include <juce_graphics/juce_graphics.h>

namespace look
{
struct Palette;
}

namespace report
{
// The picture of a report: the programme's loudness plot and, beside it, the
// figures, the target and verdict with its reasons, the date and time, the
// sample rate and channel layout and Velmora's version, in the palette's
// colours and the report's language.
struct ReportPicture
{
    static constexpr int kPanelWidth = 440;  // the figures' column, right of the plot
    static constexpr int kWidth = PlotLayout::kWidth + kPanelWidth, kHeight = PlotLayout::kHeight;
};

// Draws on the calling thread, one picture at a time in the process
// (PlotDrawing).
juce::Image drawReportPicture (const ReportContents&, const look::Palette&);
}  // namespace report
