/*
 * Draws a one-line bar on standard error only when it is a terminal, redrawing it in place after a
 * carriage return; clear erases it only after show has drawn.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace analyse
{
ProgressBar::ProgressBar() : enabled (isatty (STDERR_FILENO) != 0) {}

void ProgressBar::show (double done, int total)
{
    if (! enabled)
        return;

    std::fprintf (stderr, "\r%s", line (done, total, 30).c_str());
    std::fflush (stderr);
    drawn = true;
}

void ProgressBar::clear()
{
    if (! drawn)
        return;

    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    drawn = false;
}

std::string ProgressBar::line (double done, int total, int width)
{
    // With no files the bar is full; done 5 of total 20 at width 30 gives 0.25, 8 filled, 25%.
    const auto fraction = total > 0 ? std::clamp (done / total, 0.0, 1.0) : 1.0;
    const auto filled = (int) (fraction * width + 0.5);
    char tail[64];
    std::snprintf (tail, sizeof (tail), "] %3d%%  %d/%d files", (int) (fraction * 100.0), (int) done, total);
    std::string bar (1, '[');
    bar.append ((size_t) filled, '#').append ((size_t) (width - filled), '-').append (tail);
    return bar;
}
}  // namespace analyse
