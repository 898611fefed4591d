#pragma once

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// Runs the registered benchmarks with HOME in a fresh temporary folder: the
// theme and language are read from the per-user settings file, and the
// user's own must stay out of it.
inline int runBenchmarksWithTemporaryHome (int argc, char** argv)
{
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    const auto* home = ::mkdtemp (pattern);

    if (home == nullptr || ::setenv ("HOME", home, 1) != 0)
        return 1;

    {
        const juce::ScopedJuceInitialiser_GUI juceInit;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    std::filesystem::remove_all (home);
    return 0;
}
