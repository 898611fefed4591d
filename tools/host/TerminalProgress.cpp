/*
 * Draws a progress bar on standard error, moving back to the line's start with a carriage return
 * on each redraw, and only when standard error is a terminal. update redraws only when the whole
 * percentage changes. The destructor ends the line once anything has been drawn.
 */
#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace host
{
namespace
{
juce::String clock (double seconds)
{
    // Negative times show as 0:00; 75.9 s truncates to 75 and reads "1:15".
    const auto whole = juce::jmax (0, static_cast<int> (seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
}  // namespace

TerminalProgress::TerminalProgress (juce::String labelToShow, double totalSeconds)
    : label (std::move (labelToShow)), total (totalSeconds), enabled (isatty (STDERR_FILENO) != 0)
{
}

TerminalProgress::~TerminalProgress()
{
    if (enabled && lastPercent >= 0)
        std::fputs ("\n", stderr);
}

void TerminalProgress::update (double doneSeconds)
{
    if (! enabled || total <= 0)
        return;

    const auto percent = static_cast<int> (100.0 * juce::jlimit (0.0, 1.0, doneSeconds / total));
    // The percentage is truncated, so a long run redraws at most 101 times.
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    std::fprintf (stderr, "\r%s %s", label.toRawUTF8(), line (doneSeconds, total, 30).toRawUTF8());
    std::fflush (stderr);
}

juce::String TerminalProgress::line (double doneSeconds, double totalSeconds, int width)
{
    const auto fraction = totalSeconds > 0 ? juce::jlimit (0.0, 1.0, doneSeconds / totalSeconds) : 1.0;
    // Rounds to the nearest cell: half done on a 30-wide bar fills 15 cells, and 0.49 fills 15
    // too.
    const auto filled = static_cast<int> (fraction * width + 0.5);
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled) + "] "
        + juce::String (static_cast<int> (fraction * 100.0)).paddedLeft (' ', 3) + "%  "
        + clock (doneSeconds) + " / " + clock (totalSeconds);
}
}  // namespace host
