// velmora-analyse: the loudness of audio files, measured by the meter's own
// engine, checked against a delivery target; see --help and the man page.
#include "AnalyseOptions.h"
#include "BatchRun.h"
#include "InputFiles.h"
#include "report/ReportWriters.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <iostream>
#include <thread>

namespace
{
// Exit codes: 0 when every file passes, 1 when a measured file misses the target, 2 for a usage
// error or an unreadable file.
constexpr int kExitPass = 0, kExitFail = 1, kExitUnreadable = 2;

int usageError (const std::string& why)
{
    std::cerr << "velmora-analyse: " << why << "\nTry velmora-analyse --help.\n";
    return kExitUnreadable;
}

int run (const analyse::AnalyseOptions& options)
{
    // Folders in the inputs are expanded into their audio files; an empty result is a usage error.
    const auto files = analyse::expandInputs (options.inputs);

    if (files.empty())
        return usageError ("no audio files in the folders given");

    analyse::BatchOptions batch;
    batch.target = options.target;
    // A jobs value of zero or less means one job per hardware thread; hardware_concurrency may
    // report 0, so at least one job runs.
    batch.jobs = options.jobs > 0 ? options.jobs : (int) std::max (1u, std::thread::hardware_concurrency());
    batch.darkPlots = options.darkPlots;

    if (! options.plotFolder.empty())
    {
        // The error code is not read; the is_directory check below decides, so a folder that
        // already exists is accepted.
        std::error_code ec;
        std::filesystem::create_directories (options.plotFolder, ec);

        if (! std::filesystem::is_directory (options.plotFolder))
            return usageError ("cannot make the folder " + options.plotFolder + " for the plots");

        batch.plotPaths = analyse::plotPathsFor (files, options.plotFolder);
    }

    auto writer = report::makeReportWriter (options.format, std::cout);
    auto status = kExitPass;
    writer->begin (options.target);

    // An unreadable file sets status 2, and a failed verdict can only turn a pass into 1, so 2
    // outranks 1 in whatever order the files come.
    analyse::runBatch (files, batch, [&] (const analyse::FileResult& r) {
        const auto& m = r.measurement;

        if (! m.measured())
        {
            std::cerr << "velmora-analyse: " << m.file << ": " << m.error << "\n";
            status = kExitUnreadable;
        }
        else if (! r.verdict.pass && status == kExitPass)
            status = kExitFail;

        // Each result reaches the writer, unreadable ones too.
        writer->add (m, r.verdict);
    });

    writer->end();
    return status;
}
}  // namespace

int main (int argc, char* argv[])
{
    const std::vector<std::string> args (argv + 1, argv + argc);
    analyse::AnalyseOptions options;

    if (const auto error = analyse::parseArguments (args, options); ! error.empty())
        return usageError (error);

    if (options.help)
    {
        std::cout << analyse::helpText();
        return kExitPass;
    }

    if (options.version)
    {
        std::cout << "velmora-analyse " << VELMORA_VERSION << "\n";
        return kExitPass;
    }

    // The plots are painted with the framework's graphics, which want it set up.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;

    // The framework is set up only when plots are asked for, and stays up until run returns.
    if (! options.plotFolder.empty())
        framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

    return run (options);
}
