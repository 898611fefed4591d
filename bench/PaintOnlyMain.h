#pragma once

#include "look/LanguageChoice.h"
#include "editor/WindowZoom.h"
#include "look/Palette.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks in the dark theme, in English and with the
// window at 100 %, chosen for the process: the user's settings file is never
// read or written.
inline int runPaintingBenchmarks (int argc, char** argv)
{
    look::setLightThemeForThisProcess (false);
    look::setLangEnForThisProcess (true);
    editor::setWindowZoomPercentForThisProcess (100);

    const juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
