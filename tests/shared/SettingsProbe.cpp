// A separate process for the settings tests: every process reads the
// settings file at most once per key, so each scenario needs a fresh one.
//   velmora_settings_probe [set-theme N] [set-lang N] [set-scale N] [get] [get-scale] ...
// runs the commands in order; "get" prints "theme=T lang=L", "get-scale"
// prints "scale=S".
//   velmora_settings_probe locate-in-rounds N FOLDER
// asks N times where the settings file is (which moves a file found at the
// old place), for two probes racing: each round it prints "ready", waits,
// busy, until FOLDER/go-<round> exists (so that both start at the same
// moment), then prints the path.
#include "look/LanguageChoice.h"
#include "editor/WindowZoom.h"
#include "look/Palette.h"
#include "shared/SettingsLocation.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int locateInRounds (int rounds, const juce::File& folder)
{
    for (int round = 0; round < rounds; ++round)
    {
        std::cout << "ready" << std::endl;
        const auto go = folder.getChildFile ("go-" + juce::String (round));

        while (! go.exists())
        {
        }

        std::cout << settingsLocation().getFullPathName() << std::endl;
    }

    return 0;
}
}  // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (argc == 4 && juce::String (argv[1]) == "locate-in-rounds")
        return locateInRounds (juce::String (argv[2]).getIntValue(), juce::File (juce::String::fromUTF8 (argv[3])));

    for (int i = 1; i < argc; ++i)
    {
        const juce::String command (argv[i]);

        if (command == "get")
            std::cout << "theme=" << (look::lightTheme() ? 1 : 0) << " lang=" << (look::langEn() ? 1 : 0) << "\n";
        else if (command == "get-scale")
            std::cout << "scale=" << editor::windowZoomPercent() << "\n";
        else if (command == "set-scale" && i + 1 < argc)
            editor::setWindowZoomPercent (juce::String (argv[++i]).getIntValue());
        else if (command == "set-theme" && i + 1 < argc)
            look::setLightTheme (juce::String (argv[++i]).getIntValue() != 0);
        else if (command == "set-lang" && i + 1 < argc)
            look::setLangEn (juce::String (argv[++i]).getIntValue() != 0);
        else
            return 2;
    }

    return 0;
}
