#pragma once

#include "report/ReportWriters.h"
#include "report/Target.h"

#include <string>
#include <vector>

namespace analyse
{
struct AnalyseOptions
{
    std::vector<std::string> inputs;  // files and folders as given
    report::Target target = *report::namedTarget ("ebu-r128");
    report::OutputFormat format = report::OutputFormat::table;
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
