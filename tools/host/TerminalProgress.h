#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// A one-line progress bar on the terminal (standard error), redrawn in place.
// Draws nothing when standard error is not a terminal, so logs stay clean.
class TerminalProgress
{
public:
    TerminalProgress (juce::String label, double totalSeconds);
    ~TerminalProgress();

    void update (double doneSeconds);

    // "[#####-----]  50%  0:10 / 0:20" for a bar of the given width.
    static juce::String line (double doneSeconds, double totalSeconds, int width);

private:
    juce::String label;
    double total;
    bool enabled;
    int lastPercent = -1;
};
}  // namespace host
