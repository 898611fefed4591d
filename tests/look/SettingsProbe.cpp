// A separate process for the settings tests: every process reads the
// settings file at most once per key, so each scenario needs a fresh one.
//   velmora_settings_probe [set-theme N] [set-lang N] [set-scale N] [get] [get-scale] ...
// runs the commands in order; "get" prints "theme=T lang=L", "get-scale"
// prints "scale=S".
#include "editor/LanguageChoice.h"
#include "editor/WindowScale.h"
#include "look/Palette.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String command (argv[i]);

        if (command == "get")
            std::cout << "theme=" << (ui::lightTheme() ? 1 : 0) << " lang=" << (ui::langEn() ? 1 : 0) << "\n";
        else if (command == "get-scale")
            std::cout << "scale=" << ui::windowScalePercent() << "\n";
        else if (command == "set-scale" && i + 1 < argc)
            ui::setWindowScalePercent (juce::String (argv[++i]).getIntValue());
        else if (command == "set-theme" && i + 1 < argc)
            ui::setLightTheme (juce::String (argv[++i]).getIntValue() != 0);
        else if (command == "set-lang" && i + 1 < argc)
            ui::setLangEn (juce::String (argv[++i]).getIntValue() != 0);
        else
            return 2;
    }

    return 0;
}
