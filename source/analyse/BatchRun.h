#pragma once

#include "report/Measurement.h"
#include "report/Target.h"

#include <functional>
#include <string>
#include <vector>

namespace analyse
{
struct FileResult
{
    report::Measurement measurement;
    report::Verdict verdict;
};

struct BatchOptions
{
    report::Target target;
    int jobs = 1;
    std::vector<std::string> plotPaths;  // one per file when plotting, else empty
    bool darkPlots = false;
    int threadsPerFile = 1;  // set by runBatch: the jobs there are for each file (MeasureOptions::threads)
};

// Measures the files on `jobs` threads at once and hands each result to
// `report` on the calling thread, in the order of the files, as soon as it
// and every result before it are ready. A progress bar shows on a terminal.
void runBatch (const std::vector<std::string>& files, const BatchOptions& options, const std::function<void (const FileResult&)>& report);

// Plot file names in the folder, one per file: the file's name with ".png"
// added, numbered when two files share a name.
std::vector<std::string> plotPathsFor (const std::vector<std::string>& files, const std::string& folder);
}  // namespace analyse
