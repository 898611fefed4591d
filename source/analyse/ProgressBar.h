#pragma once

#include <string>

namespace analyse
{
// A one-line progress bar on standard error, redrawn in place; draws nothing
// when standard error is not a terminal, so that logs and pipes stay clean.
class ProgressBar
{
public:
    ProgressBar();

    // done of total files (fractions for files under way).
    void show (double done, int total);

    // Takes the bar off its line, so that other output starts at column 0.
    void clear();

    // "[#######-------------]  35%  7/20 files" for a bar of the given width.
    static std::string line (double done, int total, int width);

private:
    bool enabled;
    bool drawn = false;
};
}  // namespace analyse
