#pragma once

#include "Target.h"

#include <string>
#include <vector>

namespace analyse
{
enum class OutputFormat
{
    table,
    json,
    csv
};

struct AnalyseOptions
{
    std::vector<std::string> inputs;  // files and folders as given
    Target target = *namedTarget ("ebu-r128");
    OutputFormat format = OutputFormat::table;
    std::string plotFolder;  // empty: no plots
    bool darkPlots = false;
    int jobs = 0;  // 0: one per hardware thread
    bool help = false, version = false;
};

// Parses the arguments after the program's name. Returns an error text for
// the first argument it cannot use, or nothing.
std::string parseArguments (const std::vector<std::string>& args, AnalyseOptions& options);

// The --help text.
std::string helpText();
}  // namespace analyse
